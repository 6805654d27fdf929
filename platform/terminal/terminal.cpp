// Taking the terminal and giving it back, and the keyboard of the front end.
//
// The terminal is driven by hand: raw mode through termios, the codes of its
// terminfo entry (loaded once), its size from the kernel and SIGWINCH.  Keys:
// raw mode (Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q are keys), the keys of the
// terminfo entry and everything else (modifyOtherKeys and CSI-u reports,
// UTF-8 text) through the key decoder.  Ctrl+M can only be told from Enter
// where the terminal reports modified keys: modifyOtherKeys level 2 is asked
// for at start, and the CSI-u protocol once the terminal answers the query
// for it.  The mouse: presses and releases (mode 1000) in the SGR form
// (1006), unless the user says --no-mouse; Shift with the mouse stays the
// terminal's own (its selection, its paste).

#include "platform/terminal/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/bios/key_names.h"
#include "platform/terminal/colour_answer.h"
#include "platform/terminal/key_decode.h"
#include "platform/terminal/locale_codeset.h"
#include "platform/terminal/render.h"
#include "platform/terminal/term_codes.h"
#include "platform/terminal/terminfo.h"
#include "platform/terminal/width_probe.h"
#include "platform/text/cp932.h"

static const char MOK_ON[] = "\033[>4;2m";   // xterm modifyOtherKeys, level 2
static const char MOK_RESET[] = "\033[>4m";  // ... back to the terminal's setting
static const char CSI_U_QUERY[] = "\033[?u";
static const char CSI_U_PUSH[] = "\033[>1u";  // disambiguate escape codes
static const char CSI_U_POP[] = "\033[<u";
// Device attributes: every terminal answers it, after the questions before it.
static const char DEVICE_QUESTION[] = "\033[c";
// How long after the questions went out the end waits for their answers, at
// most, so that none arrives in the shell; only a terminal that answers
// nothing at all pays it, and only when the program ends that soon.
static const int ANSWER_WAIT_MS = 200;
static const char MOUSE_ON[] = "\033[?1000h\033[?1006h";
static const char MOUSE_OFF[] = "\033[?1006l\033[?1000l";
// Every key's sequence begins with ESC, so only the wait after one tells a
// lone Escape from a key whose bytes a slow line (ssh) keeps apart: a key
// split by up to 100 ms is still one key.  Escape ends the program, so a
// slower Escape costs little.  ESCDELAY sets it otherwise.
static const int DEFAULT_ESC_DELAY_MS = 150;

static const int taken_signals[] = {SIGINT, SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS,  SIGFPE,
                                    SIGILL, SIGABRT, SIGXFSZ, SIGTSTP, SIGCONT, SIGWINCH};
// What the ways out reach: the signal handlers, which may look nothing up,
// and the exit and terminate hooks.  Nothing else of the front end is
// file-scope.
struct way_back {
  volatile sig_atomic_t taken;       // the terminal is ours
  volatile sig_atomic_t given_back;  // a signal handler restored it already
  volatile sig_atomic_t csi_u_pushed;
  // SIGTERM, SIGHUP or SIGQUIT came: the program is to end as Escape ends
  // it, every read is Escape.
  volatile sig_atomic_t close_asked;
  // The program went on after a stop: the screen is to be repainted whole.
  volatile sig_atomic_t repaint_asked;
  // The terminal changed its size (SIGWINCH).
  volatile sig_atomic_t resize_asked;
  struct termios saved_tio;
  bool have_tio;
  struct termios raw_tio;  // the modes the program runs in: taken again after a stop
  bool have_raw_tio;
  // What gives the terminal back, and what takes it again after a stop:
  // precomputed, since nothing in a handler may allocate or look anything up.
  char restore_seq[512];
  size_t restore_len;
  char retake_seq[512];
  size_t retake_len;
  struct sigaction old_actions[sizeof taken_signals / sizeof taken_signals[0]];
  std::terminate_handler old_terminate;
  bool exit_hook_set;
};
static way_back back;

// tcsetattr(3) in one call.  The C library's asks the modes before the
// change and after it (three calls), to report a change of parity, of the
// receiver or of the character size that a pseudo-terminal let pass; the
// program relies on none of these (it reads bytes as they come).  Linux
// takes the modes as the C library's struct begins, on the architectures
// below; elsewhere the library's call stays.
static int set_modes(int when, const struct termios* t) {
#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || \
                           defined(__arm__) || defined(__riscv))
  struct kernel_modes {
    tcflag_t iflag, oflag, cflag, lflag;
    cc_t line;
    cc_t cc[19];
  } k;
  static_assert(NCCS >= 19, "the kernel's control characters fit");
  k.iflag = t->c_iflag;
  k.oflag = t->c_oflag;
  k.cflag = t->c_cflag;
  k.lflag = t->c_lflag;
  k.line = t->c_line;
  memcpy(k.cc, t->c_cc, sizeof k.cc);
  unsigned long request = when == TCSADRAIN ? TCSETSW : when == TCSAFLUSH ? TCSETSF : TCSETS;
  return ioctl(STDIN_FILENO, request, &k);
