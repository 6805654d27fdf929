// The emulator and the pseudo-terminal.
//
// libvterm takes the width of each character from vterm_unicode_width(),
// which this file defines in its place (the test binary links libvterm's
// static library, whose own definition is then left out): the locale's
// widths, and for CJK widths two cells for the East Asian ambiguous
// characters that arrived as UTF-8.  Bytes are played one at a time, so that
// the width asked for is known to belong to the byte just played.

#include "tests/vterm_terminal.h"

#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>

// Runs a program on a pseudo-terminal and plays its output into a libvterm screen that tests can
// read back. start() forks the program, and pump() then carries its bytes to the emulator while
// answers, keys and clicks go back through on_output() and send(). The feeding flag separates
// answers, which may be dropped or held back, from input. Nothing reaches the screen from the
// program unless pump() or wait_end() is called.
extern char** environ;

// Swaps in a UTF-8 locale for this thread only while wcwidth() runs, so the result does not depend
// on the locale the tests run under. Gives -1 for unprintable characters and 0 for combining ones.
int locale_width(uint32_t cp) {
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
  locale_t old = uselocale(utf8);
  int w = wcwidth((wchar_t)cp);
  uselocale(old);
  return w;
}

namespace {

// East Asian Width "A" (Unicode 14).
const uint32_t ambiguous_ranges[][2] = {
    {0x00A1, 0x00A1},   {0x00A4, 0x00A4},   {0x00A7, 0x00A8},     {0x00AA, 0x00AA},
    {0x00AD, 0x00AE},   {0x00B0, 0x00B4},   {0x00B6, 0x00BA},     {0x00BC, 0x00BF},
    {0x00C6, 0x00C6},   {0x00D0, 0x00D0},   {0x00D7, 0x00D8},     {0x00DE, 0x00E1},
    {0x00E6, 0x00E6},   {0x00E8, 0x00EA},   {0x00EC, 0x00ED},     {0x00F0, 0x00F0},
    {0x00F2, 0x00F3},   {0x00F7, 0x00FA},   {0x00FC, 0x00FC},     {0x00FE, 0x00FE},
    {0x0101, 0x0101},   {0x0111, 0x0111},   {0x0113, 0x0113},     {0x011B, 0x011B},
    {0x0126, 0x0127},   {0x012B, 0x012B},   {0x0131, 0x0133},     {0x0138, 0x0138},
    {0x013F, 0x0142},   {0x0144, 0x0144},   {0x0148, 0x014B},     {0x014D, 0x014D},
    {0x0152, 0x0153},   {0x0166, 0x0167},   {0x016B, 0x016B},     {0x01CE, 0x01CE},
    {0x01D0, 0x01D0},   {0x01D2, 0x01D2},   {0x01D4, 0x01D4},     {0x01D6, 0x01D6},
    {0x01D8, 0x01D8},   {0x01DA, 0x01DA},   {0x01DC, 0x01DC},     {0x0251, 0x0251},
    {0x0261, 0x0261},   {0x02C4, 0x02C4},   {0x02C7, 0x02C7},     {0x02C9, 0x02CB},
    {0x02CD, 0x02CD},   {0x02D0, 0x02D0},   {0x02D8, 0x02DB},     {0x02DD, 0x02DD},
    {0x02DF, 0x02DF},   {0x0300, 0x036F},   {0x0391, 0x03A1},     {0x03A3, 0x03A9},
    {0x03B1, 0x03C1},   {0x03C3, 0x03C9},   {0x0401, 0x0401},     {0x0410, 0x044F},
    {0x0451, 0x0451},   {0x2010, 0x2010},   {0x2013, 0x2016},     {0x2018, 0x2019},
    {0x201C, 0x201D},   {0x2020, 0x2022},   {0x2024, 0x2027},     {0x2030, 0x2030},
    {0x2032, 0x2033},   {0x2035, 0x2035},   {0x203B, 0x203B},     {0x203E, 0x203E},
    {0x2074, 0x2074},   {0x207F, 0x207F},   {0x2081, 0x2084},     {0x20AC, 0x20AC},
    {0x2103, 0x2103},   {0x2105, 0x2105},   {0x2109, 0x2109},     {0x2113, 0x2113},
    {0x2116, 0x2116},   {0x2121, 0x2122},   {0x2126, 0x2126},     {0x212B, 0x212B},
    {0x2153, 0x2154},   {0x215B, 0x215E},   {0x2160, 0x216B},     {0x2170, 0x2179},
    {0x2189, 0x2189},   {0x2190, 0x2199},   {0x21B8, 0x21B9},     {0x21D2, 0x21D2},
    {0x21D4, 0x21D4},   {0x21E7, 0x21E7},   {0x2200, 0x2200},     {0x2202, 0x2203},
    {0x2207, 0x2208},   {0x220B, 0x220B},   {0x220F, 0x220F},     {0x2211, 0x2211},
    {0x2215, 0x2215},   {0x221A, 0x221A},   {0x221D, 0x2220},     {0x2223, 0x2223},
    {0x2225, 0x2225},   {0x2227, 0x222C},   {0x222E, 0x222E},     {0x2234, 0x2237},
    {0x223C, 0x223D},   {0x2248, 0x2248},   {0x224C, 0x224C},     {0x2252, 0x2252},
    {0x2260, 0x2261},   {0x2264, 0x2267},   {0x226A, 0x226B},     {0x226E, 0x226F},
    {0x2282, 0x2283},   {0x2286, 0x2287},   {0x2295, 0x2295},     {0x2299, 0x2299},
    {0x22A5, 0x22A5},   {0x22BF, 0x22BF},   {0x2312, 0x2312},     {0x2460, 0x24E9},
    {0x24EB, 0x254B},   {0x2550, 0x2573},   {0x2580, 0x258F},     {0x2592, 0x2595},
    {0x25A0, 0x25A1},   {0x25A3, 0x25A9},   {0x25B2, 0x25B3},     {0x25B6, 0x25B7},
    {0x25BC, 0x25BD},   {0x25C0, 0x25C1},   {0x25C6, 0x25C8},     {0x25CB, 0x25CB},
    {0x25CE, 0x25D1},   {0x25E2, 0x25E5},   {0x25EF, 0x25EF},     {0x2605, 0x2606},
    {0x2609, 0x2609},   {0x260E, 0x260F},   {0x261C, 0x261C},     {0x261E, 0x261E},
    {0x2640, 0x2640},   {0x2642, 0x2642},   {0x2660, 0x2661},     {0x2663, 0x2665},
    {0x2667, 0x266A},   {0x266C, 0x266D},   {0x266F, 0x266F},     {0x269E, 0x269F},
    {0x26BF, 0x26BF},   {0x26C6, 0x26CD},   {0x26CF, 0x26D3},     {0x26D5, 0x26E1},
    {0x26E3, 0x26E3},   {0x26E8, 0x26E9},   {0x26EB, 0x26F1},     {0x26F4, 0x26F4},
    {0x26F6, 0x26F9},   {0x26FB, 0x26FC},   {0x26FE, 0x26FF},     {0x273D, 0x273D},
    {0x2776, 0x277F},   {0x2B56, 0x2B59},   {0x3248, 0x324F},     {0xE000, 0xF8FF},
    {0xFE00, 0xFE0F},   {0xFFFD, 0xFFFD},   {0x1F100, 0x1F10A},   {0x1F110, 0x1F12D},
    {0x1F130, 0x1F169}, {0x1F170, 0x1F18D}, {0x1F18F, 0x1F190},   {0x1F19B, 0x1F1AC},
    {0xE0100, 0xE01EF}, {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD},
};

// Binary search over the half-open span lo to hi, so the table must stay sorted and free of
// overlaps; both ends of a range belong to it. 0x00A5 lies between {A4, A4} and {A7, A8}, so lo
// meets hi and the answer is false.
bool is_ambiguous(uint32_t cp) {
  size_t lo = 0, hi = sizeof ambiguous_ranges / sizeof ambiguous_ranges[0];
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (cp < ambiguous_ranges[mid][0])
      hi = mid;
    else if (cp > ambiguous_ranges[mid][1])
      lo = mid + 1;
    else
      return true;
  }
  return false;
}

