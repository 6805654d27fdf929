// Key words from the keyboard BIOS, and the text cursor.

#include "console/keys.h"

#include "platform/bios/key_names.h"
#include "platform/platform.h"

// Key words come from one waiting BIOS read; a mouse word whose event cannot be read is dropped
// here, and read_key passes over the others.
uint16_t read_key_or_mouse(mouse_event* e) {
  for (;;) {
    uint16_t key = bios_key_read();
    if (key != KEY_WORD_MOUSE || mouse_read_event(e)) return key;
  }
}

uint16_t read_key() {
  mouse_event e;
  uint16_t key;
  while ((key = read_key_or_mouse(&e)) == KEY_WORD_MOUSE) {
  }
  return key;
}

void flush_keys() { dos_flush_keys(); }

void place_text_cursor(int col, int row) { bios_set_cursor_pos((uint8_t)col, (uint8_t)row); }

// Bit 5 of the start line switches the cursor off.
void hide_text_cursor() { bios_set_cursor_shape(0x20, 0x00); }

void show_text_cursor() { bios_set_cursor_shape(0x06, 0x07); }
