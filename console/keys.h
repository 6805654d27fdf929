// The keyboard, the text cursor and the input-method hook.
#pragma once

#include <cstdint>

// A screen position as the BIOS takes it: column in the low byte, row in the
// high byte of `xy`.
union cur_pos {
  struct {
    uint8_t x;
    uint8_t y;
  } pos;
  uint16_t xy;
};

// The input method's state; 0, and nothing changes it.
extern uint8_t fep_status;

// Waits for a key and returns its key word.
uint16_t key_sense_read();
// Drops every key typed ahead.
void flash_key();
void set_cur(cur_pos* cur);
void kill_cur();
void disp_cur();
void reset_ctrl_xfer();
