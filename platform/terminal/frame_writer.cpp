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
// (tc.ambiguous_wide) gets the double-byte characters that the locale calls
// narrow (★, Greek, ...) without the blank that pads them to two cells
// elsewhere: each cell stays in the column the grid gives it.  The lines of
// the frames come as tc.lines says: box-drawing characters, the terminal's
// line-drawing set (left before any other character, blanks too, which some
// terminals draw as a glyph of the set), or + - |.

#include "platform/terminal/frame_writer.h"

#include <cstring>
#include <cwchar>

#include "platform/text/cp932.h"
#include "platform/text/glyphs.h"

enum : uint8_t { NARROW, WIDE_LEFT, WIDE_RIGHT };

struct tcell {
  uint32_t cp;  // 0: not known, so never the same as a glyph
  uint8_t attr;
  uint8_t kind;
  bool line_set;  // cp is a character of the terminal's line-drawing set
};

// Row after row, each as wide as the terminal was at the last reset, so that
// a screen of 80 x 25 keeps to a few pages.
static tcell shown_cells[SCREEN_MAX_ROWS * SCREEN_MAX_COLS];
static int shown_rows, shown_cols;

static tcell& shown_at(int y, int x) { return shown_cells[y * shown_cols + x]; }
// The grid rows as the terminal was last brought up to them.
static uint8_t seen[SCREEN_MAX_ROWS][SCREEN_MAX_COLS][2];
static bool row_seen[SCREEN_MAX_ROWS];
static int seen_cols = -1;  // the grid width the rows were seen at

static int cur_attr = -1;      // what the terminal writes in; -1 when not known
static int cur_line_set = -1;  // the line-drawing set is on (1) or off (0); -1 when not known
static int cur_row = -1, cur_col = -1;
static bool fresh;  // just cleared: a clear in the grid's own colour may pay
static uint8_t fresh_attr;
static bool must_clear;  // nothing is known: the next frame starts with a clear
static int clear_rows, clear_cols;
static uint8_t clear_outside;

static unsigned paper[256];
static int paper_colours = -1;  // the colours and scheme paper[] holds

static tcell want[SCREEN_MAX_COLS + 1];
static bool dirty[SCREEN_MAX_COLS + 1];

static char out[1 << 15];
static size_t out_len;
static size_t out_total;
static frame_sink out_sink;

static void flush() {
  if (out_len && out_sink) out_sink(out, out_len);
  out_len = 0;
}

static void emit(const char* s, size_t n) {
  out_total += n;
  if (out_len + n > sizeof out) flush();
  if (n > sizeof out) {
    if (out_sink) out_sink(s, n);
    return;
  }
  memcpy(out + out_len, s, n);
  out_len += n;
}

void frame_reset(int rows, int cols, uint8_t attr) {
  if (rows > SCREEN_MAX_ROWS) rows = SCREEN_MAX_ROWS;
  if (cols > SCREEN_MAX_COLS) cols = SCREEN_MAX_COLS;
  shown_rows = rows < 0 ? 0 : rows;
  shown_cols = cols < 0 ? 0 : cols;
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < cols; x++) shown_at(y, x) = {' ', attr, NARROW, false};
  memset(row_seen, 0, sizeof row_seen);
  cur_attr = -1;
  cur_line_set = -1;
  cur_row = cur_col = -1;
  fresh = true;
  fresh_attr = attr;
  must_clear = false;
}

void frame_reset_unknown(int rows, int cols, uint8_t outside) {
  frame_reset(rows, cols, outside);
  fresh = false;
  must_clear = true;
  clear_rows = rows > SCREEN_MAX_ROWS ? SCREEN_MAX_ROWS : rows;
  clear_cols = cols > SCREEN_MAX_COLS ? SCREEN_MAX_COLS : cols;
  clear_outside = outside;
}

static void frame_forget_all() {
  for (int y = 0; y < shown_rows; y++)
    for (int x = 0; x < shown_cols; x++) shown_at(y, x) = {0, 0, NARROW, false};
  memset(row_seen, 0, sizeof row_seen);
}

// A frame for more of the terminal than the last reset knew of: nothing of
// it is known, in rows as wide as it is now.
static void fit_shown(int rows, int cols) {
  if (rows <= shown_rows && cols <= shown_cols) return;
  shown_rows = rows > shown_rows ? rows : shown_rows;
  shown_cols = cols;
  frame_forget_all();
}

