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

static volatile sig_atomic_t anything_sent;  // read by the signal handlers

static long long now_ms() { return render_now_ms(); }

static void note_sent(renderer* r) {
  if (!anything_sent) r->first_sent_ms = now_ms();
  anything_sent = true;
}

void render_flush(renderer* r) {
  if (r->pending_len == 0) return;
  term_write(r->pending, r->pending_len);
  r->pending_len = 0;
  note_sent(r);
}

void render_send(renderer* r, const char* s, size_t n) {
  if (r->pending_len + n > sizeof r->pending) render_flush(r);
  if (n > sizeof r->pending) {
    term_write(s, n);
    note_sent(r);
    return;
  }
  memcpy(r->pending + r->pending_len, s, n);
  r->pending_len += n;
}

// The frame writer's bytes go out with the rest.
static void sink(void* to, const char* s, size_t n) { render_send((renderer*)to, s, n); }

bool render_sent_anything() { return anything_sent; }

long long render_first_sent_ms(renderer* r) { return anything_sent ? r->first_sent_ms : -1; }

void render_drop_pending(renderer* r) { r->pending_len = 0; }

long long render_now_ms() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

void render_init(renderer* r, const terminfo_entry* e, int rows, int cols, colour_scheme scheme) {
  term_codes_from_terminfo(&r->codes, e, scheme);
  r->cursor_on.len =
      (uint8_t)terminfo_code(e, string_cap::cnorm, r->cursor_on.s, sizeof r->cursor_on.s);
  r->cursor_off.len =
      (uint8_t)terminfo_code(e, string_cap::civis, r->cursor_off.s, sizeof r->cursor_off.s);
  r->codes.park_hidden_cursor = r->cursor_off.len == 0;
  r->rows = rows;
  r->cols = cols;
  r->pending_len = 0;
  anything_sent = false;
  render_invalidate(r);
  r->last_frame_ms = now_ms();
}

void render_resize(renderer* r, int rows, int cols) {
  r->rows = rows;
  r->cols = cols;
  render_invalidate(r);
}

void render_widths(renderer* r, bool ambiguous_wide, frame_lines lines) {
  if (r->codes.ambiguous_wide == ambiguous_wide && r->codes.lines == lines) return;
  r->codes.ambiguous_wide = ambiguous_wide;
  // The line-drawing set may need enabling first (VT100's G1).
  if (lines == FRAME_LINE_SET && r->codes.lines != FRAME_LINE_SET)
    render_send(r, r->codes.enacs.s, r->codes.enacs.len);
  r->codes.lines = lines;
  render_invalidate(r);
}

bool render_palette_helps(const renderer* r) {
  return r->codes.scheme == COLOURS_READABLE &&
         (r->codes.colours == TERM_COLOURS_16 || r->codes.colours == TERM_COLOURS_256);
}

void render_palette(renderer* r, const colour_palette* answered) {
  if (term_codes_palette(&r->codes, answered)) render_invalidate(r);
}

void render_invalidate(renderer* r) {
  r->repaint_all = true;
  r->shown_cursor = -1;
  r->message_rows = r->message_cols = -1;
}

void render_forget(renderer* r, int y, int x, int n) { frame_forget(&r->frame, y, x, n); }

// The text cursor shown or hidden; where the terminal's state is not known,
// the code is sent whatever was sent last.
static void show_cursor(renderer* r, int visible) {
  if (r->shown_cursor == visible) return;
  const term_code& c = visible ? r->cursor_on : r->cursor_off;
  render_send(r, c.s, c.len);
  r->shown_cursor = visible;
}

static void send_code(renderer* r, int len, const char* s) {
  if (len > 0) render_send(r, s, (size_t)len);
}

// The size message on a screen of rows x cols, its words wrapped at the
// right edge, on a screen cleared in the outside colours.  It names the
// smallest screen, for which the program lays its screen out anew.
static void show_size_message(renderer* r, int rows, int cols) {
  if (r->message_rows == rows && r->message_cols == cols) return;
  char text[200];
  terminal_size_message(SCREEN_MIN_COLS, SCREEN_MIN_ROWS, cols, rows, text, sizeof text);
  char code[TERM_CODE_OUT];
  frame_finish(&r->frame, r->codes, sink, r);  // out of the line-drawing set
  send_code(r, code_attr(r->codes, -1, OUTSIDE_ATTR, code), code);
  render_send(r, r->codes.clear.s, r->codes.clear.len);
  const char* s = text;
  for (int y = 0; *s && y < rows && cols > 0; y++) {
    int len = (int)strlen(s), take = len;
    if (len > cols) {
      take = cols;
      while (take > 0 && s[take] != ' ') take--;
      if (take == 0) take = cols;
    }
    send_code(r, code_cup(r->codes, y, 0, code), code);
    render_send(r, s, (size_t)take);
    s += take;
    while (*s == ' ') s++;
  }
  show_cursor(r, 0);
  r->message_rows = rows;
  r->message_cols = cols;
  r->repaint_all = true;
}

void render_frame(renderer* r, const screen_grid& g) {
  if (r->rows < g.rows || r->cols < g.cols) {
    show_size_message(r, r->rows, r->cols);
    render_flush(r);
    r->last_frame_ms = now_ms();
    return;
  }
  if (r->repaint_all) {
    frame_reset_unknown(&r->frame, r->rows, r->cols, OUTSIDE_ATTR);
    r->repaint_all = false;
    r->message_rows = r->message_cols = -1;
  }
  int visible = g.cursor_visible ? 1 : 0;
  if (!visible) show_cursor(r, 0);  // before the cells, so that no cursor runs over them
  frame_write(&r->frame, r->codes, g, r->rows, r->cols, sink, r);
  if (visible) show_cursor(r, 1);
  render_flush(r);
  r->last_frame_ms = now_ms();
}

void render_progress(renderer* r, const screen_grid& g) {
  if (now_ms() - r->last_frame_ms >= PROGRESS_MS) render_frame(r, g);
}

void render_work_begins(renderer* r) { r->last_frame_ms = now_ms(); }

void render_close(renderer* r) { frame_finish(&r->frame, r->codes, sink, r); }
