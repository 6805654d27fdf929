// The grid on the terminal.  Curses sets the terminal up, reads the keys and
// clears the screen; the frames themselves are written here (frame_writer),
// each in one write as a rule, since curses' own update sends more than a
// change needs: it resets the attributes after every frame and rewrites
// cells it could step over.

#include "platform/terminal/render.h"

#include <curses.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/terminal/attr_colours.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/size_message.h"
#include "platform/terminal/term_codes.h"

enum : uint8_t { OUTSIDE_ATTR = 0x07 };  // what lies outside the grid: grey on black
enum { PROGRESS_MS = 40 };               // a long operation shows the screen this often

static term_codes codes;
static bool repaint_all = true;
static int shown_cursor = -1;  // curs_set state sent last; -1 before the first frame
static long long last_frame_ms;
static int message_rows = -1, message_cols = -1;  // the size the size message was shown at

static void to_terminal(const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = write(STDOUT_FILENO, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // the terminal is gone; the key reads will tell
    s += w;
    n -= (size_t)w;
  }
}

static long long now_ms() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// Curses paints the blank it clears with: the outside look.
static void set_curses_blank() {
  attr_look a = look_of_attr(OUTSIDE_ATTR, codes.colours);
  attr_t attrs = (a.bold ? A_BOLD : A_NORMAL) | (a.reverse ? A_REVERSE : A_NORMAL);
  short pair = 0;
  if (a.fg >= 0 && has_colors() && start_color() == OK && init_pair(1, a.fg, a.bg) == OK) pair = 1;
  wchar_t blank[2] = {L' ', 0};
  cchar_t cc;
  setcchar(&cc, blank, attrs, pair, nullptr);
  wbkgrndset(stdscr, &cc);
}

void render_init() {
  term_codes_from_terminfo(&codes);
  set_curses_blank();
  // Curses clears the screen with its first refresh, which the caller makes.
  frame_reset(getmaxy(stdscr), getmaxx(stdscr), OUTSIDE_ATTR);
  repaint_all = false;
  shown_cursor = -1;
  last_frame_ms = now_ms();
}

void render_ambiguous_wide(bool wide) {
  codes.ambiguous_wide = wide;
  // The line-drawing set may need enabling first (VT100's G1).
  if (wide) to_terminal(codes.enacs.s, codes.enacs.len);
}

void render_invalidate() {
  repaint_all = true;
  shown_cursor = -1;
  message_rows = message_cols = -1;
}

void render_forget(int y, int x, int n) { frame_forget(y, x, n); }

bool render_fits(const screen_grid& g) {
  return getmaxy(stdscr) >= g.rows && getmaxx(stdscr) >= g.cols;
}

// The text cursor shown or hidden.  Where the terminal's state is not known
// (a repaint: it may have been given back meanwhile) the code is sent
// even when curses believes it already there, and so sends nothing.
static void show_cursor(int visible) {
  if (shown_cursor == visible) return;
  if (curs_set(visible) == visible && shown_cursor < 0) {
    char code[TERM_CODE_MAX];
    to_terminal(code, term_string(tigetstr(visible ? "cnorm" : "civis"), code, sizeof code));
  }
  shown_cursor = visible;
}

// The size message on a screen of rows x cols, its words wrapped at the
// right edge.
static void show_size_message(const screen_grid& g, int rows, int cols) {
  if (message_rows == rows && message_cols == cols) return;
  char text[200];
  terminal_size_message(g.cols, g.rows, cols, rows, text, sizeof text);
  werase(stdscr);
  const char* s = text;
  for (int y = 0; *s && y < rows && cols > 0; y++) {
    int len = (int)strlen(s), take = len;
    if (len > cols) {
      take = cols;
      while (take > 0 && s[take] != ' ') take--;
      if (take == 0) take = cols;
    }
    mvwaddnstr(stdscr, y, 0, s, take);
    s += take;
    while (*s == ' ') s++;
  }
  show_cursor(0);
  clearok(curscr, TRUE);
  wrefresh(stdscr);
  message_rows = rows;
  message_cols = cols;
  repaint_all = true;
}

void render_frame(const screen_grid& g) {
  int maxy = getmaxy(stdscr), maxx = getmaxx(stdscr);
  if (maxy < g.rows || maxx < g.cols) {
    show_size_message(g, maxy, maxx);
    last_frame_ms = now_ms();
    return;
  }
  if (repaint_all) {
    // Curses clears the screen at its new size; its refresh also leaves it
    // nothing of its own to redraw on the next read of a key.
    werase(stdscr);
    clearok(curscr, TRUE);
    wrefresh(stdscr);
    frame_reset(maxy, maxx, OUTSIDE_ATTR);
    repaint_all = false;
    message_rows = message_cols = -1;
  }
  int visible = g.cursor_visible ? 1 : 0;
  if (!visible) show_cursor(0);  // before the cells, so that no cursor runs over them
  frame_write(codes, g, maxy, maxx, to_terminal);
  if (visible) show_cursor(1);
  last_frame_ms = now_ms();
}

void render_progress(const screen_grid& g) {
  if (now_ms() - last_frame_ms >= PROGRESS_MS) render_frame(g);
}

void render_close() { frame_finish(codes, to_terminal); }
