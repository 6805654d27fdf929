// What the terminal shows, cell by cell, and the bytes that bring it to the
// grid: only the cells that look different, with the cheapest cursor moves
// and attribute changes between them, and nothing after them that the
// terminal does not need.  No terminal is needed: the bytes go to a sink.
#pragma once

#include <cstddef>

#include "platform/console.h"
#include "platform/terminal/term_codes.h"

// Where the bytes go: called with `to` when the buffer is full and at a
// frame's end.
typedef void (*frame_sink)(void* to, const char* bytes, size_t len);

// A terminal cell as the writer knows it, in one word, so that a cell is
// compared at once and a screen of 80 x 25 keeps to two pages: the character
// in the low 21 bits (0: not known, so never the same as a glyph), then how
// it lies (2 bits: a narrow cell, a wide glyph's left or right half), whether
// it is a character of the terminal's line-drawing set (1 bit), and the
// attribute in the top byte.
typedef uint32_t frame_cell;

// What the terminal shows and what the writer knows of its state; set up by
// frame_reset or frame_reset_unknown before the first frame.
struct frame_writer {
  // Row after row, each as wide as the terminal was at the last reset, so
  // that a screen of 80 x 25 keeps to a few pages.
  frame_cell shown_cells[SCREEN_MAX_ROWS * SCREEN_MAX_COLS];
  int shown_rows, shown_cols;
  // The grid rows as the terminal was last brought up to them, each as wide
  // as the grid (seen_cols), one after the other.
  uint8_t seen[SCREEN_MAX_ROWS * SCREEN_MAX_COLS * 2];
  bool row_seen[SCREEN_MAX_ROWS];
  int seen_cols = -1;  // the grid width the rows were seen at

  int cur_attr = -1;      // what the terminal writes in; -1 when not known
  int cur_line_set = -1;  // the line-drawing set is on (1) or off (0); -1 when not known
  int cur_row = -1, cur_col = -1;
  bool fresh;  // just cleared: a clear in the grid's own colour may pay
  uint8_t fresh_attr;
  bool must_clear;  // nothing is known: the next frame starts with a clear
  int clear_rows, clear_cols;
  uint8_t clear_outside;

  unsigned paper[256];
  int paper_colours = -1;  // the colours and scheme paper[] holds

  // The row being written: its cells as wanted, and those still to send.
  frame_cell want[SCREEN_MAX_COLS + 1];
  bool dirty[SCREEN_MAX_COLS + 1];
  // The cell (attribute 0) each byte that is no lead byte shows as in this
  // frame, worked out the first time the frame meets it; 0 until then.
  frame_cell single[256];

  char out[1 << 15];
  size_t out_len;
  size_t out_total;
  frame_sink out_sink;
  void* sink_to;
};

// The terminal's first rows x cols cells show blanks in `attr` (a screen
// just cleared); the attribute it writes in and the cursor are not known.
void frame_reset(frame_writer* w, int rows, int cols, uint8_t attr);

// Nothing of what the terminal shows is known (a terminal just taken, or
// resized): the next frame clears it first, in the grid's commonest blank
// where the grid covers the screen, otherwise in `outside`, what the screen
// shows beyond the grid.  A terminal whose clear paints no colour (no bce)
// gets every cell of the grid written after it.
void frame_reset_unknown(frame_writer* w, int rows, int cols, uint8_t outside);

// Brings the terminal's first rows x cols cells (what it can show) to the
// grid, then the cursor to the grid's cursor where that is visible.  Returns
// the number of bytes sent.
// Something else wrote on the terminal's row y from column x, n cells: they
// are not known, and the next frame writes them again.
void frame_forget(frame_writer* w, int y, int x, int n);

size_t frame_write(frame_writer* w, const term_codes& tc, const screen_grid& g, int rows, int cols,
                   frame_sink sink, void* to);

// The terminal's attributes back to its normal ones, for whoever writes
// after us.  Returns the number of bytes sent.
size_t frame_finish(frame_writer* w, const term_codes& tc, frame_sink sink, void* to);
