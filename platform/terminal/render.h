// Shows the DOS/V cell grid on the curses screen, sending only what changed.
#pragma once

#include "platform/console.h"

// After curses is up and before its first refresh: the terminal's codes,
// the blank outside the grid.
void render_init();

// The terminal draws East Asian ambiguous characters in two cells (or not):
// the frames follow from now on.
void render_ambiguous_wide(bool wide);

// Brings the terminal up to the grid: the cells that changed since the last
// frame (every cell after render_invalidate), then the text cursor.  A
// terminal smaller than the grid shows the size message in its place, and
// the whole grid once it is large enough again.
void render_frame(const screen_grid& g);

// The terminal is large enough to show the whole grid.
bool render_fits(const screen_grid& g);

// Cells changed while the program works: a frame when the last one lies a
// few tens of milliseconds back, so that a long operation shows its
// progress and a short one sends one frame at its end.  The front end
// renders before it hands out each key, so a key's work is timed from then.
void render_progress(const screen_grid& g);

// Something else wrote on row y from column x, n cells: the next frame
// writes them again.
void render_forget(int y, int x, int n);

// The terminal's picture is lost (a resize, Ctrl+L, the program was
// stopped): repaint it whole next frame.
void render_invalidate();

// Before curses gives the terminal back: its normal attributes again.
void render_close();
