// The cells the terminal shows, and the shortest way found to change them.
//
// A row of the grid that did not change since the last frame is passed over
// whole.  In a changed row the cells that look different are sent; between
// two such runs the cursor either moves (the shortest of CUP, CUF and HPA)
// or the cells in between are written again, whichever takes fewer bytes.
// Blanks whose backgrounds match look the same whatever their foreground:
// such a blank is neither sent nor does it need its own attribute.
//
// A terminal that draws the East Asian ambiguous characters two cells wide
// (tc.ambiguous_wide) gets the double-byte characters that C.UTF-8's widths
// call narrow (★, Greek, ...) without the blank that pads them to two cells
// elsewhere: each cell stays in the column the grid gives it.  The lines of
// the frames come as tc.lines says: box-drawing characters, the terminal's
// line-drawing set (left before any other character, blanks too, which some
// terminals draw as a glyph of the set), or + - |.

#include "platform/terminal/frame_writer.h"

#include <cstring>

#include "platform/text/cp932.h"
#include "platform/text/glyph_widths.h"
#include "platform/text/glyphs.h"

enum : uint8_t { NARROW, WIDE_LEFT, WIDE_RIGHT };

// The fields of a frame_cell.
enum : uint32_t {
  CP_BITS = 0x1FFFFF,
  KIND_SHIFT = 21,
  KIND_BITS = 3u << KIND_SHIFT,
  LINE_SET_BIT = 1u << 23,
  ATTR_SHIFT = 24,
  GLYPH_BITS = CP_BITS | KIND_BITS | LINE_SET_BIT,  // all but the attribute
};

static frame_cell make_cell(uint32_t cp, uint8_t attr, uint8_t kind = NARROW,
                            bool line_set = false) {
  return cp | (uint32_t)kind << KIND_SHIFT | (line_set ? (uint32_t)LINE_SET_BIT : 0u) |
         (uint32_t)attr << ATTR_SHIFT;
}
static uint32_t cell_cp(frame_cell c) { return c & CP_BITS; }
static uint8_t cell_kind(frame_cell c) { return (uint8_t)((c & KIND_BITS) >> KIND_SHIFT); }
static bool cell_line_set(frame_cell c) { return (c & LINE_SET_BIT) != 0; }
static uint8_t cell_attr(frame_cell c) { return (uint8_t)(c >> ATTR_SHIFT); }
static frame_cell with_attr(frame_cell glyph, uint8_t attr) {
  return glyph | (uint32_t)attr << ATTR_SHIFT;
}
// A narrow blank, in any attribute.
static bool is_blank(frame_cell c) { return (c & (CP_BITS | KIND_BITS)) == ' '; }

static frame_cell& shown_at(frame_writer* w, int y, int x) {
  return w->shown_cells[y * w->shown_cols + x];
}

static void fill_shown(frame_writer* w, int rows, int cols, frame_cell c) {
  for (int y = 0; y < rows; y++) {
    frame_cell* row = &shown_at(w, y, 0);
    for (int x = 0; x < cols; x++) row[x] = c;
  }
}

static void flush_frame_out(frame_writer* w) {
  if (w->out_len && w->out_sink) w->out_sink(w->sink_to, w->out, w->out_len);
  w->out_len = 0;
}

static void emit(frame_writer* w, const char* s, size_t n) {
  w->out_total += n;
  if (w->out_len + n > sizeof w->out) flush_frame_out(w);
  if (n > sizeof w->out) {
    if (w->out_sink) w->out_sink(w->sink_to, s, n);
    return;
  }
  memcpy(w->out + w->out_len, s, n);
  w->out_len += n;
}

// All but the cells shown.
static void reset_state(frame_writer* w, int rows, int cols, uint8_t attr) {
  if (rows > SCREEN_MAX_ROWS) rows = SCREEN_MAX_ROWS;
  if (cols > SCREEN_MAX_COLS) cols = SCREEN_MAX_COLS;
  w->shown_rows = rows < 0 ? 0 : rows;
  w->shown_cols = cols < 0 ? 0 : cols;
  memset(w->row_seen, 0, sizeof w->row_seen);
  w->cur_attr = -1;
  w->cur_line_set = -1;
  w->cur_row = w->cur_col = -1;
  w->fresh = true;
  w->fresh_attr = attr;
  w->must_clear = false;
}

