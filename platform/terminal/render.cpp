// The grid on the terminal: glyphs through the shared table, PC attributes
// as colour pairs, one row redrawn only when its cells changed.

#include "platform/terminal/render.h"

#include <curses.h>

#include <cstring>
#include <cwchar>

#include "platform/glyphs.h"

// PC colour order (black blue green cyan red magenta brown grey) onto ANSI's.
static const short ansi_of_pc[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct look {
  short pair;
  attr_t attrs;
};

static bool have_colours;
static bool colours16;
static short pair_of[256];  // curses fg * 16 + bg -> pair, 0 while unallocated
static int next_pair = 1;
static look looks[256];
static bool look_known[256];

static uint8_t shadow[SCREEN_MAX_ROWS][SCREEN_MAX_COLS][2];
static bool shadow_valid[SCREEN_MAX_ROWS];
static bool repaint_all = true;
static int shown_cursor = -1;  // curs_set state sent last; -1 before the first frame
static int shown_col = -1, shown_row = -1;

// Pairs are made as attributes turn up, and only as many as the terminal has:
// TERM=screen or xterm offer 64.  When they run out, a pair with the same
// background (or foreground) stands in.  Pair 0 is the terminal's default
// colours and is never used.
static short pair_for(short fg, short bg) {
  short& p = pair_of[fg * 16 + bg];
  if (p) return p;
  if (next_pair < COLOR_PAIRS && next_pair <= 256 && init_pair((short)next_pair, fg, bg) == OK) {
    p = (short)next_pair++;
    return p;
  }
  for (int f = 0; f < 16; f++)
    if (pair_of[f * 16 + bg]) return pair_of[f * 16 + bg];
  for (int b = 0; b < 16; b++)
    if (pair_of[fg * 16 + b]) return pair_of[fg * 16 + b];
  return next_pair > 1 ? 1 : 0;
}

// Low nibble foreground, high nibble background, bit 7 a bright background.
// With 8 colours the bright foreground is bold, bit 7 is reverse video, and a
// pair that the reduction made one colour gets a foreground that shows.
static look look_of(uint8_t attr) {
  if (look_known[attr]) return looks[attr];
  int fg = attr & 0x0F, bg = attr >> 4;
  look lk{0, A_NORMAL};
  if (colours16) {
    lk.pair =
        pair_for((short)(ansi_of_pc[fg & 7] + (fg & 8)), (short)(ansi_of_pc[bg & 7] + (bg & 8)));
  } else if (have_colours) {
    short f = ansi_of_pc[fg & 7], b = ansi_of_pc[bg & 7];
    if (f == b && fg != bg) {
      if (fg & 8)
        f = b == COLOR_WHITE ? COLOR_BLACK : COLOR_WHITE;
      else
        f = b == COLOR_BLACK ? COLOR_WHITE : COLOR_BLACK;
    }
    lk.pair = pair_for(f, b);
    if (fg & 8) lk.attrs |= A_BOLD;
    if (bg & 8) lk.attrs |= A_REVERSE;
  } else {
    if (fg & 8) lk.attrs |= A_BOLD;
    if (bg & 8) lk.attrs |= A_REVERSE;
  }
  looks[attr] = lk;
  look_known[attr] = true;
  return lk;
}

static void put(int y, int x, uint32_t cp, look lk) {
  wchar_t wc[2] = {(wchar_t)cp, 0};
  cchar_t cc;
  setcchar(&cc, wc, lk.attrs, lk.pair, nullptr);
  mvwadd_wch(stdscr, y, x, &cc);  // the bottom-right cell reports ERR but is drawn
}

static void draw_row(const screen_grid& g, int y, int maxx) {
  const uint8_t(*row)[2] = g.cells[y];
  for (int x = 0; x < g.cols && x < maxx;) {
    cell_glyph gl = glyph_at(row, g.cols, x);
    look lk = look_of(row[x][1]);
    int w = wcwidth((wchar_t)gl.cp);
    if (gl.cells == 2) {
      if (w == 2 && x + 1 < maxx) {
        put(y, x, gl.cp, lk);
      } else if (w == 2) {
        put(y, x, ' ', lk);  // half of it would lie past the terminal's edge
      } else {
        // A glyph the terminal draws narrow: a blank keeps the columns.
        put(y, x, w == 1 ? gl.cp : '?', lk);
        if (x + 1 < maxx) put(y, x + 1, ' ', lk);
      }
    } else {
      put(y, x, w == 1 ? gl.cp : '?', lk);
    }
    x += gl.cells;
  }
}

void render_init() {
  have_colours = has_colors() && start_color() == OK;
  colours16 = have_colours && COLORS >= 16;
  memset(pair_of, 0, sizeof pair_of);
  next_pair = 1;
  memset(look_known, 0, sizeof look_known);
  // What lies outside the grid is a blank in grey on black, never the
  // terminal's own colours.
  look lk = look_of(0x07);
  wchar_t blank[2] = {L' ', 0};
  cchar_t cc;
  setcchar(&cc, blank, lk.attrs, lk.pair, nullptr);
  wbkgrndset(stdscr, &cc);
  repaint_all = true;
  shown_cursor = -1;
}

void render_invalidate() { repaint_all = true; }

void render_frame(const screen_grid& g) {
  int maxy = getmaxy(stdscr), maxx = getmaxx(stdscr);
  int rows = g.rows < maxy ? g.rows : maxy;
  bool changed = false;
  if (repaint_all) {
    werase(stdscr);
    clearok(curscr, TRUE);
    memset(shadow_valid, 0, sizeof shadow_valid);
    repaint_all = false;
    changed = true;
  }
  size_t row_bytes = (size_t)g.cols * 2;
  for (int y = 0; y < rows; y++) {
    if (shadow_valid[y] && memcmp(shadow[y], g.cells[y], row_bytes) == 0) continue;
    draw_row(g, y, maxx);
    memcpy(shadow[y], g.cells[y], row_bytes);
    shadow_valid[y] = true;
    changed = true;
  }
  // Rows the terminal cannot show now are drawn once it grows again.
  for (int y = rows; y < g.rows; y++) shadow_valid[y] = false;

  int visible = g.cursor_visible ? 1 : 0;
  int cx = g.cursor_col, cy = g.cursor_row;
  int lastx = (g.cols < maxx ? g.cols : maxx) - 1, lasty = rows - 1;
  if (cx > lastx) cx = lastx;
  if (cy > lasty) cy = lasty;
  if (cx < 0) cx = 0;
  if (cy < 0) cy = 0;
  if (visible != shown_cursor) {
    curs_set(visible);
    shown_cursor = visible;
    changed = true;
  }
  if (visible && (changed || cx != shown_col || cy != shown_row)) {
    wmove(stdscr, cy, cx);
    changed = true;
  }
  shown_col = cx;
  shown_row = cy;
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (!changed) return;
  wnoutrefresh(stdscr);
  doupdate();
}