#else
  return tcsetattr(STDIN_FILENO, when, t);
#endif
}

// A terminfo string as it is sent into out; its length, or 0 when the
// terminal has none or it does not fit.
static size_t capability(const terminfo_entry* e, string_cap cap, char* out, size_t size) {
  return terminfo_code(e, cap, out, size);
}

// Waits until the terminal has input (true) or a signal came (false).
// SIGTERM, SIGHUP, SIGQUIT and SIGWINCH are held off from the look at their
// marks to the wait, so that one arriving in between still ends the wait.
static bool wait_for_input() {
  sigset_t held, old;
  sigemptyset(&held);
  sigaddset(&held, SIGTERM);
  sigaddset(&held, SIGHUP);
  sigaddset(&held, SIGQUIT);
  sigaddset(&held, SIGWINCH);
  sigprocmask(SIG_BLOCK, &held, &old);
  bool ready = false;
  if (!back.close_asked && !back.resize_asked) {
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    int n = ppoll(&p, 1, nullptr, &old);
    // A wait that cannot be made is left to the read itself.
    ready = n > 0 || (n < 0 && errno != EINTR);
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return ready;
}

namespace {

// How the terminal draws the characters of ambiguous width and its
// line-drawing set, as far as it is known: told by the user, answered by the
// terminal, or not (yet) known.  A terminal that never answers is taken to
// draw them in one cell.
enum width_known { WIDTH_UNKNOWN, WIDTH_ONE, WIDTH_TWO };

enum read_result { READ_NOTHING, READ_SOME, READ_LOST };

// The terminal front end, the one owner of the terminal's state but for
// the ways out's (way_back): its modes, its codes, the key decoder and what
// the terminal sent it, the screen shown and what is to go out.
struct terminal_frontend final : console_frontend {
  int esc_delay_ms = DEFAULT_ESC_DELAY_MS;
  bool mouse_asked;  // the mouse modes are the program's
  bool input_lost;   // the terminal is gone: every read is Escape
  // The input was flushed as the terminal was taken, and not looked at since.
  bool input_just_flushed;
  width_known ambiguous_cells, line_set_cells;
  frame_choice frame_chosen;  // the user's, or FRAME_AS_SHOWN
  // The questions went out and the answer that follows them all has not come.
  bool answers_owed;
  bool palette_taken;  // the terminal's answered palette is in force
  key_decoder decoder;
  // What the terminal sent and the decoder has not taken yet.
  uint8_t input[4096];
  size_t input_pos, input_len;
  renderer screen;       // its size, the cells shown, the bytes pending
  terminfo_entry entry;  // its description, loaded once for the run

  console_frontend* open(const terminal_settings& settings);
  void close();

  bool key_ready() override {
    if (input_lost || back.close_asked) return false;
    drop_unseen_keys();
    while (decoder.count == 0) {
      bool pending = key_decode_pending(&decoder);
      // Only a sequence already begun is waited for, and only the escape delay.
      if (read_input(pending ? esc_delay_ms : 0) != READ_SOME) {
        if (!pending) break;
        key_decode_timeout(&decoder);
      }
    }
    drop_unseen_keys();
    return decoder.count > 0;
  }

  uint16_t key_read() override {
    for (;;) {
      take_repaint();
      take_resize();
      report_size();
      render_frame(&screen, console_screen());  // before the wait, and again after a resize
      if (back.close_asked) return KEY_WORD_ESCAPE;
      drop_unseen_keys();
      uint16_t w;
      if (key_decode_take(&decoder, &w)) return w;
      if (input_lost) return KEY_WORD_ESCAPE;
      if (key_decode_pending(&decoder)) {
        if (read_input(esc_delay_ms) != READ_SOME) key_decode_timeout(&decoder);
        continue;
      }
      // What the buffer holds already comes first; then the terminal is
      // waited on, and read only once it has something (a resize or a
      // signal ends the wait with nothing).
      if (read_input(0) == READ_SOME || !wait_for_input()) continue;
      if (read_input(-1) == READ_LOST) input_lost = true;
    }
  }

  void bell() override {
    char code[TERM_CODE_MAX];
    size_t n = capability(&entry, string_cap::bel, code, sizeof code);
    render_send(&screen, n ? code : "\a", n ? n : 1);
    render_flush(&screen);
  }

  // Never once the terminal has been given back.
  void cells_changed() override {
    if (!back.taken || back.given_back) return;
    take_repaint();
    render_progress(&screen, console_screen());
  }

  bool closing() override { return back.close_asked || input_lost; }

  // The event's time is the time it is taken: the program takes each as it
  // waits for the next.  Reports that a terminal sends unasked are none.
  bool mouse_take(mouse_event* e, uint32_t* ms) override {
    if (!key_decode_take_mouse(&decoder, e) || !mouse_asked) return false;
    *ms = (uint32_t)render_now_ms();
    return true;
  }

 private:
  frame_lines lines_to_draw();
  void show_widths();
  void take_width_answer(int row, width_known* known);
  void after_input();
  void take_colour_answers();
  read_result fill_input(int wait_ms);
  read_result read_input(int wait_ms);
  void take_resize();
  bool too_small();
  void report_size();
  void take_repaint();
  void drop_unseen_keys();
  void send_capability(string_cap cap);
  void send_take_seq(int rows);
  void send_questions(const terminal_settings& settings);
  void send_give_back_seq();
  void drain_answers();
};

}  // namespace

static terminal_frontend frontend;

static void write_str(const char* s) { term_write(s, strlen(s)); }

static void add_capability(const terminfo_entry* e, string_cap cap) {
  back.restore_len += capability(e, cap, back.restore_seq + back.restore_len,
                                 sizeof back.restore_seq - back.restore_len);
}

static void add_retake(const terminfo_entry* e, string_cap cap) {
  back.retake_len += capability(e, cap, back.retake_seq + back.retake_len,
                                sizeof back.retake_seq - back.retake_len);
}

static void add_bytes(char* seq, size_t size, size_t* len, const char* bytes) {
  size_t n = strlen(bytes);
  if (*len + n > size) return;
  memcpy(seq + *len, bytes, n);
  *len += n;
}

// The modes set when the terminal was taken, and the key modes.
static void build_retake_seq(const terminfo_entry* e, bool mouse_asked) {
  back.retake_len = 0;
  add_retake(e, string_cap::smcup);
  add_retake(e, string_cap::smkx);
  add_retake(e, string_cap::enacs);
  add_bytes(back.retake_seq, sizeof back.retake_seq, &back.retake_len, MOK_ON);
  if (mouse_asked) add_bytes(back.retake_seq, sizeof back.retake_seq, &back.retake_len, MOUSE_ON);
}

static void build_restore_seq(const terminfo_entry* e, bool mouse_asked) {
  back.restore_len = 0;
  if (mouse_asked)
    add_bytes(back.restore_seq, sizeof back.restore_seq, &back.restore_len, MOUSE_OFF);
  add_bytes(back.restore_seq, sizeof back.restore_seq, &back.restore_len, MOK_RESET);
  add_capability(e, string_cap::rmacs);
  add_capability(e, string_cap::sgr0);
  add_capability(e, string_cap::cnorm);
  add_capability(e, string_cap::rmkx);
  add_capability(e, string_cap::rmcup);
}

// Async-signal-safe: the precomputed strings and the saved terminal modes.
// A terminal that was never shown anything is only given its modes back.
static void restore_terminal() {
  if (render_sent_anything()) {
    if (back.csi_u_pushed) write_str(CSI_U_POP);
    term_write(back.restore_seq, back.restore_len);
  }
  if (back.have_tio) set_modes(TCSANOW, &back.saved_tio);
}

static void give_back_from_signal() {
  if (!back.taken || back.given_back) return;
  back.given_back = 1;
  restore_terminal();
}

static const size_t signal_count = sizeof taken_signals / sizeof taken_signals[0];

// The signal whose handler install_handlers is setting (0: none), and
// whether it came meanwhile: its handler leaves it to the installation,
// which alone knows yet whether it is to be ignored.
static volatile sig_atomic_t installing;
static volatile sig_atomic_t came_while_installing;

static bool left_to_installation(int sig) {
  if (sig != installing) return false;
  came_while_installing = 1;
  return true;
}

// The signal goes on to what handled it before the terminal was taken (the
// default action, or a sanitizer's report) once this handler returns.
static void pass_on(int sig) {
  for (size_t i = 0; i < signal_count; i++)
    if (taken_signals[i] == sig) sigaction(sig, &back.old_actions[i], nullptr);
  raise(sig);
}

// SIGINT: the program ends at once.
static void on_end_signal(int sig) {
  if (left_to_installation(sig)) return;
  give_back_from_signal();
  pass_on(sig);
}

// SIGTERM, SIGHUP and SIGQUIT: the program ends in order, as Escape ends it, so that
// the index file is written and the terminal given back.  The handler only
// marks it; the key wait it interrupts returns Escape.  A second one, while
// the first is still being served, ends the program at once.
static void on_close_signal(int sig) {
  if (left_to_installation(sig)) return;
  if (back.close_asked) {
    give_back_from_signal();
    pass_on(sig);
    return;
  }
  back.close_asked = 1;
}

static void on_crash_signal(int sig) {
  if (left_to_installation(sig)) return;
  give_back_from_signal();
  pass_on(sig);
}

static void on_stop_signal(int sig);

// The handler of `sig`; the one it had goes to `old` when given.
static void set_handler(int sig, void (*handler)(int), int flags, struct sigaction* old = nullptr) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sigaction(sig, &sa, old);
}

