// The terminal's key decoding: bytes and escape-delay timeouts in any order,
// with the keys of a terminal description learned, some of them prefixes of
// one another and of the sequences the grammar reads, and mouse reports
// among them (kmous learned too).
//
// Input bytes are terminal bytes, except FE (the escape delay passed).

#include "platform/terminal/key_decode.h"

#include <cstring>

#include "fuzz/support.h"
#include "platform/bios/key_names.h"

static const char* described(const char* name) {
  static const struct {
    const char* name;
    const char* code;
  } description[] = {
      {"kcuu1", "\033OA"},
      {"kcud1", "\033[B"},
      {"knp", "\033[6~"},
      {"kbs", "\177"},
      {"kf1", "\033[11~"},
      {"kf2", "\033[[B"},
      {"kf11", "\033[23~"},
      {"kf13", "\033[1;2P"},
      {"kUP5", "\033[1;5A"},
      {"kri", "\033[a"},
      {"ka1", "\033Ow"},
      {"kent", "\033OM"},
      {"khome", "\033[1"},
      {"kend", "\033[1;"},
      {"kich1", "\033"},
      {"kdch1", "\033[3~"},
      {"kmous", "\033[M"},
      {"kf63", "\0331234567890123456"},  // longer than a key is held: not learned
  };
  for (const auto& k : description)
    if (strcmp(k.name, name) == 0) return k.code;
  return nullptr;
}

static void check_state(const key_decoder& d) {
  FUZZ_CHECK(d.count >= 0 && d.count <= KEY_DECODE_QUEUE, "queue count");
  FUZZ_CHECK(d.head >= 0 && d.head < KEY_DECODE_QUEUE, "queue head");
  FUZZ_CHECK(d.seq_len >= 0 && d.seq_len <= KEY_DECODE_SEQ_MAX, "sequence length");
  FUZZ_CHECK(d.held_len >= 0 && d.held_len <= KEY_SEQUENCE_MAX, "held bytes");
  FUZZ_CHECK(d.mouse_count >= 0 && d.mouse_count <= d.count, "mouse events without their word");
  FUZZ_CHECK(d.mouse_head >= 0 && d.mouse_head < KEY_DECODE_QUEUE, "mouse queue head");
}

// A key word as the reader takes it: the mouse's word brings its event.
static void check_taken(key_decoder* d, uint16_t w, bool esc_seen) {
  FUZZ_CHECK(w != 0, "empty key word");
  FUZZ_CHECK(w != KEY_WORD_ESCAPE || esc_seen, "Escape without ESC");
  mouse_event e;
  bool event = key_decode_take_mouse(d, &e);
  FUZZ_CHECK(event == (w == KEY_WORD_MOUSE), "a mouse word without its event");
  FUZZ_CHECK(!event || (e.action >= MOUSE_PRESS && e.action <= MOUSE_WHEEL_DOWN), "mouse action");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  key_decoder d;
  key_decode_reset(&d);
  // Half the inputs with the description, half with the grammar alone.
  bool learned = size > 0 && (data[0] & 1);
  if (learned) key_decode_learn(&d, described);
  // Only an ESC byte is ever an Escape (here also kich1, learned as ESC): a
  // key that ends the program or closes a window must not come out of
  // anything else.
  bool esc_seen = false;
  for (size_t i = 0; i < size; i++) {
    uint8_t b = data[i];
    if (b == 0xFE) {
      key_decode_timeout(&d);
    } else {
      if (b == 0x1B) esc_seen = true;
      key_decode_byte(&d, b);
    }
    check_state(d);
    // Take keys now and then, as the reader does.
    if (i % 7 == 0) {
      uint16_t w;
      while (key_decode_take(&d, &w)) check_taken(&d, w, esc_seen);
    }
  }
  // A mouse report begun is waited for a few delays more.
  for (int i = 0; i <= KEY_DECODE_MOUSE_WAITS; i++) key_decode_timeout(&d);
  uint16_t w;
  while (key_decode_take(&d, &w)) check_taken(&d, w, esc_seen);
  FUZZ_CHECK(!key_decode_pending(&d), "pending after the delay");
  return 0;
}
