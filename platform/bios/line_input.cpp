// cgets: the DOS console's line input with echo and a byte limit.

#include "platform/console.h"
#include "platform/platform.h"
#include "platform/text/cp932.h"

// Echo of one byte at the cursor, through standard output so that the cell
// keeps the attribute the input field was painted in.
static void echo(const char* bytes) { con_write(bytes); }

// A control byte (Ctrl+Z, say) is stored as typed and shown as one cell of
// its own, never acted on.
static void echo_control(uint8_t ch) {
  uint8_t col, row, cell[2];
  bios_get_cursor_pos(&col, &row);
  bios_read_cells(col, row, 1, cell);
  bios_write_char_attr(ch, cell[1], 1);
  bios_set_cursor_pos((uint8_t)(col + 1), row);
}

static void rub_out(int cells) {
  for (int i = 0; i < cells; i++) echo("\b \b");
}

// Length in bytes of the last character of text[0..len): 2 when it is a
// double-byte character, found by walking from the start since a trail byte
// can look like a lead byte.
static int last_char_len(const char* text, int len) {
  int i = 0, last = 0;
  while (i < len) {
    last = (cp932_is_lead((uint8_t)text[i]) && i + 1 < len) ? 2 : 1;
    i += last;
  }
  return last;
}

static char* line_input(char* buffer, bool control_bytes) {
  int capacity = (uint8_t)buffer[0];
  char* text = buffer + 2;
  int len = 0;
  int max = capacity > 0 ? capacity - 1 : 0;
  for (;;) {
    uint8_t ch = (uint8_t)(bios_key_read() & 0xFF);
    // A console that is closing gives Escapes without end: the input ends
    // empty, so that the command which asked for it does nothing.
    if (console_closing()) {
      len = 0;
      break;
    }
    if (ch == 0x0D) break;
    // Escape cancels, as it closes every other window: the input ends empty,
    // and the command that asked for it does nothing.
    if (ch == 0x1B) {
      len = 0;
      break;
    }
    if (ch == 0x00) continue;  // keys without a character
    if (ch == 0x08) {
      if (len > 0) {
        int n = last_char_len(text, len);
        len -= n;
        rub_out(n);
      }
      continue;
    }
    if (cp932_is_lead(ch)) {
      uint8_t trail = (uint8_t)(bios_key_read() & 0xFF);
      if (console_closing()) {
        len = 0;
        break;
      }
      if (len < max - 1 && (control_bytes || trail >= 0x20)) {
        text[len++] = (char)ch;
        text[len++] = (char)trail;
        char pair[3] = {(char)ch, (char)trail, 0};
        echo(pair);
      }
      continue;
    }
    if (ch < 0x20 && !control_bytes) continue;
    if (len < max) {
      text[len++] = (char)ch;
      if (ch < 0x20) {
        echo_control(ch);
      } else {
        char one[2] = {(char)ch, 0};
        echo(one);
      }
    }
  }
  text[len] = '\0';
  buffer[1] = (char)len;
  return text;
}

char* con_gets(char* buffer) { return line_input(buffer, true); }

char* con_gets_name(char* buffer) { return line_input(buffer, false); }

bool con_closing() { return console_closing(); }