// SIGTSTP (kill -TSTP; Ctrl+Z is a key in raw mode): the terminal goes back
// to the shell as it was, then the program stops as the signal's default
// action has it.  It goes on from here once continued.
static void on_stop_signal(int sig) {
  if (left_to_installation(sig)) return;
  int saved_errno = errno;
  if (back.taken && !back.given_back) restore_terminal();
  set_handler(sig, SIG_DFL, 0);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, sig);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(sig);
  // Continued (SIGCONT has taken the terminal again).
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  set_handler(sig, on_stop_signal, SA_RESTART);
  errno = saved_errno;
}

// SIGCONT, after SIGTSTP or a SIGSTOP that gave nothing back: the modes are
// set again and the screen is repainted whole at the next frame.
static void on_continue_signal(int sig) {
  if (left_to_installation(sig) || !back.taken || back.given_back) return;
  int saved_errno = errno;
  if (back.have_raw_tio) set_modes(TCSANOW, &back.raw_tio);
  if (render_sent_anything()) {
    term_write(back.retake_seq, back.retake_len);
    if (back.csi_u_pushed) write_str(CSI_U_PUSH);
  }
  back.repaint_asked = 1;
  errno = saved_errno;
}

// SIGWINCH: the size is read again before the next frame.
static void on_resize_signal(int) { back.resize_asked = 1; }

