// The DOS/V console and the size of its text screen, found at start-up,
// before anything is drawn.
#pragma once

// The machine has a double-byte console (DOS/V): its lead-byte table is not
// empty.
bool console_is_dosv();

// Takes the screen's columns and rows from the BIOS data area; every layout
// follows them.  Read at start-up, and again when the display takes another
// size (console/screen_size.h).
void read_screen_size();
int screen_cols();
int screen_rows();