// A glyph's UTF-8 bytes, as emit would send them.
static void emit_glyph(frame_writer* w, uint32_t cp) {
  char b[4];
  size_t n = 1;
  if (cp < 0x80)
    b[0] = (char)cp;
  else
    n = (size_t)utf8_encode(cp, b);
  w->out_total += n;
  if (w->out_len + n > sizeof w->out) flush_frame_out(w);
  memcpy(w->out + w->out_len, b, n);
  w->out_len += n;
}

void frame_reset(frame_writer* w, int rows, int cols, uint8_t attr) {
  reset_state(w, rows, cols, attr);
  fill_shown(w, w->shown_rows, w->shown_cols, make_cell(' ', attr));
}

// The cells are left as they are: the clear that must come first sets every
// one of them before anything reads them (first_clear).
void frame_reset_unknown(frame_writer* w, int rows, int cols, uint8_t outside) {
  reset_state(w, rows, cols, outside);
  w->fresh = false;
  w->must_clear = true;
  w->clear_rows = rows > SCREEN_MAX_ROWS ? SCREEN_MAX_ROWS : rows;
  w->clear_cols = cols > SCREEN_MAX_COLS ? SCREEN_MAX_COLS : cols;
  w->clear_outside = outside;
}

static void frame_forget_all(frame_writer* w) {
  fill_shown(w, w->shown_rows, w->shown_cols, 0);
  memset(w->row_seen, 0, sizeof w->row_seen);
}

// A frame for more of the terminal than the last reset knew of: nothing of
// it is known, in rows as wide as it is now.
static void fit_shown(frame_writer* w, int rows, int cols) {
  if (rows <= w->shown_rows && cols <= w->shown_cols) return;
  w->shown_rows = rows > w->shown_rows ? rows : w->shown_rows;
  w->shown_cols = cols;
  frame_forget_all(w);
}

void frame_forget(frame_writer* w, int y, int x, int n) {
  if (y < 0 || y >= w->shown_rows) return;
  for (int i = x < 0 ? 0 : x; i < x + n && i < w->shown_cols; i++) shown_at(w, y, i) = 0;
  w->row_seen[y] = false;
  w->cur_attr = -1;
  w->cur_row = w->cur_col = -1;
}

static void papers(frame_writer* w, const term_codes& tc) {
  int colours = (int)tc.colours * 2 + (int)tc.scheme;
  if (w->paper_colours == colours) return;
  for (int a = 0; a < 256; a++) w->paper[a] = attr_paper(tc, (uint8_t)a);
  w->paper_colours = colours;
}

static bool blank_like(frame_writer* w, frame_cell c, int attr) {
  return (c & GLYPH_BITS) == ' ' && attr >= 0 && w->paper[cell_attr(c)] == w->paper[attr];
}

// Blanks whose papers match look the same, whatever else they differ in.
static bool looks_same(frame_writer* w, frame_cell a, frame_cell b) {
  if (a == b) return true;
  return (a & GLYPH_BITS) == (b & GLYPH_BITS) && is_blank(a) &&
         w->paper[cell_attr(a)] == w->paper[cell_attr(b)];
}

static int cell_width(uint32_t cp) { return glyph_width(cp); }

// A one-cell glyph of ambiguous width, for a terminal that would draw it in
// two: its letter in the VT100 line-drawing set and an ASCII stand-in.  0
// for any other glyph.
static char line_letter(uint32_t cp, char* ascii) {
  static const struct {
    uint32_t cp;
    char letter, ascii;
  } lines[] = {{0x250C, 'l', '+'}, {0x2510, 'k', '+'}, {0x2514, 'm', '+'}, {0x2518, 'j', '+'},
               {0x2502, 'x', '|'}, {0x2500, 'q', '-'}, {0x251C, 't', '+'}, {0x2524, 'u', '+'},
               {0x252C, 'w', '+'}, {0x2534, 'v', '+'}, {0x00B7, '~', '.'}};
  for (const auto& l : lines)
    if (l.cp == cp) {
      *ascii = l.ascii;
      return l.letter;
    }
  return 0;
}