// Each signal's handler set and the one it had kept in one call; a signal
// that was ignored (nohup, a background job) is ignored again at once.  One
// that comes between the two calls is held by its handler (see
// left_to_installation) and, unless it is to be ignored, raised again once
// its handler stands: as if it had waited blocked, with no call to block it.
static void install_handlers() {
  for (size_t i = 0; i < signal_count; i++) {
    int sig = taken_signals[i];
    struct sigaction* old = &back.old_actions[i];
    if (sig == SIGWINCH) {
      set_handler(sig, on_resize_signal, SA_RESTART, old);
      continue;
    }
    if (sig == SIGXFSZ) {
      set_handler(sig, SIG_IGN, 0, old);  // a write past the file size limit fails instead
      continue;
    }
    void (*handler)(int);
    int flags = SA_RESTART;
    if (sig == SIGTERM || sig == SIGHUP || sig == SIGQUIT) {
      handler = on_close_signal;
      flags = 0;  // no restart: the key wait must return
    } else if (sig == SIGTSTP) {
      handler = on_stop_signal;
    } else if (sig == SIGCONT) {
      handler = on_continue_signal;
    } else {
      handler = sig == SIGINT ? on_end_signal : on_crash_signal;
      flags = SA_RESETHAND;
    }
    came_while_installing = 0;
    installing = sig;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    set_handler(sig, handler, flags, old);
    if (old->sa_handler == SIG_IGN) sigaction(sig, old, nullptr);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    installing = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (came_while_installing && old->sa_handler != SIG_IGN) {
      // A handler that was reset as the signal came is set again first.
      if (flags & SA_RESETHAND) set_handler(sig, handler, flags);
      raise(sig);
    }
  }
}

static void restore_handlers() {
  for (size_t i = 0; i < signal_count; i++)
    sigaction(taken_signals[i], &back.old_actions[i], nullptr);
}

[[noreturn]] static void on_terminate() {
  terminal_close();
  if (back.old_terminate) back.old_terminate();  // reports the exception, then aborts
  std::abort();
}

static void close_at_exit() { terminal_close(); }

