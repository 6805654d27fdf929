// Is this a double-byte console, and how large is its screen?

#include "console/dosv.h"

#include "platform/platform.h"

uint8_t init_v_cols;
uint8_t init_v_rows;

int is_dosv_j() {
  // The lead-byte table is a list of ranges; an empty list starts with a
  // zero word.
  const uint8_t* table = dos_dbcs_lead_table();
  if (table[0] == 0 && table[1] == 0) return 0xFFFF;
  return 0;
}

void conf_set_dosv() {
  init_v_cols = (uint8_t)(bios_screen_cols() & 0xFF);
  init_v_rows = (uint8_t)(bios_screen_rows_less_one() + 1);
}