void frame_forget(int y, int x, int n) {
  if (y < 0 || y >= shown_rows) return;
  for (int i = x < 0 ? 0 : x; i < x + n && i < shown_cols; i++)
    shown_at(y, i) = {0, 0, NARROW, false};
  row_seen[y] = false;
  cur_attr = -1;
  cur_row = cur_col = -1;
}

static void papers(const term_codes& tc) {
  int colours = (int)tc.colours * 2 + (int)tc.scheme;
  if (paper_colours == colours) return;
  for (int a = 0; a < 256; a++) paper[a] = attr_paper(tc, (uint8_t)a);
  paper_colours = colours;
}

static bool blank_like(const tcell& c, int attr) {
  return c.cp == ' ' && c.kind == NARROW && !c.line_set && attr >= 0 &&
         paper[c.attr] == paper[attr];
}

static bool looks_same(const tcell& a, const tcell& b) {
  if (a.kind != b.kind || a.line_set != b.line_set) return false;
  if (a.cp == b.cp && a.attr == b.attr) return true;
  return a.cp == ' ' && b.cp == ' ' && a.kind == NARROW && paper[a.attr] == paper[b.attr];
}

static int cell_width(uint32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return 1;
  return wcwidth((wchar_t)cp);
}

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

static tcell narrow_cell(const term_codes& tc, uint32_t cp, uint8_t attr) {
  char ascii = 0;
  char letter = tc.lines != FRAME_BOX ? line_letter(cp, &ascii) : 0;
  if (letter && tc.lines == FRAME_LINE_SET && tc.line_set[(int)letter])
    return {(uint32_t)tc.line_set[(int)letter], attr, NARROW, true};
  if (letter) return {(uint32_t)ascii, attr, NARROW, false};
  return {cp, attr, NARROW, false};
}