// These sit at file scope because vterm_unicode_width() is handed nothing but a code point; pump()
// sets them before it plays bytes.
bool cjk_widths;    // the terminal being played draws ambiguous characters wide
bool cjk_line_set;  // ... and its line-drawing set too
bool single_byte;   // the byte being played is below 80h

}  // namespace

// U+2500 played as UTF-8 (E2 94 80) ends on a byte above 7Fh and takes two cells on a CJK
// terminal. Drawn by a single byte through the line-drawing set, it takes one unless cjk_line_set
// is on.
extern "C" int vterm_unicode_width(uint32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return -1;
  int w = locale_width(cp);
  if (w < 0) w = 1;
  // The test for w == 1 leaves combining marks such as U+0300 at no width, though the table lists
  // them.
  if (cjk_widths && (!single_byte || cjk_line_set) && w == 1 && is_ambiguous(cp)) return 2;
  return w;
}

// The lower bound keeps out NUL, for which wcwidth() also gives 0.
extern "C" int vterm_unicode_is_combining(uint32_t cp) {
  return cp >= 0x300 && locale_width(cp) == 0;
}

// The emulator is given this object's address for its output callback, so the object must stay
// where it was built.
vterm_terminal::vterm_terminal(int r, int c, ambiguous_cells w) : rows(r), cols(c), widths(w) {
  vt = vterm_new(rows, cols);
  vterm_set_utf8(vt, 1);
  vterm_output_set_callback(vt, on_output, this);
  screen = vterm_obtain_screen(vt);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
}