// What the program wrote and nobody read, as UTF-8 text for the shell.
// Control bytes and escape sequences are left out: they would act on the
// terminal the program has just given back.
static void print_unread() {
  const char* text = console_unread_output();
  if (!text || !*text) return;
  const uint8_t* s = (const uint8_t*)text;
  size_t n = strlen(text);
  char buf[1024];
  size_t len = 0;
  char last = '\0';
  for (size_t i = 0; i < n; i++) {
    uint8_t b = s[i];
    uint32_t cp = 0;
    if (b == 0x1B) {
      if (i + 1 < n && s[i + 1] == '[') {
        i += 2;
        while (i < n && !(s[i] >= 0x40 && s[i] <= 0x7E)) i++;
      }
      continue;
    }
    if (b == '\n' || b == '\t') {
      cp = b;
    } else if (b < 0x20 || b == 0x7F) {
      continue;
    } else if (cp932_is_lead(b) && i + 1 < n && cp932_is_trail(s[i + 1])) {
      cp = cp932_pair_to_ucs(b, s[i + 1]);
      if (!cp) cp = 0x3013;
      i++;
    } else {
      cp = cp932_single_to_ucs(b);
      if (!cp) continue;
    }
    if (len + 5 > sizeof buf) {  // room for a character and the final newline
      fwrite(buf, 1, len, stdout);
      len = 0;
    }
    int k = utf8_encode(cp, buf + len);
    len += (size_t)k;
    last = buf[len - 1];
  }
  if (last != '\0' && last != '\n') buf[len++] = '\n';
  fwrite(buf, 1, len, stdout);
  fflush(stdout);
}

// Ctrl+L repaints the screen, as in other terminal programs; it is no key
// of the program's.
static const uint16_t KEY_WORD_CTRL_L = 0x260C;

// How the terminal draws the characters of ambiguous width and its
// line-drawing set, as far as it is known: told by the user, answered by the
// terminal, or not (yet) known.  A terminal that never answers is taken to
// draw them in one cell.
// The frames' lines: the user's choice, else what the terminal shows in one
// cell (box drawing; its line-drawing set; + - |).  Until the answer about
// the line-drawing set comes, a terminal with wide box drawing gets ASCII,
// which cannot break.
frame_lines terminal_frontend::lines_to_draw() {
  bool usable = line_set_usable(&entry);
  switch (frame_chosen) {
    case FRAME_BOX_DRAWING:
      return FRAME_BOX;
    case FRAME_LINE_DRAWING_SET:
      return usable ? FRAME_LINE_SET : FRAME_ASCII;
    case FRAME_PLAIN_ASCII:
      return FRAME_ASCII;
    case FRAME_AS_SHOWN:
      break;
  }
  if (ambiguous_cells != WIDTH_TWO) return FRAME_BOX;
  return usable && line_set_cells == WIDTH_ONE ? FRAME_LINE_SET : FRAME_ASCII;
}

void terminal_frontend::show_widths() {
  render_widths(&screen, ambiguous_cells == WIDTH_TWO, lines_to_draw());
}

// An answer to a width question: the screen is drawn again where it changes
// what the frames show.
void terminal_frontend::take_width_answer(int row, width_known* known) {
  int col = decoder.report_col[row];
  decoder.report_col[row] = 0;
  if (col == 0 || *known != WIDTH_UNKNOWN) return;
  *known = ambiguous_width_answer_is_wide(col) ? WIDTH_TWO : WIDTH_ONE;
  show_widths();
}

// The terminal's sixteen colours, once all have come: the colours are worked
// out again for them.
void terminal_frontend::take_colour_answers() {
  if (palette_taken || !colour_answers_complete(decoder.colours)) return;
  palette_taken = true;
  render_palette(&screen, &decoder.colours.palette);
}

void terminal_frontend::after_input() {
  if (key_decode_remove(&decoder, KEY_WORD_CTRL_L) > 0) render_invalidate(&screen);
  // Until the answers come the screen is drawn with one cell for them; a
  // terminal that draws two gets the whole screen again.
  take_width_answer(WIDTH_PROBE_ROW, &ambiguous_cells);
  take_width_answer(LINE_SET_PROBE_ROW, &line_set_cells);
  if (decoder.device_reply) answers_owed = false;
  take_colour_answers();
  if (decoder.csi_u_reply) {
    decoder.csi_u_reply = false;
    if (!back.csi_u_pushed) {
      write_str(CSI_U_PUSH);
      back.csi_u_pushed = 1;
    }
  }
}

