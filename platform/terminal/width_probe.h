// How the terminal draws the characters whose width East Asian use leaves
// open (box drawing, ★, Greek, ...), asked of the terminal itself: a
// box-drawing line written at a known place, then the cursor position it
// reports.
#pragma once

// With curses up, the terminal in raw mode and on the alternate screen.
// True when the terminal drew the line in two cells; false when in one, or
// when no answer came within wait_ms.  Whatever else arrived meanwhile (keys
// typed ahead) goes back to curses' input in its order.  The line stays on
// the screen: the caller repaints it.
bool probe_ambiguous_wide(int wait_ms);