vterm_terminal::~vterm_terminal() {
  // wait_end() sets pid to -1 once it has reaped the program, so a number the system may have
  // handed out again is never killed here.
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (master >= 0) close(master);
  vterm_free(vt);
}

// libvterm sends both its answers to the program's questions and the encoded keys and clicks
// through here. Output that comes while pump() is feeding is an answer; anything else goes out at
// once, even ahead of answers still owed.
void vterm_terminal::on_output(const char* s, size_t len, void* user) {
  vterm_terminal* t = (vterm_terminal*)user;
  if (t->feeding && !t->answers) return;
  if (t->feeding && t->answer_delay_ms > 0) {
    // The clock starts with the first answer in the queue. With a delay of 50 ms, answers made at
    // 0 and 30 ms both leave at about 50.
    if (t->owed.empty()) t->owed_since = std::chrono::steady_clock::now();
    t->owed.append(s, len);
    return;
  }
  t->send(std::string(s, len));
}

void vterm_terminal::send(const std::string& bytes) {
  size_t done = 0;
  while (master >= 0 && done < bytes.size()) {
    ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += (size_t)n;
  }
}

// Matches by prefix: the equals sign pins a whole name, so TERMINFO= stays while TERM= goes, and
// LC_ takes the entire family.
static bool replaced(const char* var) {
  static const char* const names[] = {
      "TERM=", "LANG=", "LC_", "NO_COLOR=", "COLUMNS=", "LINES=", "ESCDELAY="};
  for (const char* n : names)
    if (strncmp(var, n, strlen(n)) == 0) return true;
  return false;
}

// The program gets the inherited environment without the variables replaced() names, plus env.
// args must begin with the program's path, since execve() does not search PATH. Exit code 126
// means dir could not be entered, 127 that the program could not be run.
void vterm_terminal::start(const std::string& dir, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& err_path) {
  std::vector<std::string> vars;
  for (char** e = environ; *e; e++)
    if (!replaced(*e)) vars.push_back(*e);
  vars.insert(vars.end(), env.begin(), env.end());
  // These arrays point into the strings of vars and a, which must not change from here until
  // execve().
  std::vector<char*> envp, argv;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> a(args);
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);

  struct winsize ws {};
  ws.ws_row = (unsigned short)rows;
  ws.ws_col = (unsigned short)cols;
  fflush(stdout);
  fflush(stderr);
  pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    // With a path given, error text goes to that file and stays off the screen under test; if it
    // cannot be opened, stderr remains on the terminal.
    if (!err_path.empty()) {
      int fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) dup2(fd, 2);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
}

