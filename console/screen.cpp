// Is this a double-byte console, and how large is its screen?

#include "console/screen.h"

#include <cstdint>

#include "platform/platform.h"

static uint8_t cols;
static uint8_t rows;

bool console_is_dosv() {
  // The lead-byte table is a list of ranges; an empty list starts with a
  // zero word.
  const uint8_t* table = dos_dbcs_lead_table();
  return table[0] != 0 || table[1] != 0;
}

void read_screen_size() {
  cols = (uint8_t)(bios_screen_cols() & 0xFF);
  rows = (uint8_t)(bios_screen_rows_less_one() + 1);
}

int screen_cols() { return cols; }
int screen_rows() { return rows; }
