// Shows the DOS/V cell grid on the curses screen, sending only what changed.
#pragma once

#include "platform/console.h"

// After curses is up: colours, colour pairs, the blank outside the grid.
void render_init();

// Brings the terminal up to the grid: the rows that changed since the last
// frame (every row after render_invalidate), then the text cursor.
void render_frame(const screen_grid& g);

// The terminal's picture is lost (a resize): repaint it whole next frame.
void render_invalidate();