// The row as terminal cells.  A glyph the terminal draws narrow keeps its
// two columns with a blank; one that would lie half past the edge (or on the
// last cell, which `last` keeps free) is a blank.  Where the terminal draws
// ambiguous characters wide, every double-byte glyph the locale calls
// narrow is ambiguous (CP932 has no other) and takes its two cells.
static void build_want(const term_codes& tc, const screen_grid& g, int y, int cols, int last) {
  const uint8_t(*row)[2] = g.cells[y];
  for (int x = 0; x < cols;) {
    cell_glyph gl = glyph_at(row, g.cols, x);
    uint8_t attr = row[x][1];
    int w = cell_width(gl.cp);
    if (gl.cells == 2 && w == 1 && tc.ambiguous_wide) w = 2;
    if (gl.cells == 2) {
      if (w == 2 && x + 1 < last) {
        want[x] = {gl.cp, attr, WIDE_LEFT, false};
        want[x + 1] = {gl.cp, attr, WIDE_RIGHT, false};
      } else if (w == 2) {
        want[x] = {' ', attr, NARROW, false};
        if (x + 1 < cols) want[x + 1] = {' ', attr, NARROW, false};
      } else {
        want[x] = {w == 1 ? gl.cp : '?', attr, NARROW, false};
        if (x + 1 < cols) want[x + 1] = {' ', attr, NARROW, false};
      }
    } else {
      want[x] = narrow_cell(tc, w == 1 ? gl.cp : '?', attr);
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
static void leave_line_set(const term_codes& tc) {
  if (tc.lines != FRAME_LINE_SET || cur_line_set == 0) return;
  emit(tc.rmacs.s, tc.rmacs.len);
  cur_line_set = 0;
}

// Writes cell x of row y as `want` has it; the next column.
static int put_cell(const term_codes& tc, int y, int x, int cols) {
  const tcell& c = want[x];
  dirty[x] = false;
  if (c.kind == WIDE_RIGHT) {  // sent with its left half
    shown_at(y, x) = c;
    return x + 1;
  }
  if (blank_like(c, cur_attr)) {
    leave_line_set(tc);
    emit(" ", 1);
    shown_at(y, x) = {' ', (uint8_t)cur_attr, NARROW, false};
  } else {
    if (cur_attr != c.attr) {
      char b[TERM_CODE_OUT];
      int n = code_attr(tc, cur_attr, c.attr, b);
      emit(b, (size_t)n);
      cur_attr = c.attr;
      // A reset that leaves the line-drawing set (xterm's sgr0: ESC ( B ESC [ m).
      if (tc.rmacs.len && memmem(b, (size_t)n, tc.rmacs.s, tc.rmacs.len)) cur_line_set = 0;
    }
    if (c.line_set && cur_line_set != 1) {
      emit(tc.smacs.s, tc.smacs.len);
      cur_line_set = 1;
    } else if (!c.line_set) {
      leave_line_set(tc);
    }
    char b[4];
    emit(b, (size_t)utf8_encode(c.cp, b));
    shown_at(y, x) = c;
    if (c.kind == WIDE_LEFT) {
      shown_at(y, x + 1) = want[x + 1];
      dirty[x + 1] = false;
    }
  }
  int next = x + (c.kind == WIDE_LEFT ? 2 : 1);
  // Past the last column the terminal's cursor waits to wrap: where it is
  // then depends on the terminal.
  cur_row = y;
  cur_col = next < cols ? next : -1;
  return next;
}

// The bytes it takes to write cells from..to-1 again as they are; -1 when
// that is more than `limit`.
static int rewrite_cost(const term_codes& tc, int from, int to, int limit) {
  int attr = cur_attr, cost = 0;
  // Leaving the line-drawing set on the way is not worth it.
  if (cur_line_set == 1) return -1;
  for (int i = from; i < to; i++) {
    const tcell& c = want[i];
    if (c.kind == WIDE_RIGHT) {
      if (i == from) return -1;
      continue;
    }
    if (blank_like(c, attr)) {
      cost += 1;
    } else {
      if (c.line_set) return -1;
      cost += attr_cost(tc, attr, c.attr) + glyph_len(c.cp);
      attr = c.attr;
    }
    if (cost > limit) return -1;
  }
  return cost;
}

static void move_to(const term_codes& tc, int y, int x, int cols) {
  if (cur_row == y && cur_col == x) return;
  char best[TERM_CODE_OUT];
  int len = code_cup(tc, y, x, best);
  if (cur_row == y && cur_col >= 0 && cur_col < x) {
    char b[TERM_CODE_OUT];
    int n = code_right(tc, x - cur_col, b);
    if (n > 0 && n < len) memcpy(best, b, (size_t)(len = n));
    n = code_column(tc, x, b);
    if (n > 0 && n < len) memcpy(best, b, (size_t)(len = n));
    int again = rewrite_cost(tc, cur_col, x, len);
    if (again >= 0 && again <= len) {
      for (int i = cur_col; i < x;) i = put_cell(tc, y, i, cols);
      return;
    }
  }
  emit(best, (size_t)len);
  cur_row = y;
  cur_col = x;
}

static void mark_dirty(int y, int cols) {
  for (int x = 0; x < cols; x++) dirty[x] = !looks_same(want[x], shown_at(y, x));
  // A wide glyph is written whole, and writing over half of one blanks the
  // other half: both halves go together.
  for (bool again = true; again;) {
    again = false;
    for (int x = 0; x < cols; x++) {
      if (!dirty[x]) continue;
      if (x > 0 && !dirty[x - 1] &&
          (want[x].kind == WIDE_RIGHT || shown_at(y, x).kind == WIDE_RIGHT)) {
        dirty[x - 1] = true;
        again = true;
      }
      if (x + 1 < cols && !dirty[x + 1] &&
          (want[x].kind == WIDE_LEFT || shown_at(y, x).kind == WIDE_LEFT)) {
        dirty[x + 1] = true;
        again = true;
      }
    }
  }
}

// The attribute of the grid's commonest blank, and how many there are.
static int commonest_blank(const screen_grid& g, int rows, int cols, int* how_many) {
  static int count[256];
  memset(count, 0, sizeof count);
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < cols; x++)
      if (g.cells[y][x][0] == ' ') count[g.cells[y][x][1]]++;
  int best = 0;
  for (int a = 1; a < 256; a++)
    if (count[a] > count[best]) best = a;
  *how_many = count[best];
  return best;
}

// Clears the screen in `attr`: the first rows x cols cells show blanks in it.
static void clear_in(const term_codes& tc, uint8_t attr, int rows, int cols) {
  char b[TERM_CODE_OUT];
  emit(b, (size_t)code_attr(tc, cur_attr, attr, b));
  cur_attr = attr;
  emit(tc.clear.s, tc.clear.len);
  for (int y = 0; y < rows; y++)
    for (int x = 0; x < cols; x++) shown_at(y, x) = {' ', attr, NARROW, false};
  cur_row = cur_col = 0;
}

// A screen just cleared to one colour while the grid, which covers it, is
// mostly another: clearing it again in the grid's commonest blank saves
// sending each one.  (Beyond a smaller grid the screen keeps the first.)
static void clear_in_grid_colour(const term_codes& tc, const screen_grid& g, int rows, int cols) {
  if (!tc.back_colour_erase || !tc.clear.len) return;
  int how_many = 0;
  int best = commonest_blank(g, rows, cols, &how_many);
  if (how_many <= cols || paper[best] == paper[fresh_attr]) return;
  clear_in(tc, (uint8_t)best, rows, cols);
}

// The first clear of a screen nothing is known of: in the grid's commonest
// blank where the grid covers the screen and the clear paints it.  Where
// the clear paints no colour, the screen shows the terminal's own blanks,
// which no attribute is: every cell of the grid is written.
static void first_clear(const term_codes& tc, const screen_grid& g, bool covers) {
  must_clear = false;
  if (!tc.clear.len) {
    frame_forget_all();
    return;
  }
  int how_many = 0;
  int best = commonest_blank(g, g.rows < clear_rows ? g.rows : clear_rows,
                             g.cols < clear_cols ? g.cols : clear_cols, &how_many);
  if (!tc.back_colour_erase) {
    clear_in(tc, clear_outside, clear_rows, clear_cols);
    frame_forget_all();
    return;
  }
  clear_in(tc, covers && how_many > 0 ? (uint8_t)best : clear_outside, clear_rows, clear_cols);
}

size_t frame_write(const term_codes& tc, const screen_grid& g, int rows, int cols,
                   frame_sink sink) {
  out_sink = sink;
  out_total = 0;
  papers(tc);
  bool covers = g.rows >= rows && g.cols >= cols;
  if (rows > g.rows) rows = g.rows;
  if (cols > g.cols) cols = g.cols;
  fit_shown(rows, cols);
  if (g.cols != seen_cols) {
    memset(row_seen, 0, sizeof row_seen);
    seen_cols = g.cols;
  }
  if (must_clear) first_clear(tc, g, covers);
  if (fresh) {
    if (covers) clear_in_grid_colour(tc, g, rows, cols);
    fresh = false;
  }
  // Without the wrap glitch, writing the bottom-right cell scrolls the screen.
  bool keep_corner = tc.auto_margin && !tc.wrap_glitch;
  size_t row_bytes = (size_t)g.cols * 2;
  for (int y = 0; y < rows; y++) {
    if (row_seen[y] && memcmp(seen[y], g.cells[y], row_bytes) == 0) continue;
    int last = (keep_corner && y == rows - 1) ? cols - 1 : cols;
    build_want(tc, g, y, cols, last);
    mark_dirty(y, last);
    for (int x = 0; x < last;) {
      while (x < last && !dirty[x]) x++;
      if (x >= last) break;
      move_to(tc, y, x, cols);
      while (x < last && dirty[x]) x = put_cell(tc, y, x, cols);
    }
    memcpy(seen[y], g.cells[y], row_bytes);
    row_seen[y] = true;
  }
  if ((g.cursor_visible || tc.park_hidden_cursor) && rows > 0 && cols > 0) {
    int cy = g.cursor_row < rows ? g.cursor_row : rows - 1;
    int cx = g.cursor_col < cols ? g.cursor_col : cols - 1;
    if (cy < 0) cy = 0;
    if (cx < 0) cx = 0;
    if (cur_row != cy || cur_col != cx) {
      char b[TERM_CODE_OUT];
      emit(b, (size_t)code_cup(tc, cy, cx, b));
      cur_row = cy;
      cur_col = cx;
    }
  }
  flush();
  return out_total;
}

size_t frame_finish(const term_codes& tc, frame_sink sink) {
  out_sink = sink;
  out_total = 0;
  if (cur_line_set == 1) emit(tc.rmacs.s, tc.rmacs.len);
  cur_line_set = -1;
  emit(tc.sgr0.s, tc.sgr0.len);
  cur_attr = -1;
  flush();
  return out_total;
}