static frame_cell narrow_cell(const term_codes& tc, uint32_t cp, uint8_t attr) {
  char ascii = 0;
  char letter = tc.lines != FRAME_BOX && cp >= 0x80 ? line_letter(cp, &ascii) : 0;
  if (letter && tc.lines == FRAME_LINE_SET && tc.line_set[(int)letter])
    return make_cell((uint32_t)tc.line_set[(int)letter], attr, NARROW, true);
  if (letter) return make_cell((uint32_t)ascii, attr);
  return make_cell(cp, attr);
}

// The cell a byte that is no lead byte shows as, in attribute 0: what it
// takes depends only on the byte and the terminal, so a frame works it out
// once for each byte it meets.
static frame_cell single_cell(frame_writer* w, const term_codes& tc, uint8_t b) {
  frame_cell& c = w->single[b];
  if (!c) {
    const uint8_t one[1][2] = {{b, 0}};
    uint32_t cp = glyph_at(one, 1, 0).cp;
    c = narrow_cell(tc, cell_width(cp) == 1 ? cp : '?', 0);
  }
  return c;
}

// The row as terminal cells.  A glyph the terminal draws narrow keeps its
// two columns with a blank; one that would lie half past the edge (or on the
// last cell, which `last` keeps free) is a blank.  Where the terminal draws
// ambiguous characters wide, every double-byte glyph C.UTF-8's widths call
// narrow is ambiguous (CP932 has no other) and takes its two cells.
static void build_want(frame_writer* w, const term_codes& tc, const screen_grid& g, int y, int cols,
                       int last) {
  const uint8_t(*row)[2] = g.cells[y];
  for (int x = 0; x < cols;) {
    uint8_t b = row[x][0];
    uint8_t attr = row[x][1];
    if (b >= 0x20 && b < 0x7F) {  // ASCII: the glyph is the byte
      w->want[x++] = make_cell(b, attr);
      continue;
    }
    if (!cp932_is_lead(b)) {
      w->want[x++] = with_attr(single_cell(w, tc, b), attr);
      continue;
    }
    cell_glyph gl = glyph_at(row, g.cols, x);
    int width = cell_width(gl.cp);
    if (gl.cells == 2 && width == 1 && tc.ambiguous_wide) width = 2;
    if (gl.cells == 2) {
      if (width == 2 && x + 1 < last) {
        w->want[x] = make_cell(gl.cp, attr, WIDE_LEFT);
        w->want[x + 1] = make_cell(gl.cp, attr, WIDE_RIGHT);
      } else if (width == 2) {
        w->want[x] = make_cell(' ', attr);
        if (x + 1 < cols) w->want[x + 1] = make_cell(' ', attr);
      } else {
        w->want[x] = make_cell(width == 1 ? gl.cp : '?', attr);
        if (x + 1 < cols) w->want[x + 1] = make_cell(' ', attr);
      }
    } else {
      w->want[x] = narrow_cell(tc, width == 1 ? gl.cp : '?', attr);
    }
    x += gl.cells;
  }
}

static int attr_cost(const term_codes& tc, int from, uint8_t to) {
  if (from == to) return 0;
  char b[TERM_CODE_OUT];
  return code_attr(tc, from, to, b);
}

static int glyph_len(uint32_t cp) {
  char b[4];
  return utf8_encode(cp, b);
}

// Out of the line-drawing set, where the frames use it and the terminal may
// still be in it.
static void leave_line_set(frame_writer* w, const term_codes& tc) {
  if (tc.lines != FRAME_LINE_SET || w->cur_line_set == 0) return;
  emit(w, tc.rmacs.s, tc.rmacs.len);
  w->cur_line_set = 0;
}

