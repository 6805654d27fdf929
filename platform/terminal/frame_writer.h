// What the terminal shows, cell by cell, and the bytes that bring it to the
// grid: only the cells that look different, with the cheapest cursor moves
// and attribute changes between them, and nothing after them that the
// terminal does not need.  No terminal is needed: the bytes go to a sink.
#pragma once

#include <cstddef>

#include "platform/console.h"
#include "platform/terminal/term_codes.h"

// Where the bytes go: called when the buffer is full and at a frame's end.
typedef void (*frame_sink)(const char* bytes, size_t len);

// The terminal's first rows x cols cells show blanks in `attr` (a screen
// just cleared); the attribute it writes in and the cursor are not known.
void frame_reset(int rows, int cols, uint8_t attr);

// Nothing of what the terminal shows is known (a terminal just taken, or
// resized): the next frame clears it first, in the grid's commonest blank
// where the grid covers the screen, otherwise in `outside`, what the screen
// shows beyond the grid.  A terminal whose clear paints no colour (no bce)
// gets every cell of the grid written after it.
void frame_reset_unknown(int rows, int cols, uint8_t outside);

// Brings the terminal's first rows x cols cells (what it can show) to the
// grid, then the cursor to the grid's cursor where that is visible.  Returns
// the number of bytes sent.
// Something else wrote on the terminal's row y from column x, n cells: they
// are not known, and the next frame writes them again.
void frame_forget(int y, int x, int n);

size_t frame_write(const term_codes& tc, const screen_grid& g, int rows, int cols, frame_sink sink);

// The terminal's attributes back to its normal ones, for whoever writes
// after us.  Returns the number of bytes sent.
size_t frame_finish(const term_codes& tc, frame_sink sink);
