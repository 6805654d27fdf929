// Key words from the keyboard BIOS, and the text cursor.

#include "console/keys.h"

#include "platform/platform.h"

uint8_t fep_status = 0;

// Called before every look at the keyboard.  With fep_status 0 there is no
// input method to switch off; no other value is ever set.
void reset_ctrl_xfer() {
  switch (fep_status) {
    case 0:
    default:
      break;
  }
}

uint16_t key_sense_read() {
  reset_ctrl_xfer();
  return bios_key_read();
}

void flash_key() {
  reset_ctrl_xfer();
  while (bios_key_ready()) bios_key_read();
}

void set_cur(cur_pos* cur) { bios_set_cursor_pos((uint8_t)(cur->xy & 0xFF), (uint8_t)(cur->xy >> 8)); }

void kill_cur() { bios_set_cursor_shape(0x20, 0x00); }

void disp_cur() { bios_set_cursor_shape(0x06, 0x07); }