// Writes cell x of row y as `w->want` has it; the next column.
static int put_cell(frame_writer* w, const term_codes& tc, int y, int x, int cols) {
  frame_cell c = w->want[x];
  w->dirty[x] = false;
  if (cell_kind(c) == WIDE_RIGHT) {  // sent with its left half
    shown_at(w, y, x) = c;
    return x + 1;
  }
  if (blank_like(w, c, w->cur_attr)) {
    leave_line_set(w, tc);
    emit(w, " ", 1);
    shown_at(w, y, x) = make_cell(' ', (uint8_t)w->cur_attr);
  } else {
    if (w->cur_attr != cell_attr(c)) {
      char b[TERM_CODE_OUT];
      int n = code_attr(tc, w->cur_attr, cell_attr(c), b);
      emit(w, b, (size_t)n);
      w->cur_attr = cell_attr(c);
      // A reset that leaves the line-drawing set (xterm's sgr0: ESC ( B ESC [ m).
      if (tc.rmacs.len && w->cur_line_set != 0 && memmem(b, (size_t)n, tc.rmacs.s, tc.rmacs.len))
        w->cur_line_set = 0;
    }
    if (cell_line_set(c) && w->cur_line_set != 1) {
      emit(w, tc.smacs.s, tc.smacs.len);
      w->cur_line_set = 1;
    } else if (!cell_line_set(c)) {
      leave_line_set(w, tc);
    }
    emit_glyph(w, cell_cp(c));
    shown_at(w, y, x) = c;
    if (cell_kind(c) == WIDE_LEFT) {
      shown_at(w, y, x + 1) = w->want[x + 1];
      w->dirty[x + 1] = false;
    }
  }
  int next = x + (cell_kind(c) == WIDE_LEFT ? 2 : 1);
  // Past the last column the terminal's cursor waits to wrap: where it is
  // then depends on the terminal.
  w->cur_row = y;
  w->cur_col = next < cols ? next : -1;
  return next;
}

// Writes the cells from x on that are to be sent and need nothing but their
// one byte, as put_cell would send them: ASCII in the attribute the terminal
// writes in (or blanks that look the same in it), outside the line-drawing
// set.  The column it stopped at.
static int put_plain_run(frame_writer* w, const term_codes& tc, int y, int x, int last, int cols) {
  if (w->cur_attr < 0 || (tc.lines == FRAME_LINE_SET && w->cur_line_set != 0)) return x;
  uint8_t attr = (uint8_t)w->cur_attr;
  frame_cell* shown = &shown_at(w, y, 0);
  int from = x;
  for (; x < last && w->dirty[x]; x++) {
    frame_cell c = w->want[x];
    if (c & (KIND_BITS | LINE_SET_BIT) || cell_cp(c) >= 0x80) break;
    if (cell_attr(c) != attr) {
      if (!blank_like(w, c, attr)) break;
      c = make_cell(' ', attr);
    }
    if (w->out_len == sizeof w->out) flush_frame_out(w);
    w->out[w->out_len++] = (char)cell_cp(c);
    shown[x] = c;
    w->dirty[x] = false;
  }
  w->out_total += (size_t)(x - from);
  if (x > from) {
    w->cur_row = y;
    w->cur_col = x < cols ? x : -1;
  }
  return x;
}

// The bytes it takes to write cells from..to-1 again as they are; -1 when
// that is more than `limit`.
static int rewrite_cost(frame_writer* w, const term_codes& tc, int from, int to, int limit) {
  int attr = w->cur_attr, cost = 0;
  // Leaving the line-drawing set on the way is not worth it.
  if (w->cur_line_set == 1) return -1;
  for (int i = from; i < to; i++) {
    frame_cell c = w->want[i];
    if (cell_kind(c) == WIDE_RIGHT) {
      if (i == from) return -1;
      continue;
    }
    if (blank_like(w, c, attr)) {
      cost += 1;
    } else {
      if (cell_line_set(c)) return -1;
      cost += attr_cost(tc, attr, cell_attr(c)) + glyph_len(cell_cp(c));
      attr = cell_attr(c);
    }
    if (cost > limit) return -1;
  }
  return cost;
}

static void move_to(frame_writer* w, const term_codes& tc, int y, int x, int cols) {
  if (w->cur_row == y && w->cur_col == x) return;
  char best[TERM_CODE_OUT];
  int len = code_cup(tc, y, x, best);
  if (w->cur_row == y && w->cur_col >= 0 && w->cur_col < x) {
    char b[TERM_CODE_OUT];
    int n = code_right(tc, x - w->cur_col, b);
    if (n > 0 && n < len) memcpy(best, b, (size_t)(len = n));
    n = code_column(tc, x, b);
    if (n > 0 && n < len) memcpy(best, b, (size_t)(len = n));
    int again = rewrite_cost(w, tc, w->cur_col, x, len);
    if (again >= 0 && again <= len) {
      for (int i = w->cur_col; i < x;) i = put_cell(w, tc, y, i, cols);
      return;
    }
  }
  emit(w, best, (size_t)len);
  w->cur_row = y;
  w->cur_col = x;
}

