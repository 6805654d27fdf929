// The DOS/V console test and the screen size, taken once at start-up.
#pragma once

#include <cstdint>

extern uint8_t init_v_cols;  // text columns of the screen
extern uint8_t init_v_rows;  // text rows of the screen

// 0 when the machine has a double-byte console, 0xFFFF when it has none.
int is_dosv_j();
// Records init_v_cols and init_v_rows from the BIOS data area.
void conf_set_dosv();