void vterm_terminal::send_due_answers() {
  if (owed.empty() ||
      std::chrono::steady_clock::now() - owed_since < std::chrono::milliseconds(answer_delay_ms))
    return;
  std::string due;
  // Emptying the queue first lets the next answer start a new delay.
  due.swap(owed);
  send(due);
}

// Time is checked only when nothing is readable, so output already waiting is played even after ms
// has run out; pump(0) therefore drains what is there.
void vterm_terminal::pump(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (master >= 0) {
    send_due_answers();
    int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                   end - std::chrono::steady_clock::now())
                   .count();
    struct pollfd p = {master, POLLIN, 0};
    if (!owed.empty() && left > 5) left = 5;  // answers fall due meanwhile
    // A negative timeout would make poll() wait without end, so a passed deadline becomes 0.
    int n = poll(&p, 1, left > 0 ? left : 0);
    // The 5 ms slice ended, or rounding down to whole milliseconds woke it early: go round again
    // until the deadline.
    if (n == 0 && std::chrono::steady_clock::now() < end) continue;
    if (n <= 0) return;
    char buf[4096];
    ssize_t got = read(master, buf, sizeof buf);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return;  // the program has closed the terminal
    written.append(buf, (size_t)got);
    cjk_widths = widths != ambiguous_cells::one;
    cjk_line_set = widths == ambiguous_cells::two_lines_too;
    feeding = true;
    for (ssize_t i = 0; i < got; i++) {
      // Must be set before the byte is played, because libvterm asks for the width from inside
      // vterm_input_write().
      single_byte = (uint8_t)buf[i] < 0x80;
      vterm_input_write(vt, buf + i, 1);
      answer_colour_question((uint8_t)buf[i]);
    }
    feeding = false;
  }
}

// Follows the program's output through OSC strings (ESC ] ... ESC \\ or
// BEL) and answers the colour questions among them.
void vterm_terminal::answer_colour_question(uint8_t b) {
  if (!palette) return;
  // Outside a string, osc holds just the last byte, enough to recognise ESC followed by ] even
  // when two reads split them.
  if (!in_osc) {
    if (b == ']' && !osc.empty() && osc.back() == '\033') {
      in_osc = true;
      osc.clear();
      return;
    }
    osc.assign(1, (char)b);
    return;
  }
  if (b != 0x07 && !(b == '\\' && !osc.empty() && osc.back() == '\033')) {
    osc += (char)b;
    return;
  }
  in_osc = false;
  // The ESC of the closing pair was already gathered: "11;?" plus ESC becomes "11;?" again. A BEL
  // was never added.
  if (b == '\\') osc.pop_back();
  // Each 8-bit channel is written twice to make four hex digits: 0x12AB00 gives
  // rgb:1212/abab/0000.
  auto rgb = [](uint32_t c) {
    char text[32];
    snprintf(text, sizeof text, "rgb:%02x%02x/%02x%02x/%02x%02x", c >> 16 & 0xFF, c >> 16 & 0xFF,
             c >> 8 & 0xFF, c >> 8 & 0xFF, c & 0xFF, c & 0xFF);
    return std::string(text);
  };
  std::string answer;
  int index = -1;
  if (osc == "10;?") answer = "10;" + rgb(palette_text);
  if (osc == "11;?") answer = "11;" + rgb(palette_paper);
  // sscanf() returns 1 as soon as the number is read, whatever follows it. Comparing the whole
  // text rejects "4;7;rgb:..." (setting a colour) and "4;07;?".
  if (sscanf(osc.c_str(), "4;%d;?", &index) == 1 && index >= 0 && index < 16 &&
      osc == "4;" + std::to_string(index) + ";?")
    answer = "4;" + std::to_string(index) + ";" + rgb(palette->ansi[index]);
  osc.clear();
  if (answer.empty()) return;
  std::string reply = "\033]" + answer + "\033\\";
  // Shares the queue with on_output(), so delayed answers of both kinds leave in the order they
  // were made.
  if (answer_delay_ms > 0) {
    if (owed.empty()) owed_since = std::chrono::steady_clock::now();
    owed += reply;
  } else {
    send(reply);
  }
}