// The first cell from x on that is to be sent; `to` when none is.
static int next_dirty(const frame_writer* w, int x, int to) {
  if (x >= to) return to;
  const void* d = memchr(w->dirty + x, true, (size_t)(to - x));
  return d ? (int)((const bool*)d - w->dirty) : to;
}

// Which cells of row y are to be sent: those that look different, and the
// other half of a wide glyph (wanted or shown) any of them is half of.
static void mark_dirty(frame_writer* w, int y, int cols) {
  const frame_cell* shown = &shown_at(w, y, 0);
  uint32_t kinds = 0;
  for (int x = 0; x < cols; x++) {
    w->dirty[x] = w->want[x] != shown[x];
    kinds |= w->want[x] | shown[x];
  }
  for (int x = next_dirty(w, 0, cols); x < cols; x = next_dirty(w, x + 1, cols))
    if (looks_same(w, w->want[x], shown[x])) w->dirty[x] = false;
  if (!(kinds & KIND_BITS)) return;  // no wide glyph, wanted or shown
  // A wide glyph is written whole, and writing over half of one blanks the
  // other half: both halves go together.  A right half marks the cell to its
  // left, which may be a right half in turn, so that pass runs leftwards;
  // what it marks only marks cells already marked rightwards, and the
  // rightward pass's marks only cells already marked leftwards.
  for (int x = cols - 1; x > 0; x--)
    if (w->dirty[x] && (cell_kind(w->want[x]) == WIDE_RIGHT || cell_kind(shown[x]) == WIDE_RIGHT))
      w->dirty[x - 1] = true;
  for (int x = 0; x + 1 < cols; x++)
    if (w->dirty[x] && (cell_kind(w->want[x]) == WIDE_LEFT || cell_kind(shown[x]) == WIDE_LEFT))
      w->dirty[x + 1] = true;
}

// The attribute of the grid's commonest blank, and how many there are.  The
// cells are taken a run of equal ones at a time, four by four where they can.
static int commonest_blank(const screen_grid& g, int rows, int cols, int* how_many) {
  int count[256] = {};
  for (int y = 0; y < rows; y++) {
    const uint8_t* row = g.cells[y][0];
    for (int x = 0; x < cols;) {
      uint16_t cell;
      memcpy(&cell, row + 2 * x, 2);
      uint64_t four = cell * 0x0001000100010001u;
      int from = x++;
      for (uint64_t next; x + 4 <= cols && (memcpy(&next, row + 2 * x, 8), next == four);) x += 4;
      while (x < cols && memcmp(row + 2 * x, &cell, 2) == 0) x++;
      if (row[2 * from] == ' ') count[row[2 * from + 1]] += x - from;
    }
  }
  int best = 0;
  for (int a = 1; a < 256; a++)
    if (count[a] > count[best]) best = a;
  *how_many = count[best];
  return best;
}

// Clears the screen in `attr`: the first rows x cols cells show blanks in it.
static void clear_in(frame_writer* w, const term_codes& tc, uint8_t attr, int rows, int cols) {
  char b[TERM_CODE_OUT];
  emit(w, b, (size_t)code_attr(tc, w->cur_attr, attr, b));
  w->cur_attr = attr;
  emit(w, tc.clear.s, tc.clear.len);
  fill_shown(w, rows, cols, make_cell(' ', attr));
  w->cur_row = w->cur_col = 0;
}

// A screen just cleared to one colour while the grid, which covers it, is
// mostly another: clearing it again in the grid's commonest blank saves
// sending each one.  (Beyond a smaller grid the screen keeps the first.)
static void clear_in_grid_colour(frame_writer* w, const term_codes& tc, const screen_grid& g,
                                 int rows, int cols) {
  if (!tc.back_colour_erase || !tc.clear.len) return;
  int how_many = 0;
  int best = commonest_blank(g, rows, cols, &how_many);
  if (how_many <= cols || w->paper[best] == w->paper[w->fresh_attr]) return;
  clear_in(w, tc, (uint8_t)best, rows, cols);
}

