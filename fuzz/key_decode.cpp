// The terminal's key decoding: bytes, curses key names and escape-delay
// timeouts in any order.
//
// Input bytes are terminal bytes, except FE (the escape delay passed) and
// FF n (a curses key name: one of a list, or the text up to the next NUL).

#include "platform/terminal/key_decode.h"

#include <cstring>
#include <string>

#include "fuzz/support.h"
#include "platform/key_names.h"

static const char* const names[] = {"KEY_UP",   "KEY_F(3)",  "KEY_F(10)", "KEY_F(11)",
                                    "kUP5",     "kDC3",      "kUP",       "KEY_ENTER",
                                    "KEY_BTAB", "KEY_F(",    "KEY_F()",   "kRIT99999999999999999",
                                    "",         "KEY_RESIZE"};

static void check_state(const key_decoder& d) {
  FUZZ_CHECK(d.count >= 0 && d.count <= KEY_DECODE_QUEUE, "queue count");
  FUZZ_CHECK(d.head >= 0 && d.head < KEY_DECODE_QUEUE, "queue head");
  FUZZ_CHECK(d.seq_len >= 0 && d.seq_len <= KEY_DECODE_SEQ_MAX, "sequence length");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  key_decoder d;
  key_decode_reset(&d);
  // Only an ESC byte is ever an Escape: a key that ends the program or
  // closes a window must not come out of anything else.
  bool esc_seen = false;
  for (size_t i = 0; i < size; i++) {
    uint8_t b = data[i];
    if (b == 0xFE) {
      key_decode_timeout(&d);
    } else if (b == 0xFF && i + 1 < size) {
      uint8_t n = data[++i];
      if (n < sizeof names / sizeof names[0]) {
        key_decode_name(&d, names[n]);
      } else {
        std::string text;
        while (i + 1 < size && data[i + 1] != 0) text += (char)data[++i];
        key_decode_name(&d, text.c_str());
      }
    } else {
      if (b == 0x1B) esc_seen = true;
      key_decode_byte(&d, b);
    }
    check_state(d);
    // Take keys now and then, as the reader does.
    if (i % 7 == 0) {
      uint16_t w;
      while (key_decode_take(&d, &w)) {
        FUZZ_CHECK(w != 0, "empty key word");
        FUZZ_CHECK(w != KEY_WORD_ESCAPE || esc_seen, "Escape without ESC");
      }
    }
  }
  key_decode_timeout(&d);
  uint16_t w;
  while (key_decode_take(&d, &w))
    FUZZ_CHECK(w != KEY_WORD_ESCAPE || esc_seen, "Escape without ESC");
  FUZZ_CHECK(!key_decode_pending(&d), "pending after the delay");
  return 0;
}
