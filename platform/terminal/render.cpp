// The grid on the terminal.  Everything the front end sends goes through one
// buffer and leaves in one write at the end of a frame: the codes that take
// the terminal, its questions and the first frame arrive together, and a
// key's change is one write.

#include "platform/terminal/render.h"

#include <csignal>
#include <cstring>
#include <ctime>

#include "platform/terminal/attr_colours.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/size_message.h"
#include "platform/terminal/term_codes.h"

enum : uint8_t { OUTSIDE_ATTR = 0x07 };  // what lies outside the grid: grey on black
enum { PROGRESS_MS = 40 };               // a long operation shows the screen this often

static term_codes codes;
static term_code cursor_on, cursor_off;
static int term_rows, term_cols;  // the terminal's size
static bool repaint_all = true;
static int shown_cursor = -1;  // the cursor shown (1) or hidden (0); -1 when not known
static long long last_frame_ms;
static int message_rows = -1, message_cols = -1;  // the size the size message was shown at
static volatile sig_atomic_t anything_sent;       // read by the signal handlers

// What is to go out with the next write.  A frame larger than the buffer
// leaves in more than one.
static char pending[1 << 16];
static size_t pending_len;

static long long now_ms() { return render_now_ms(); }
static long long first_sent_ms;

static void note_sent() {
  if (!anything_sent) first_sent_ms = now_ms();
  anything_sent = true;
}

void render_flush() {
  if (pending_len == 0) return;
  term_write(pending, pending_len);
  pending_len = 0;
  note_sent();
}

void render_send(const char* s, size_t n) {
  if (pending_len + n > sizeof pending) render_flush();
  if (n > sizeof pending) {
    term_write(s, n);
    note_sent();
    return;
  }
  memcpy(pending + pending_len, s, n);
  pending_len += n;
}

bool render_sent_anything() { return anything_sent; }

long long render_first_sent_ms() { return anything_sent ? first_sent_ms : -1; }

void render_drop_pending() { pending_len = 0; }

long long render_now_ms() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

void render_init(int rows, int cols, colour_scheme scheme) {
  term_codes_from_terminfo(&codes, scheme);
  cursor_on.len = (uint8_t)terminfo_code(string_cap::cnorm, cursor_on.s, sizeof cursor_on.s);
  cursor_off.len = (uint8_t)terminfo_code(string_cap::civis, cursor_off.s, sizeof cursor_off.s);
  codes.park_hidden_cursor = cursor_off.len == 0;
  term_rows = rows;
  term_cols = cols;
  pending_len = 0;
  anything_sent = false;
  render_invalidate();
  last_frame_ms = now_ms();
}

void render_resize(int rows, int cols) {
  term_rows = rows;
  term_cols = cols;
  render_invalidate();
}

void render_widths(bool ambiguous_wide, frame_lines lines) {
  if (codes.ambiguous_wide == ambiguous_wide && codes.lines == lines) return;
  codes.ambiguous_wide = ambiguous_wide;
  // The line-drawing set may need enabling first (VT100's G1).
  if (lines == FRAME_LINE_SET && codes.lines != FRAME_LINE_SET)
    render_send(codes.enacs.s, codes.enacs.len);
  codes.lines = lines;
  render_invalidate();
}

void render_invalidate() {
  repaint_all = true;
  shown_cursor = -1;
  message_rows = message_cols = -1;
}

void render_forget(int y, int x, int n) { frame_forget(y, x, n); }

// The text cursor shown or hidden; where the terminal's state is not known,
// the code is sent whatever was sent last.
static void show_cursor(int visible) {
  if (shown_cursor == visible) return;
  const term_code& c = visible ? cursor_on : cursor_off;
  render_send(c.s, c.len);
  shown_cursor = visible;
}

static void send_code(int len, const char* s) {
  if (len > 0) render_send(s, (size_t)len);
}

// The size message on a screen of rows x cols, its words wrapped at the
// right edge, on a screen cleared in the outside colours.  It names the
// smallest screen, for which the program lays its screen out anew.
static void show_size_message(int rows, int cols) {
  if (message_rows == rows && message_cols == cols) return;
  char text[200];
  terminal_size_message(SCREEN_MIN_COLS, SCREEN_MIN_ROWS, cols, rows, text, sizeof text);
  char code[TERM_CODE_OUT];
  frame_finish(codes, render_send);  // out of the line-drawing set
  send_code(code_attr(codes, -1, OUTSIDE_ATTR, code), code);
  render_send(codes.clear.s, codes.clear.len);
  const char* s = text;
  for (int y = 0; *s && y < rows && cols > 0; y++) {
    int len = (int)strlen(s), take = len;
    if (len > cols) {
      take = cols;
      while (take > 0 && s[take] != ' ') take--;
      if (take == 0) take = cols;
    }
    send_code(code_cup(codes, y, 0, code), code);
    render_send(s, (size_t)take);
    s += take;
    while (*s == ' ') s++;
  }
  show_cursor(0);
  message_rows = rows;
  message_cols = cols;
  repaint_all = true;
}

void render_frame(const screen_grid& g) {
  if (term_rows < g.rows || term_cols < g.cols) {
    show_size_message(term_rows, term_cols);
    render_flush();
    last_frame_ms = now_ms();
    return;
  }
  if (repaint_all) {
    frame_reset_unknown(term_rows, term_cols, OUTSIDE_ATTR);
    repaint_all = false;
    message_rows = message_cols = -1;
  }
  int visible = g.cursor_visible ? 1 : 0;
  if (!visible) show_cursor(0);  // before the cells, so that no cursor runs over them
  frame_write(codes, g, term_rows, term_cols, render_send);
  if (visible) show_cursor(1);
  render_flush();
  last_frame_ms = now_ms();
}

void render_progress(const screen_grid& g) {
  if (now_ms() - last_frame_ms >= PROGRESS_MS) render_frame(g);
}

void render_work_begins() { last_frame_ms = now_ms(); }

void render_close() { frame_finish(codes, render_send); }