// The first clear of a screen nothing is known of: in the grid's commonest
// blank where the grid covers the screen and the clear paints it.  Where
// the clear paints no colour, the screen shows the terminal's own blanks,
// which no attribute is: every cell of the grid is written.
static void first_clear(frame_writer* w, const term_codes& tc, const screen_grid& g, bool covers) {
  w->must_clear = false;
  if (!tc.clear.len) {
    frame_forget_all(w);
    return;
  }
  int how_many = 0;
  int best = commonest_blank(g, g.rows < w->clear_rows ? g.rows : w->clear_rows,
                             g.cols < w->clear_cols ? g.cols : w->clear_cols, &how_many);
  if (!tc.back_colour_erase) {
    clear_in(w, tc, w->clear_outside, w->clear_rows, w->clear_cols);
    frame_forget_all(w);
    return;
  }
  clear_in(w, tc, covers && how_many > 0 ? (uint8_t)best : w->clear_outside, w->clear_rows,
           w->clear_cols);
}

size_t frame_write(frame_writer* w, const term_codes& tc, const screen_grid& g, int rows, int cols,
                   frame_sink sink, void* to) {
  w->out_sink = sink;
  w->sink_to = to;
  w->out_total = 0;
  papers(w, tc);
  bool covers = g.rows >= rows && g.cols >= cols;
  if (rows > g.rows) rows = g.rows;
  if (cols > g.cols) cols = g.cols;
  fit_shown(w, rows, cols);
  if (g.cols != w->seen_cols) {
    memset(w->row_seen, 0, sizeof w->row_seen);
    w->seen_cols = g.cols;
  }
  if (w->must_clear) first_clear(w, tc, g, covers);
  if (w->fresh) {
    if (covers) clear_in_grid_colour(w, tc, g, rows, cols);
    w->fresh = false;
  }
  // Without the wrap glitch, writing the bottom-right cell scrolls the screen.
  bool keep_corner = tc.auto_margin && !tc.wrap_glitch;
  size_t row_bytes = (size_t)g.cols * 2;
  memset(w->single, 0, sizeof w->single);
  for (int y = 0; y < rows; y++) {
    uint8_t* seen = w->seen + (size_t)y * row_bytes;
    if (w->row_seen[y] && memcmp(seen, g.cells[y], row_bytes) == 0) continue;
    int last = (keep_corner && y == rows - 1) ? cols - 1 : cols;
    build_want(w, tc, g, y, cols, last);
    mark_dirty(w, y, last);
    for (int x = 0; x < last;) {
      x = next_dirty(w, x, last);
      if (x >= last) break;
      move_to(w, tc, y, x, cols);
      while (x < last && w->dirty[x]) {
        x = put_plain_run(w, tc, y, x, last, cols);
        if (x < last && w->dirty[x]) x = put_cell(w, tc, y, x, cols);
      }
    }
    memcpy(seen, g.cells[y], row_bytes);
    w->row_seen[y] = true;
  }
  if ((g.cursor_visible || tc.park_hidden_cursor) && rows > 0 && cols > 0) {
    int cy = g.cursor_row < rows ? g.cursor_row : rows - 1;
    int cx = g.cursor_col < cols ? g.cursor_col : cols - 1;
    if (cy < 0) cy = 0;
    if (cx < 0) cx = 0;
    if (w->cur_row != cy || w->cur_col != cx) {
      char b[TERM_CODE_OUT];
      emit(w, b, (size_t)code_cup(tc, cy, cx, b));
      w->cur_row = cy;
      w->cur_col = cx;
    }
  }
  flush_frame_out(w);
  return w->out_total;
}

size_t frame_finish(frame_writer* w, const term_codes& tc, frame_sink sink, void* to) {
  w->out_sink = sink;
  w->sink_to = to;
  w->out_total = 0;
  if (w->cur_line_set == 1) emit(w, tc.rmacs.s, tc.rmacs.len);
  w->cur_line_set = -1;
  emit(w, tc.sgr0.s, tc.sgr0.len);
  w->cur_attr = -1;
  flush_frame_out(w);
  return w->out_total;
}