// Reads what the terminal has, waiting at most wait_ms (-1: as long as it
// takes).
read_result terminal_frontend::fill_input(int wait_ms) {
  if (input_just_flushed) {
    input_just_flushed = false;
    if (wait_ms == 0) return READ_NOTHING;
  }
  struct pollfd p = {STDIN_FILENO, POLLIN, 0};
  int ready = poll(&p, 1, wait_ms);
  if (ready == 0 || (ready < 0 && errno == EINTR)) return READ_NOTHING;
  ssize_t n = read(STDIN_FILENO, input, sizeof input);
  if (n > 0) {
    input_pos = 0;
    input_len = (size_t)n;
    return READ_SOME;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return READ_NOTHING;
  return READ_LOST;  // end of file, or an error of a terminal that is gone
}

// One input from the terminal into the decoder, waiting at most wait_ms
// (-1: as long as it takes): the bytes up to the next key, so that keys
// typed ahead wait in the buffer and not in the decoder's short queue.
read_result terminal_frontend::read_input(int wait_ms) {
  if (input_pos == input_len) {
    read_result r = fill_input(wait_ms);
    if (r != READ_SOME) return r;
    key_decode_gap(&decoder, input[0]);
  }
  while (input_pos < input_len && decoder.count == 0) key_decode_byte(&decoder, input[input_pos++]);
  after_input();
  return READ_SOME;
}

// The terminal's size read again after a SIGWINCH.
void terminal_frontend::take_resize() {
  if (!back.resize_asked) return;
  back.resize_asked = 0;
  int cols = 0, rows = 0;
  if (!terminal_size(&cols, &rows)) return;
  screen.cols = cols;
  screen.rows = rows;
  render_resize(&screen, rows, cols);
}

// Too small for the smallest screen, the terminal shows the size message.
bool terminal_frontend::too_small() {
  return screen.cols < SCREEN_MIN_COLS || screen.rows < SCREEN_MIN_ROWS;
}

// The program lays its screen out for the terminal's size, in one frame.
void terminal_frontend::report_size() {
  const screen_grid& g = console_screen();
  if (too_small() || (g.cols == screen.cols && g.rows == screen.rows)) return;
  render_work_begins(&screen);
  console_display_resized(screen.cols, screen.rows);
}

void terminal_frontend::take_repaint() {
  if (!back.repaint_asked) return;
  back.repaint_asked = 0;
  render_invalidate(&screen);
}

// Keys typed while the terminal is too small to show the screen, and shows
// the size message instead, would act on what nobody can see: they are
// dropped.
void terminal_frontend::drop_unseen_keys() {
  take_resize();
  if (!too_small()) return;
  uint16_t w;
  while (key_decode_take(&decoder, &w)) {
  }
  mouse_event e;
  key_decode_take_mouse(&decoder, &e);
}

// What the checks before the terminal is taken saw of it (its modes, its
// size), for the taking that follows them at the start: one look, not two.
static struct {
  bool taken_once;
  bool have_modes, have_size;
  struct termios modes;
  int cols, rows;
  // The output's window size as the check that it is a terminal got it.
  bool have_window;
  struct winsize window;
} first_look;

bool terminal_usable(char* why, size_t size) {
  if (size > 0) why[0] = '\0';
  // A terminal is what has terminal modes; the output, what has a window
  // size (only a terminal answers for one), which the size check then takes.
  first_look.have_modes = !first_look.taken_once && tcgetattr(STDIN_FILENO, &first_look.modes) == 0;
  bool in_terminal = first_look.taken_once ? isatty(STDIN_FILENO) : first_look.have_modes;
  bool out_terminal;
  if (first_look.taken_once) {
    out_terminal = isatty(STDOUT_FILENO);
  } else {
    first_look.have_window = ioctl(STDOUT_FILENO, TIOCGWINSZ, &first_look.window) == 0;
    out_terminal = first_look.have_window;
  }
  if (!in_terminal || !out_terminal) {
    snprintf(why, size, "standard input or output is not a terminal: run ziz in a terminal");
    return false;
  }
  const char* codeset = locale_codeset();
  if (strcmp(codeset, "UTF-8") != 0) {
    snprintf(why, size, "the locale's codeset is %s, not UTF-8: try LANG=C.UTF-8", codeset);
    return false;
  }
  const char* term = getenv("TERM");
  if (!term || !*term) {
    snprintf(why, size,
             "the terminal cannot place the cursor (TERM is not set): set TERM to the "
             "terminal's type, such as xterm-256color");
    return false;
  }
  if (!term_type_known(&frontend.entry, term)) {
    snprintf(why, size,
             "the terminal type %.64s is unknown (no terminfo entry): set TERM to the "
             "terminal's type, such as xterm-256color, or install its entry (Debian: "
             "ncurses-term)",
             term);
    return false;
  }
  if (!term_places_cursor(&frontend.entry, term)) {
    snprintf(why, size,
             "the terminal cannot place the cursor (TERM=%.64s): set TERM to the terminal's "
             "type, such as xterm-256color",
             term);
    return false;
  }
  return true;
}

static int clamp_size(long v) { return v > 255 ? 255 : (int)v; }

bool terminal_size(int* cols, int* rows) {
  struct winsize ws;
  bool known;
  if (!first_look.taken_once && first_look.have_window) {
    // The size the check above read, once.
    ws = first_look.window;
    first_look.have_window = false;
    known = true;
  } else {
    known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0;
  }
  if (known && ws.ws_col > 0 && ws.ws_row > 0) {
    *cols = clamp_size(ws.ws_col);
    *rows = clamp_size(ws.ws_row);
    if (!first_look.taken_once) {
      first_look.have_size = true;
      first_look.cols = *cols;
      first_look.rows = *rows;
    }
    return true;
  }
  const char* c = getenv("COLUMNS");
  const char* r = getenv("LINES");
  long cv = c ? strtol(c, nullptr, 10) : 0;
  long rv = r ? strtol(r, nullptr, 10) : 0;
  if (cv <= 0 || rv <= 0) return false;
  *cols = clamp_size(cv);
  *rows = clamp_size(rv);
  return true;
}

// The terminal's modes for the program: raw input (no line editing, no
// echo, no signal keys, no flow control, CR and LF as they come, 8 bits),
// and output as it is written, LF no CR LF.
static struct termios raw_modes(struct termios t) {
  t.c_iflag &= (tcflag_t) ~(BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= (tcflag_t)~ONLCR;
  t.c_lflag &= (tcflag_t) ~(ISIG | ICANON | ECHO | ECHONL | IEXTEN);
  t.c_cflag = (t.c_cflag & (tcflag_t)~CSIZE) | CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

// ESCDELAY in the environment: how long to wait for the rest of a sequence
// after an ESC, in milliseconds, as terminal programs take it.
static int escape_delay() {
  const char* v = getenv("ESCDELAY");
  if (!v || !*v) return DEFAULT_ESC_DELAY_MS;
  char* end = nullptr;
  long ms = strtol(v, &end, 10);
  return *end == '\0' && ms >= 0 && ms <= 10000 ? (int)ms : DEFAULT_ESC_DELAY_MS;
}

void terminal_frontend::send_capability(string_cap cap) {
  char code[TERM_CODE_OUT];
  size_t n = capability(&entry, cap, code, sizeof code);
  if (n) render_send(&screen, code, n);
}

// The alternate screen, the whole screen to scroll in, normal attributes,
// no insert mode, wrapping at the margin as terminfo says, the keypad keys
// in their application codes: sent with the first frame.
void terminal_frontend::send_take_seq(int rows) {
  send_capability(string_cap::smcup);
  char code[TERM_CODE_OUT];
  size_t n = terminfo_code_with(&entry, string_cap::csr, 0, rows - 1, code, sizeof code);
  if (n) render_send(&screen, code, n);
  send_capability(string_cap::sgr0);
  send_capability(string_cap::rmir);
  if (terminfo_get_flag(&entry, flag_cap::am)) send_capability(string_cap::smam);
  send_capability(string_cap::smkx);
}

// The keys of the entry by name, as the key decoder asks for them.
static const char* key_of_entry(const char* name) {
  return terminfo_string_by_name(&frontend.entry, name);
}

// The questions and the key modes go out with the first frame, and so only
// once a screen is shown.  The answers come among the keys (after_input
// takes them); the frame does not wait for them.  The device attributes
// question goes last: its answer tells that the others have all come.
void terminal_frontend::send_questions(const terminal_settings& settings) {
  char out[(size_t)WIDTH_QUESTION_MAX + (size_t)COLOUR_QUESTIONS_MAX + 128];
  size_t n =
      settings.widths == AMBIGUOUS_ASK ? ambiguous_width_question(&entry, out, sizeof out) : 0;
  // The questions write lines on the screen, one or two cells each.
  if (n) {
    render_forget(&screen, WIDTH_PROBE_ROW - 1, 0, 2);
    render_forget(&screen, LINE_SET_PROBE_ROW - 1, 0, 2);
  }
  memcpy(out + n, MOK_ON, sizeof MOK_ON - 1);
  n += sizeof MOK_ON - 1;
  n += capability(&entry, string_cap::sgr0, out + n, 64);
  memcpy(out + n, CSI_U_QUERY, sizeof CSI_U_QUERY - 1);
  n += sizeof CSI_U_QUERY - 1;
  if (mouse_asked) {
    memcpy(out + n, MOUSE_ON, sizeof MOUSE_ON - 1);
    n += sizeof MOUSE_ON - 1;
  }
  // The terminal's colours, where they decide the readable ones.
  if (render_palette_helps(&screen)) n += colour_questions(out + n, COLOUR_QUESTIONS_MAX);
  memcpy(out + n, DEVICE_QUESTION, sizeof DEVICE_QUESTION - 1);
  n += sizeof DEVICE_QUESTION - 1;
  render_send(&screen, out, n);
}

console_frontend* terminal_frontend::open(const terminal_settings& settings) {
  if (back.taken) return this;
  const char* term = getenv("TERM");
  if (!term || !term_places_cursor(&entry, term)) return nullptr;
  int cols = SCREEN_MIN_COLS, rows = SCREEN_MIN_ROWS;
  if (!first_look.taken_once && first_look.have_modes) {
    back.have_tio = true;
    back.saved_tio = first_look.modes;
  } else {
    back.have_tio = tcgetattr(STDIN_FILENO, &back.saved_tio) == 0;
  }
  if (!back.have_tio) return nullptr;
  if (!first_look.taken_once && first_look.have_size) {
    cols = first_look.cols;
    rows = first_look.rows;
  } else {
    terminal_size(&cols, &rows);
  }
  first_look.taken_once = true;
  back.raw_tio = raw_modes(back.saved_tio);
  back.have_raw_tio = false;
  esc_delay_ms = escape_delay();
  render_init(&screen, &entry, rows, cols, settings.colours);
  mouse_asked = settings.mouse;
  build_restore_seq(&entry, mouse_asked);
  build_retake_seq(&entry, mouse_asked);
  back.repaint_asked = 0;
  back.resize_asked = 0;
  key_decode_reset(&decoder);
  palette_taken = false;
  key_decode_learn(&decoder, key_of_entry);
  input_pos = input_len = 0;
  input_lost = false;
  back.close_asked = 0;
  back.csi_u_pushed = 0;
  back.given_back = 0;
  back.taken = 1;
  install_handlers();
  // The raw modes once the handlers that give them back stand.  What was
  // typed before the program took the terminal goes with the change (the
  // program drops typed-ahead keys at its start): the first look for keys
  // then needs no question to the host.
  back.have_raw_tio = set_modes(TCSAFLUSH, &back.raw_tio) == 0;
  input_just_flushed = back.have_raw_tio;
  back.old_terminate = std::set_terminate(on_terminate);
  if (!back.exit_hook_set) back.exit_hook_set = atexit(close_at_exit) == 0;

  // The alternate screen first, so that the key modes below belong to it.
  // A terminal that does not know the mode request might take it for colours:
  // the attributes are reset behind it.
  send_take_seq(rows);
  frame_chosen = settings.frame;
  ambiguous_cells = settings.widths == AMBIGUOUS_WIDE     ? WIDTH_TWO
                    : settings.widths == AMBIGUOUS_NARROW ? WIDTH_ONE
                                                          : WIDTH_UNKNOWN;
  line_set_cells = WIDTH_UNKNOWN;
  show_widths();
  send_questions(settings);
  answers_owed = true;
  return this;
}

console_frontend* terminal_open(const terminal_settings& settings) {
  return frontend.open(settings);
}

// The terminal as the program found it: normal attributes, the cursor on
// the bottom row, which is cleared, and shown, the main screen, the keypad
// keys in their normal codes.
void terminal_frontend::send_give_back_seq() {
  if (back.csi_u_pushed) render_send(&screen, CSI_U_POP, sizeof CSI_U_POP - 1);
  if (mouse_asked) render_send(&screen, MOUSE_OFF, sizeof MOUSE_OFF - 1);
  render_send(&screen, MOK_RESET, sizeof MOK_RESET - 1);
  render_close(&screen);
  int cols = 80, rows = 24;
  terminal_size(&cols, &rows);
  char code[TERM_CODE_OUT];
  size_t n = terminfo_code_with(&entry, string_cap::cup, rows - 1, 0, code, sizeof code);
  if (n) render_send(&screen, code, n);
  send_capability(string_cap::el);
  send_capability(string_cap::cnorm);
  send_capability(string_cap::rmcup);
  send_capability(string_cap::rmkx);
  render_flush(&screen);
}

// The answers to the questions that have not come yet are read and dropped,
// up to the one that follows them all, so that none lands in the shell; a
// terminal that answers nothing is waited for until ANSWER_WAIT_MS after the
// questions went out.  Keys typed meanwhile were meant for the program.
void terminal_frontend::drain_answers() {
  if (!answers_owed || !render_sent_anything()) return;
  long long until = render_first_sent_ms(&screen) + ANSWER_WAIT_MS;
  while (!decoder.device_reply) {
    if (input_pos == input_len) {
      long long left = until - render_now_ms();
      if (left <= 0 || fill_input((int)left) != READ_SOME) break;
    }
    while (input_pos < input_len && !decoder.device_reply) {
      key_decode_byte(&decoder, input[input_pos++]);
      uint16_t w;
      while (key_decode_take(&decoder, &w)) {
      }
    }
  }
  answers_owed = false;
}

void terminal_close() { frontend.close(); }

void terminal_frontend::close() {
  if (!back.taken) return;
  if (!back.given_back) {
    // What never reached the terminal need not be taken back.
    if (render_sent_anything()) {
      drain_answers();
      send_give_back_seq();
    } else {
      render_drop_pending(&screen);
    }
  }
  back.taken = 0;
  back.csi_u_pushed = 0;
  if (back.have_tio) set_modes(TCSADRAIN, &back.saved_tio);
  restore_handlers();
  std::set_terminate(back.old_terminate);
  print_unread();
}