// Changes the screen behind the program's back: the bytes are neither added to written nor
// searched for colour questions.
void vterm_terminal::scribble(const std::string& bytes) {
  vterm_input_write(vt, bytes.data(), bytes.size());
}

// libvterm encodes the key according to the modes the program has set and hands the bytes to
// on_output().
void vterm_terminal::key(VTermKey k) { vterm_keyboard_key(vt, k, VTERM_MOD_NONE); }

void vterm_terminal::type(uint32_t ch) { vterm_keyboard_unichar(vt, ch, VTERM_MOD_NONE); }

void vterm_terminal::click(int row, int col) {
  // A button event carries no position of its own; libvterm reports it where the mouse last moved.
  vterm_mouse_move(vt, row, col, VTERM_MOD_NONE);
  vterm_mouse_button(vt, 1, true, VTERM_MOD_NONE);
  vterm_mouse_button(vt, 1, false, VTERM_MOD_NONE);
}

void vterm_terminal::resize(int r, int c) {
  rows = r;
  cols = c;
  vterm_set_size(vt, r, c);
  struct winsize ws {};
  ws.ws_row = (unsigned short)r;
  ws.ws_col = (unsigned short)c;
  // The kernel signals SIGWINCH to the program on a change of size; the emulator already has the
  // new size by then.
  ioctl(master, TIOCSWINSZ, &ws);
}

// Gives the exit code, or -1 if a signal ended the program or time ran out. After a timeout pid is
// kept, so it can be called again; once the program is reaped, further calls return the stored
// status.
int vterm_terminal::wait_end(int ms) {
  if (pid <= 0) return status;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    // Output must be read while waiting, or a program blocked on a full terminal would never end.
    pump(10);
    int ws = 0;
    pid_t r = waitpid(pid, &ws, WNOHANG);
    if (r == pid) {
      pid = -1;
      status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
      // Plays what the program wrote just before it ended.
      pump(0);
      return status;
    }
    if (std::chrono::steady_clock::now() >= end) return -1;
  }
}

VTermScreenCell vterm_terminal::cell(int row, int col) const {
  VTermScreenCell c;
  // If libvterm fills nothing in, the cell stays zero, which row_text() shows as a space.
  memset(&c, 0, sizeof c);
  VTermPos pos = {row, col};
  vterm_screen_get_cell(screen, pos, &c);
  return c;
}

VTermPos vterm_terminal::cursor() const {
  VTermPos pos = {0, 0};
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
  return pos;
}

// Gives the row as UTF-8, trailing blanks included. A wide character appears once and combining
// marks are left out, so an offset in the text is not a column.
std::string vterm_terminal::row_text(int row) const {
  std::string out;
  for (int x = 0; x < cols; x++) {
    VTermScreenCell c = cell(row, x);
    uint32_t cp = c.chars[0];
    if (cp == (uint32_t)-1) continue;  // the right half of a wide character
    if (cp == 0) cp = ' ';
    char b[8];
    mbstate_t st{};
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
    // wcrtomb() encodes by the thread's locale, hence the same swap as in locale_width().
    locale_t old = uselocale(utf8);
    size_t n = wcrtomb(b, (wchar_t)cp, &st);
    uselocale(old);
    if (n != (size_t)-1) out.append(b, n);
  }
  return out;
}
