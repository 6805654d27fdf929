// Shows the DOS/V cell grid on the terminal, sending only what changed, and
// carries everything else the front end sends, so that it leaves together.
#pragma once

#include <cstddef>

#include "platform/console.h"
#include "platform/terminal/attr_colours.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/term_codes.h"

// The screen as the terminal shows it and what is to go out to it: one for
// the terminal, held by its front end.
struct renderer {
  term_codes codes;
  term_code cursor_on, cursor_off;
  int rows, cols;  // the terminal's size
  bool repaint_all = true;
  int shown_cursor = -1;  // the cursor shown (1) or hidden (0); -1 when not known
  long long last_frame_ms;
  int message_rows = -1, message_cols = -1;  // the size the size message was shown at
  long long first_sent_ms;
  // What is to go out with the next write.  A frame larger than the buffer
  // leaves in more than one.
  char pending[1 << 16];
  size_t pending_len;
  frame_writer frame;  // the cells shown
};

// Once the terminal is taken and its description `e` loaded: the terminal's
// codes and size, and the colours the screen is shown in.  Nothing of what
// it shows is known; the first frame clears it.
void render_init(renderer* r, const terminfo_entry* e, int rows, int cols, colour_scheme scheme);

// The terminal has a new size: the next frame repaints it whole.
void render_resize(renderer* r, int rows, int cols);

// Bytes for the terminal, sent with the next frame in the same write
// (render_flush sends them at once).
void render_send(renderer* r, const char* s, size_t n);
void render_flush(renderer* r);
// Something went out to the terminal since render_init.
bool render_sent_anything();
// When it first did, on render_now_ms's clock (milliseconds, monotonic); -1
// before.
long long render_first_sent_ms(renderer* r);
long long render_now_ms();
// What waits for the next frame is not sent after all.
void render_drop_pending(renderer* r);

// The terminal draws East Asian ambiguous characters in two cells (or not),
// and the frames' lines are drawn so: the next frame repaints the screen
// where either changed.
void render_widths(renderer* r, bool ambiguous_wide, frame_lines lines);
// The colours depend on the terminal's palette (the readable colours with
// 16 or 256): worth asking it for.
bool render_palette_helps(const renderer* r);
// The palette the terminal answered with: the colours worked out for it, and
// the screen drawn again where they change.
void render_palette(renderer* r, const colour_palette* answered);

// Brings the terminal up to the grid: the cells that changed since the last
// frame (every cell after render_invalidate), then the text cursor, in one
// write with whatever waited for it.  A terminal smaller than the grid
// shows the size message in its place, and the whole grid once it is large
// enough again.
void render_frame(renderer* r, const screen_grid& g);

// Cells changed while the program works: a frame when the last one lies a
// few tens of milliseconds back, so that a long operation shows its
// progress and a short one sends one frame at its end.  The front end
// renders before it hands out each key, so a key's work is timed from then.
void render_progress(renderer* r, const screen_grid& g);
// The program starts on work of its own within a key wait (the screen laid
// out for a new size): it is timed from now, as a key's work is.
void render_work_begins(renderer* r);

// Something else wrote on row y from column x, n cells: the next frame
// writes them again.
void render_forget(renderer* r, int y, int x, int n);

// The terminal's picture is lost (a resize, Ctrl+L, the program was
// stopped): repaint it whole next frame.
void render_invalidate(renderer* r);

// Before the terminal is given back: its normal attributes again (into the
// buffer).
void render_close(renderer* r);
