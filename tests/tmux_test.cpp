// The real program on a real terminal: a private tmux server runs it in an
// 80 x 25 pane, and the pane's text, colours and modes are read back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness.h"
#include "tests/xterm_palette.h"

#ifndef ZIZ_BINARY
#error "ZIZ_BINARY names the program under test"
#endif

namespace fs = std::filesystem;

namespace {

std::string trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

bool tmux_present() { return system("command -v tmux >/dev/null 2>&1") == 0; }

// The columns of a captured line: each glyph at the column the terminal put
// it in, an empty string in the second column of a wide one.
std::vector<std::string> columns(const std::string& line) {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
  locale_t old = uselocale(utf8);
  std::vector<std::string> cols;
  mbstate_t st{};
  for (size_t i = 0; i < line.size();) {
    wchar_t wc;
    size_t n = mbrtowc(&wc, line.data() + i, line.size() - i, &st);
    if (n == 0 || n > line.size() - i) {
      st = mbstate_t{};
      n = 1;
      wc = L'?';
    }
    cols.push_back(line.substr(i, n));
    if (wcwidth(wc) == 2) cols.push_back("");
    i += n;
  }
  uselocale(old);
  freelocale(utf8);
  return cols;
}

std::string text_at(const std::string& line, size_t col, size_t n) {
  std::vector<std::string> c = columns(line);
  std::string s;
  for (size_t i = col; i < col + n && i < c.size(); i++) s += c[i];
  return s;
}

// A tmux server of its own, with a start folder holding ZIZ.CFG and DATA/.
struct tmux_run {
  std::string dir;
  std::string tmux;
  std::string target = "ziz";

  tmux_run() {
    static int serial;
    char tmpl[] = "/tmp/ziz-tmux-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
    dir = tmpl;
    tmux = "LC_ALL=C.UTF-8 tmux -L ziz-test-" + std::to_string(getpid()) + "-" +
           std::to_string(serial++) + " -f /dev/null";
    std::ofstream(dir + "/ZIZ.CFG", std::ios::binary) << "C:\\ZO_DUV\r\nDATA\r\nC:\\DATA\\\r\n";
    fs::create_directory(dir + "/DATA");
  }

  ~tmux_run() {
    // A program that did not end (a failed test) is not left behind.
    if (fs::exists(dir + "/pid") && !fs::exists(dir + "/status") && pid() > 0) kill(pid(), SIGKILL);
    run(tmux + " kill-server 2>/dev/null");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Starts the program through a shell script that notes the terminal modes
  // before and after it, its process id and its exit status.  It runs in
  // the foreground, where a shell leaves SIGINT and SIGQUIT as they are.
  void start(const std::string& env = "", const std::string& shell_setup = "",
             const std::string& options = "") {
    start_command(shell_setup + "\nsh -c 'echo $$ > pid; exec \"$0\" \"$@\"' env " + env +
                  " " ZIZ_BINARY " --drive C='" + dir + "' " + options);
  }

  // The same for a command line of the test's own, which notes its pid.
  void start_command(const std::string& command) {
    std::ofstream(dir + "/run.sh") << "cd '" << dir << "' || exit 1\n"
                                   << "stty -g > before\n"
                                   << command << "\n"
                                   << "echo $? > status.tmp && mv status.tmp status\n"
                                   << "stty -g > after.tmp && mv after.tmp after\n"
                                   // A title after all the program wrote: once tmux
                                   // shows it, it has drawn everything before it.
                                   << "printf '\\033]2;ziz-test-ended\\033\\\\'\n"
                                   << "exec sleep 60\n";  // the pane stays as the program left it
    run(tmux + " new-session -d -s " + target + " -x 80 -y 25 'sh " + dir + "/run.sh'");
  }

  std::string capture(const char* flags = "-p") {
    return run(tmux + " capture-pane " + flags + " -t " + target);
  }

  std::string line(int row, const char* flags = "-p") {
    std::istringstream in(capture(flags));
    std::string l;
    for (int i = 0; i <= row && std::getline(in, l); i++) {
    }
    return l;
  }

  std::string pane_format(const std::string& fmt) {
    return trim(run(tmux + " display-message -p -t " + target + " '" + fmt + "'"));
  }

  // One key at a time, as typed: keys that arrive together are typed ahead,
  // and the command loop drops what follows its first key.
  void resize(int cols, int rows) {
    run(tmux + " resize-window -t " + target + " -x " + std::to_string(cols) + " -y " +
        std::to_string(rows));
  }

  void keys(const std::vector<std::string>& each) {
    for (const std::string& k : each) {
      run(tmux + " send-keys -t " + target + " " + k);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
  }

  template <class Pred>
  bool wait_for(Pred pred, int ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pred();
  }

  bool frame_shown(int ms = 10000) {
    return wait_for([&] { return line(0).find("Vantro") != std::string::npos; }, ms);
  }

  bool ended(int ms = 10000) {
    return wait_for(
        [&] {
          return fs::exists(dir + "/status") && fs::exists(dir + "/after") &&
                 pane_format("#{pane_title}") == "ziz-test-ended";
        },
        ms);
  }

  std::string status() { return trim(slurp(dir + "/status")); }
  int pid() { return atoi(slurp(dir + "/pid").c_str()); }

  // The terminal as the shell had it: modes, main screen, visible cursor.
  void expect_given_back() {
    EXPECT_EQ(slurp(dir + "/before"), slurp(dir + "/after")) << "tty modes";
    EXPECT_EQ(pane_format("#{alternate_on}"), "0") << "alternate screen left";
    EXPECT_EQ(pane_format("#{cursor_flag}"), "1") << "cursor shown";
    EXPECT_EQ(pane_format("#{keypad_flag}#{keypad_cursor_flag}"), "00") << "keypad modes";
    std::string screen = capture();
    EXPECT_EQ(screen.find("┌"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Vantro"), std::string::npos) << screen;
  }
};

#define SKIP_WITHOUT_TMUX() \
  if (!tmux_present()) GTEST_SKIP() << "tmux is not installed"

TEST(Tmux, FrameOnTheTerminalThenQuit) {
  SKIP_WITHOUT_TMUX();
  tmux_run t;
  t.start();
  ASSERT_TRUE(t.frame_shown()) << t.capture();

  std::string top = t.line(0);
  EXPECT_EQ(text_at(top, 0, 1), "┌") << top;
  // ★ is drawn one column wide here: a blank keeps "Vantro/v " in its cells.
  EXPECT_EQ(text_at(top, 4, 14), " KZ★ Vantro/v ") << top;
  EXPECT_EQ(text_at(top, 65, 13), " <ver 0.01d> ") << top;
  EXPECT_EQ(text_at(top, 79, 1), "┐") << top;
  EXPECT_EQ(text_at(t.line(1), 1, 6), "ｾﾚｸﾀ :") << t.line(1);

  // The colours are the PC's, never the terminal's defaults, where they
  // read: 13h is cyan on blue, the blue of the cube, which no palette
  // changes.  The title's 91h, blue on a bright blue (bit 7), and its
  // star's 98h, dark grey on it, take a darker blue and grey.
  std::string coloured = t.line(0, "-p -e");
  EXPECT_NE(coloured.find("\033[36m\033[48;5;19m"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\033[38;5;18m\033[48;5;63m KZ\033[38;5;235m★"), std::string::npos)
      << coloured;
  EXPECT_EQ(t.pane_format("#{cursor_flag}"), "0") << "cursor hidden while the frame is up";

  t.keys({"q"});
  ASSERT_TRUE(t.ended()) << t.capture();
  EXPECT_EQ(t.status(), "0");
  t.expect_given_back();
}

// --colours=pc: the PC's palette as the sixteen colours hold it, the title
// blue on bright blue and its star dark grey.
TEST(Tmux, PcColoursOnAsk) {
  SKIP_WITHOUT_TMUX();
  tmux_run t;
  t.start("", "", "--colours=pc");
  ASSERT_TRUE(t.frame_shown()) << t.capture();
  std::string coloured = t.line(0, "-p -e");
  EXPECT_NE(coloured.find("\033[34m\033[104m KZ\033[90m★"), std::string::npos) << coloured;
  EXPECT_EQ(coloured.find("38;5;"), std::string::npos) << coloured;
  t.keys({"q"});
  ASSERT_TRUE(t.ended()) << t.capture();
}

// The colours of each cell of a pane captured with its SGR codes (tmux's
// capture-pane -e): colour indices, -1 for the terminal's own; the glyph
// as UTF-8.
struct sgr_cell {
  std::string glyph;
  int fg, bg;
};

std::vector<std::vector<sgr_cell>> cells_of(const std::string& captured) {
  std::vector<std::vector<sgr_cell>> rows(1);
  int fg = -1, bg = -1;
  for (size_t i = 0; i < captured.size();) {
    unsigned char c = (unsigned char)captured[i];
    if (c == '\n') {
      rows.emplace_back();
      i++;
      continue;
    }
    if (c == 0x1B && i + 1 < captured.size() && captured[i + 1] == '[') {
      size_t end = captured.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      if (end == std::string::npos) break;
      if (captured[end] == 'm') {
        std::vector<int> p;
        std::istringstream in(captured.substr(i + 2, end - i - 2));
        std::string n;
        while (std::getline(in, n, ';')) p.push_back(n.empty() ? 0 : std::stoi(n));
        if (p.empty()) p.push_back(0);
        for (size_t k = 0; k < p.size(); k++) {
          int v = p[k];
          if (v == 0) fg = bg = -1;
          if (v >= 30 && v <= 37) fg = v - 30;
          if (v >= 90 && v <= 97) fg = v - 90 + 8;
          if (v >= 40 && v <= 47) bg = v - 40;
          if (v >= 100 && v <= 107) bg = v - 100 + 8;
          if (v == 39) fg = -1;
          if (v == 49) bg = -1;
          if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
            (v == 38 ? fg : bg) = p[k + 2];
            k += 2;
          }
        }
      }
      i = end + 1;
      continue;
    }
    size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    rows.back().push_back({captured.substr(i, len), fg, bg});
    i += len;
  }
  return rows;
}

// What tmux shows, on its own SGR, read in each of the six palettes: no
// palette is told (tmux answers no colour question), and every text reads
// at 3:1 in each, with 16 and 256 colours, on the panes and in a menu; the
// cursor rows stand out from their panes at 1.8:1.
TEST(Tmux, EveryCellReadsInEachPalette) {
  SKIP_WITHOUT_TMUX();
  for (const char* term : {"TERM=screen-16color", "TERM=tmux-256color"}) {
    tmux_run t;
    std::ofstream(t.dir + "/DATA/PLAN.RUD", std::ios::binary)
        << std::string(40, '\x01') << "plan\r\nnote\r\n";
    std::ofstream(t.dir + "/DATA/SITE.RUD", std::ios::binary)
        << std::string(40, '\x01') << "site\r\n\r\n";
    std::ofstream(t.dir + "/ROZERE.DAT", std::ios::binary)
        << "#0% one\r\necho 1\r\n#1% two\r\necho 2\r\n#2!app\r\necho 3\r\n##\r\n";
    t.start(term);
    ASSERT_TRUE(t.frame_shown()) << t.capture();
    std::vector<std::vector<std::vector<sgr_cell>>> screens;
    screens.push_back(cells_of(t.capture("-p -e")));
    t.keys({"M"});
    ASSERT_TRUE(t.wait_for([&] {
      return t.capture().find("アプリケーションの起動") != std::string::npos;
    })) << t.capture();
    screens.push_back(cells_of(t.capture("-p -e")));
    for (const terminal_palette& p : terminal_palettes)
      for (size_t k = 0; k < screens.size(); k++) {
        std::string where = std::string(term) + " in " + p.name + (k ? ", the menu" : "");
        const auto& rows = screens[k];
        int texts = 0;
        for (size_t y = 0; y < rows.size(); y++)
          for (size_t x = 0; x < rows[y].size(); x++) {
            const sgr_cell& c = rows[y][x];
            if (c.glyph == " ") continue;
            ASSERT_TRUE(c.fg >= 0 && c.bg >= 0) << where << ": row " << y << " col " << x;
            texts++;
            double r = contrast_ratio(palette_colour(p, c.fg), palette_colour(p, c.bg));
            EXPECT_GE(r, 3.0) << where << ": '" << c.glyph << "' at row " << y << " col " << x
                              << " in " << c.fg << " on " << c.bg << " reads at " << r << ":1";
          }
        EXPECT_GT(texts, 300) << where;
      }
    // The cursor rows against their panes: the files' first row, and the
    // menu's chosen entry against the one below.
    auto bar = [&](const std::vector<std::vector<sgr_cell>>& rows, int y1, int y2, int x) {
      return std::make_pair(rows[y1][x].bg, rows[y2][x].bg);
    };
    for (const terminal_palette& p : terminal_palettes) {
      auto files = bar(screens[0], 3, 4, 60);
      EXPECT_GE(contrast_ratio(palette_colour(p, files.first), palette_colour(p, files.second)),
                1.8)
          << term << " in " << p.name << ": the file pane's cursor row";
    }
    t.keys({"Escape"});
    t.keys({"q"});
    ASSERT_TRUE(t.ended()) << t.capture();
  }
}

// The bytes of the writes to standard output, in order, from a log of
// `strace -e trace=write -xx -s N`.
std::vector<std::string> writes_to_stdout(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(slurp(log));
  std::string line;
  while (std::getline(in, line)) {
    size_t call = line.find("write(1, \"");
    if (call == std::string::npos) continue;
    std::string bytes;
    for (size_t i = call + 10; i + 3 < line.size() && line[i] == '\\' && line[i + 1] == 'x'; i += 4)
      bytes += (char)std::stoi(line.substr(i + 2, 2), nullptr, 16);
    out.push_back(bytes);
  }
  return out;
}

// The codes that take the terminal, its questions and the whole first frame
// leave in one write: no terminal shows half a frame, and a start over a
// slow line waits for one round trip.
TEST(Tmux, TheFirstFrameLeavesInOneWrite) {
  SKIP_WITHOUT_TMUX();
  ASSERT_EQ(system("command -v strace >/dev/null 2>&1"), 0) << "strace is not installed";
  tmux_run t;
  std::string log = t.dir + ".writes";
  t.start("strace -f -qq --seccomp-bpf -e trace=write -e signal=none -xx -s 100000 -o " + log);
  ASSERT_TRUE(t.frame_shown()) << t.capture();
  t.keys({"q"});
  ASSERT_TRUE(t.ended()) << t.capture();
  std::vector<std::string> writes = writes_to_stdout(log);
  fs::remove(log);
  ASSERT_GE(writes.size(), 2u);
  const std::string& first = writes[0];
  EXPECT_EQ(first.find("\033[?1049h"), 0u) << "the alternate screen first";
  EXPECT_NE(first.find("\033[6n"), std::string::npos) << "the width question";
  // The frame to its last cell, the bottom-right corner.
  EXPECT_NE(first.find("┘"), std::string::npos) << first.size() << " bytes";
  EXPECT_NE(writes.back().find("\033[?1049l"), std::string::npos) << "given back at the end";
}

// A terminal made smaller than the smallest screen (80 x 24) shows the size
// message in place of a clipped frame, and keys typed meanwhile are dropped,
// since nobody can see what they would do.  Large enough again, it shows the
// screen whole.
TEST(Tmux, ShrunkTerminalShowsTheSizeMessageThenTheScreen) {
  SKIP_WITHOUT_TMUX();
  tmux_run t;
  t.start();
  ASSERT_TRUE(t.frame_shown()) << t.capture();
  std::string before = t.capture();
  const struct { int cols, rows; } sizes[] = {{60, 15}, {80, 23}, {79, 25}};
  for (const auto& z : sizes) {
    t.resize(z.cols, z.rows);
    std::string message = "ziz needs a terminal of at least 80 columns and 24 rows (this one is " +
                          std::to_string(z.cols) + " x " + std::to_string(z.rows) + ").";
    auto shown = [&] {
      std::string screen = t.capture();
      std::replace(screen.begin(), screen.end(), '\n', ' ');
      return screen.find(message) != std::string::npos && screen.find("┌") == std::string::npos;
    };
    EXPECT_TRUE(t.wait_for(shown)) << message << "\n" << t.capture();
    t.keys({"Down"});
  }
  t.resize(80, 25);
  EXPECT_TRUE(t.wait_for([&] { return t.capture() == before; })) << "after:\n"
                                                                 << t.capture() << "\nbefore:\n"
                                                                 << before;
  t.keys({"q"});
  ASSERT_TRUE(t.ended()) << t.capture();
}

// A terminal made larger or smaller gets the screen laid out for its size:
// the frame to its edges, the bottom border on its second last row; from 25
// rows down to 24, too, as a start at 24 rows has it.
TEST(Tmux, ResizedTerminalShowsTheLayoutOfItsSize) {
  SKIP_WITHOUT_TMUX();
  tmux_run t;
  for (int i = 1; i <= 30; i++) {
    char name[32];
    snprintf(name, sizeof name, "/DATA/D%02d.RUD", i);
    std::ofstream(t.dir + name, std::ios::binary) << std::string(40, '\0') << "\r\n\r\n";
  }
  t.start();
  ASSERT_TRUE(t.frame_shown()) << t.capture();
  const struct { int cols, rows; } sizes[] = {{80, 24}, {100, 30}, {90, 26}};
  for (const auto& z : sizes) {
    t.resize(z.cols, z.rows);
    std::string what = std::to_string(z.cols) + " x " + std::to_string(z.rows);
    auto laid_out = [&] {
      std::string bottom = t.line(z.rows - 2), top = t.line(0);
      std::vector<std::string> b = columns(bottom), c = columns(top);
      return b.size() == (size_t)z.cols && b[0] == "└" && b[(size_t)z.cols - 1] == "┘" &&
             b[40] == "┴" && c.size() == (size_t)z.cols && c[(size_t)z.cols - 1] == "┐" &&
             text_at(top, (size_t)z.cols - 15, 13) == " <ver 0.01d> " &&
             text_at(t.line(z.rows - 3), 41, 1) == "D";  // a drawing on the last pane row
    };
    EXPECT_TRUE(t.wait_for(laid_out)) << what << "\n" << t.capture();
  }
  t.keys({"q"});
  ASSERT_TRUE(t.ended()) << t.capture();
}

// TERM=screen has 8 colours: bit 7 cannot be a bright background, so it is
// a lighter paper, cyan for the bright blue: the title's blue on bright blue
// must not turn into blue on blue.
TEST(Tmux, EightColourTerminalKeepsBit7Visible) {
  SKIP_WITHOUT_TMUX();
  tmux_run t;
  t.start("TERM=screen");
  ASSERT_TRUE(t.frame_shown()) << t.capture();
  std::string coloured = t.line(0, "-p -e");
  EXPECT_NE(coloured.find("\033[34m\033[46m KZ"), std::string::npos) << coloured;
  EXPECT_EQ(coloured.find("104m"), std::string::npos) << "no bright background" << coloured;
  t.keys({"q"});
  ASSERT_TRUE(t.ended()) << t.capture();
}

// A message that ended the program is printed in the shell once the
// terminal is given back.
TEST(Tmux, MessageThatEndedTheProgramStaysReadable) {
  SKIP_WITHOUT_TMUX();
  tmux_run t;
  fs::remove(t.dir + "/ZIZ.CFG");
  t.start();
  ASSERT_TRUE(t.ended()) << t.capture();
  EXPECT_EQ(t.status(), "0");
  EXPECT_EQ(t.line(0), "ziz.cfgの読み込みに失敗しました。") << t.capture();
  t.expect_given_back();
}

// With SIGHUP ignored (nohup), a terminal that goes away ends the program as
// Escape would, instead of leaving it to read nothing forever.
TEST(Tmux, LostTerminalEndsLikeEscape) {
  SKIP_WITHOUT_TMUX();
  tmux_run t;
  t.start("", "trap '' HUP");
  ASSERT_TRUE(t.frame_shown()) << t.capture();
  run(t.tmux + " kill-pane -t " + t.target);
  ASSERT_TRUE(t.wait_for([&] { return fs::exists(t.dir + "/status"); }));
  EXPECT_EQ(t.status(), "0");
}

// Every way to end by a key, and keys that must not end or stop the program
// on the way: Ctrl+C, Ctrl+Z and Ctrl+S are keys in raw mode.
TEST(Tmux, QuitKeysArriveThroughTheTerminal) {
  SKIP_WITHOUT_TMUX();
  struct quit_case {
    const char* what;
    std::vector<std::string> keys;
  };
  const quit_case cases[] = {
      {"q after Ctrl+C, Ctrl+Z, Ctrl+S", {"C-c", "C-z", "C-s", "q"}},
      {"a lone Escape, told from a sequence by the delay", {"Escape"}},
      {"Escape as a CSI-u report (CSI 27 u)", {"-H 1b 5b 32 37 75"}},
      {"Q as a modifyOtherKeys report (CSI 27;2;81~)", {"-H 1b 5b 32 37 3b 32 3b 38 31 7e"}},
  };
  for (const quit_case& c : cases) {
    tmux_run t;
    t.start();
    ASSERT_TRUE(t.frame_shown()) << c.what << "\n" << t.capture();
    t.keys(c.keys);
    ASSERT_TRUE(t.ended()) << c.what << "\n" << t.capture();
    EXPECT_EQ(t.status(), "0") << c.what;
    t.expect_given_back();
  }
}

// A signal that ends the program still gives the terminal back.  SIGTERM,
// SIGHUP and SIGQUIT end it as Escape does, with status 0; a crash signal goes on to
// its earlier handler: the default action, or the sanitizer's report, which
// ends with status 1.
TEST(Tmux, SignalsGiveTheTerminalBack) {
  SKIP_WITHOUT_TMUX();
  struct signal_case {
    int sig;
    std::vector<std::string> statuses;
  };
  const signal_case cases[] = {
      {SIGTERM, {"0"}},
      {SIGHUP, {"0"}},
      {SIGQUIT, {"0"}},
      {SIGSEGV, {"139", "1"}},
  };
  for (const signal_case& c : cases) {
    tmux_run t;
    t.start();
    ASSERT_TRUE(t.frame_shown()) << t.capture();
    ASSERT_GT(t.pid(), 0);
    kill(t.pid(), c.sig);
    ASSERT_TRUE(t.ended()) << c.sig << "\n" << t.capture();
    std::string status = t.status();
    EXPECT_NE(std::find(c.statuses.begin(), c.statuses.end(), status), c.statuses.end())
        << "signal " << c.sig << " gave status " << status;
    t.expect_given_back();
  }
}

// SIGTERM, SIGHUP and SIGQUIT after a change to the index list: the program ends as
// Escape ends it and writes the index file, also from inside an input window
// (where Escape is a byte it would keep) and from the help pages.
TEST(Tmux, EndSignalsWriteTheChangedIndexFile) {
  SKIP_WITHOUT_TMUX();
  struct open_case {
    const char* what;
    std::vector<std::string> keys;
    const char* shown;  // what the screen shows before the signal
  };
  const open_case opens[] = {
      {"the panes", {}, "Vantro"},
      {"an input window (X)", {"x", "A"}, "検索ファイル名の入力"},
      {"the help (End)", {"End"}, "コマンドの解説"},
  };
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
    for (const open_case& c : opens) {
      tmux_run t;
      fs::create_directory(t.dir + "/ZO_DUV");
      std::ofstream(t.dir + "/ZO_DUV/ZE_RADA0.000", std::ios::binary)
          << "C:\\DATA\\A\r\nC:\\DATA\\B\r\n";
      t.start();
      ASSERT_TRUE(t.frame_shown()) << t.capture();
      t.keys({"Left", "DC"});
      // The entry is on the stack before anything else is asked.
      ASSERT_TRUE(t.wait_for([&] { return t.capture().find("C:\\DATA\\A") == std::string::npos; }))
          << c.what << "\n"
          << t.capture();
      t.keys(c.keys);
      ASSERT_TRUE(t.wait_for([&] { return t.capture().find(c.shown) != std::string::npos; }))
          << c.what << "\n"
          << t.capture();
      kill(t.pid(), sig);
      ASSERT_TRUE(t.ended()) << c.what << " " << sig << "\n" << t.capture();
      EXPECT_EQ(t.status(), "0") << c.what << " " << sig;
      EXPECT_EQ(slurp(t.dir + "/ZO_DUV/ZE_RADA0.000"), "C:\\DATA\\B\r\n") << c.what << " " << sig;
      t.expect_given_back();
    }
  }
}

// A kill -9 at any moment of the index file's rewrite leaves it old and whole
// or new and whole: the new file takes the old one's place only when done.
TEST(Tmux, KillDuringTheIndexRewriteLeavesOldOrNew) {
  SKIP_WITHOUT_TMUX();
  std::string old_index, new_index;
  for (int i = 1; i <= 999; i++) {
    std::string entry = "C:\\DATA\\" + std::to_string(i) + std::string(240, 'X');
    old_index += entry + "\r\n";
    if (i > 1) new_index += entry + "\r\n";
  }
  std::mt19937 random(std::random_device{}());
  int mid_write = 0;
  for (int round = 0; round < 8; round++) {
    int delay_ms = std::uniform_int_distribution<int>(0, 40)(random);
    tmux_run t;
    fs::create_directory(t.dir + "/ZO_DUV");
    std::ofstream(t.dir + "/ZO_DUV/ZE_RADA0.000", std::ios::binary) << old_index;
    t.start();
    ASSERT_TRUE(t.frame_shown()) << t.capture();
    t.keys({"Left", "DC"});
    run(t.tmux + " send-keys -t " + t.target + " q");
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    kill(t.pid(), SIGKILL);
    ASSERT_TRUE(t.wait_for([&] { return fs::exists(t.dir + "/status"); }));
    std::string now = slurp(t.dir + "/ZO_DUV/ZE_RADA0.000");
    EXPECT_TRUE(now == old_index || now == new_index)
        << "killed " << delay_ms << " ms after q: " << now.size() << " bytes";
    if (fs::exists(t.dir + "/ZO_DUV/ZE_RADA0.$$$")) mid_write++;
  }
  RecordProperty("kills_during_the_write", mid_write);
}

// An index too large for the file size limit (ulimit -f): the rewrite
// fails as on a full disk, the old file stays whole with no temporary file
// left, and the program ends normally instead of being killed by SIGXFSZ.
TEST(Tmux, FileSizeLimitFailsTheRewriteCleanly) {
  SKIP_WITHOUT_TMUX();
  std::string old_index;
  for (int i = 1; i <= 400; i++)
    old_index += "C:\\DATA\\" + std::to_string(i) + std::string(200, 'X') + "\r\n";
  tmux_run t;
  fs::create_directory(t.dir + "/ZO_DUV");
  std::ofstream(t.dir + "/ZO_DUV/ZE_RADA0.000", std::ios::binary) << old_index;
  t.start("", "ulimit -f 40");  // 20 kB: blocks of 512 bytes
  ASSERT_TRUE(t.frame_shown()) << t.capture();
  t.keys({"Left", "DC", "q"});
  ASSERT_TRUE(t.ended()) << t.capture();
  EXPECT_EQ(t.status(), "0");
  EXPECT_EQ(slurp(t.dir + "/ZO_DUV/ZE_RADA0.000"), old_index);
  EXPECT_FALSE(fs::exists(t.dir + "/ZO_DUV/ZE_RADA0.$$$"));
  t.expect_given_back();
}

// SIGTSTP stops the program with the terminal given back as the shell had
// it; SIGCONT (fg) takes it again and repaints the whole screen, and the
// keys work as before.
TEST(Tmux, StopAndContinueRepaintTheScreen) {
  SKIP_WITHOUT_TMUX();
  tmux_run t;
  t.start();
  ASSERT_TRUE(t.frame_shown()) << t.capture();
  std::string before = t.capture();
  std::string tty = t.pane_format("#{pane_tty}");
  kill(t.pid(), SIGTSTP);
  EXPECT_TRUE(t.wait_for([&] { return t.pane_format("#{alternate_on}") == "0"; }))
      << "the terminal is given back while stopped";
  EXPECT_EQ(run("stty -g < " + tty), slurp(t.dir + "/before")) << "tty modes while stopped";
  EXPECT_EQ(t.pane_format("#{cursor_flag}"), "1") << "cursor shown while stopped";

  kill(t.pid(), SIGCONT);
  EXPECT_TRUE(t.wait_for([&] { return t.capture() == before; })) << "after:\n"
                                                                 << t.capture() << "\nbefore:\n"
                                                                 << before;
  EXPECT_EQ(t.pane_format("#{cursor_flag}"), "0") << "cursor hidden again";
  EXPECT_NE(run("stty -g < " + tty), slurp(t.dir + "/before")) << "raw modes again";
  t.keys({"End"});
  EXPECT_TRUE(t.wait_for([&] { return t.capture().find("コマンドの解説") != std::string::npos; }))
      << t.capture();
  t.keys({"Escape", "q"});
  ASSERT_TRUE(t.ended()) << t.capture();
  EXPECT_EQ(t.status(), "0");
  t.expect_given_back();
}

// Where a call that changes the host leaves its change, from a line of
// `strace -f -y`: the paths it writes, makes, renames, removes, truncates
// or changes the time or mode of, or nothing for a call that changes
// nothing (a failed one, a read, an open for reading).
std::vector<std::string> changed_paths(const std::string& line) {
  if (line.find("<unfinished") != std::string::npos || line.find("resumed>") != std::string::npos)
    return {};
  size_t open_paren = line.find('('), result = line.rfind(") = ");
  if (open_paren == std::string::npos || result == std::string::npos || result < open_paren)
    return {};
  size_t start = line.find_first_not_of("0123456789 ");
  std::string name = line.substr(start, open_paren - start);
  std::string args = line.substr(open_paren + 1, result - open_paren - 1);
  std::string ret = line.substr(result + 4);
  if (ret.empty() || ret[0] == '-' || ret[0] == '?') return {};
  size_t lt = ret.find('<'), gt = ret.rfind('>');
  std::string returned = lt != std::string::npos && gt > lt ? ret.substr(lt + 1, gt - lt - 1) : "";
  // The fd arguments as strace -y shows them (AT_FDCWD as "."), and the
  // quoted names, in their order.
  std::vector<std::string> fds, names;
  for (size_t i = 0; i < args.size();) {
    if (args[i] == '"') {
      std::string n;
      for (i++; i < args.size() && args[i] != '"'; i++) {
        if (args[i] == '\\' && i + 1 < args.size()) i++;
        n += args[i];
      }
      names.push_back(n);
      i++;
    } else if (isdigit((unsigned char)args[i])) {
      size_t d = i;
      while (i < args.size() && isdigit((unsigned char)args[i])) i++;
      if (i < args.size() && args[i] == '<' && (d == 0 || !isalnum((unsigned char)args[d - 1]))) {
        size_t end = args.find('>', i);
        fds.push_back(args.substr(i + 1, end - i - 1));
        i = end == std::string::npos ? args.size() : end + 1;
      }
    } else if (args.compare(i, 8, "AT_FDCWD") == 0) {
      fds.push_back(".");
      i += 8;
    } else {
      i++;
    }
  }
  auto at = [&](size_t k) {
    std::string n = k < names.size() ? names[k] : "";
    if (!n.empty() && n[0] == '/') return n;
    std::string dir = k < fds.size() ? fds[k] : ".";
    return n.empty() ? dir : dir + "/" + n;
  };
  static const std::set<std::string> by_fd = {"write",    "pwrite64",  "writev",    "pwritev",
                                              "pwritev2", "ftruncate", "fallocate", "fchmod",
                                              "fchown",   "fsetxattr"};
  static const std::set<std::string> by_name = {
      "unlinkat", "mkdirat",  "fchmodat", "fchownat", "utimensat", "symlinkat", "unlink", "rmdir",
      "mkdir",    "truncate", "chmod",    "chown",    "lchown",    "utime",     "utimes", "creat"};
  if (by_fd.count(name)) return {fds.empty() ? "?" : fds[0]};
  if (name == "open" || name == "openat" || name == "openat2" || name == "creat") {
    bool writes = false;
    for (const char* flag : {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND"})
      writes = writes || args.find(flag) != std::string::npos;
    if (!writes && name != "creat") return {};
    return {returned.empty() ? at(0) : returned};
  }
  if (name == "rename" || name == "renameat" || name == "renameat2" || name == "link" ||
      name == "linkat")
    return {at(0), at(1)};
  if (name == "utimensat" && names.empty()) return {fds.empty() ? "?" : fds[0]};
  if (name == "symlink") return {names.size() > 1 ? names[1] : "?"};
  if (by_name.count(name)) return {at(0)};
  return {};
}

// Under strace, one run that saves, refuses and replaces every file ziz
// writes, through links planted outside the drive: nothing changes on the
// host outside the mapped folder, but in the user's state folder and in
// $TMPDIR.
TEST(Tmux, NothingOutsideTheDrivesIsChanged) {
  SKIP_WITHOUT_TMUX();
  ASSERT_EQ(system("command -v strace >/dev/null 2>&1"), 0) << "strace is not installed";
  tmux_run t;
  temp_dir outside, home, tmp;
  std::string data = t.dir + "/DATA";
  fs::create_directory(t.dir + "/ZO_DUV");
  std::ofstream(outside.path + "/cfg", std::ios::binary)
      << "C:\\ZO_DUV\r\nDATA\r\nC:\\DATA\\\r\nSUB\r\nC:\\DATA\\SUB\\\r\n";
  std::ofstream(outside.path + "/index", std::ios::binary) << "C:\\DATA\\A\r\n";
  fs::remove(t.dir + "/ZIZ.CFG");
  fs::create_symlink(outside.path + "/cfg", t.dir + "/ZIZ.CFG");
  fs::create_symlink(outside.path + "/index", t.dir + "/ZO_DUV/ZE_RADA0.000");
  for (const char* own : {"VADUZU.BAT", "TMP.RUD", "DD.DD"}) {
    std::ofstream(outside.path + "/" + own) << "victim";
    fs::create_symlink(outside.path + "/" + own, t.dir + "/" + own);
  }
  std::ofstream(t.dir + "/ROZERE.DAT", std::ios::binary) << "#0% std\r\nrun %zivedo%\r\n##\r\n";
  std::ofstream(data + "/PLAN.RUD", std::ios::binary) << std::string(40, 'h') << "p\r\nq\r\n";
  std::ofstream(data + "/PLAN.BAK", std::ios::binary) << "backup";
  fs::create_directory(outside.path + "/sub");
  std::ofstream(outside.path + "/sub/FAR.RUD", std::ios::binary) << "far";
  fs::create_symlink(outside.path + "/sub", data + "/SUB");
  std::string log = t.dir + "/../" + fs::path(t.dir).filename().string() + ".strace";
  t.start("HOME=" + home.path + " TMPDIR=" + tmp.path + " strace -f -qq -y -o " + log +
          " -e trace=%file,%desc,utimensat,fchmod,fchown,ftruncate,fallocate");
  ASSERT_TRUE(t.frame_shown(20000)) << t.capture();
  // D on PLAN.RUD; K; the tree; Del and Ins on a selector; an index entry
  // onto the stack; the second selector (a folder outside) and D there; a
  // backup launched.
  for (const std::vector<std::string>& k :
       std::vector<std::vector<std::string>>{{"d"},
                                             {"k", "N", "E", "W", "Enter"},
                                             {"t"},
                                             {"i"},
                                             {"Left", "Left", "Down", "DC", "Enter"},
                                             {"Space"},
                                             {"IC", "X", "Enter"},
                                             {"Space"},
                                             {"Right", "DC"},
                                             {"Left", "Down", "Enter"},
                                             {"Right", "Right", "d"},
                                             {"Space"},
                                             {"Left", "Left", "Up", "Enter"},
                                             {"Right", "Right", "b"},
                                             {"Enter"}}) {
    t.keys(k);
  }
  ASSERT_TRUE(t.ended(20000)) << t.capture();
  EXPECT_EQ(t.status(), "1") << t.capture();
  std::vector<std::string> allowed = {fs::canonical(t.dir).string() + "/",
                                      fs::canonical(getenv("XDG_STATE_HOME")).string() + "/",
                                      fs::canonical(tmp.path).string() + "/",
                                      "/dev/pts/",
                                      "/dev/tty",
                                      "/dev/null",
                                      "pipe:[",
                                      "socket:["};
  std::ifstream in(log);
  std::string line, outside_changes;
  int changes = 0;
  while (std::getline(in, line)) {
    for (std::string p : changed_paths(line)) {
      changes++;
      // Relative to the working directory, the start folder.
      if (p == "." || p.compare(0, 2, "./") == 0) p = fs::canonical(t.dir).string() + p.substr(1);
      if (p == t.dir || p == fs::canonical(t.dir).string()) continue;
      bool ok = false;
      for (const std::string& a : allowed) ok = ok || p.compare(0, a.size(), a) == 0;
      if (!ok) outside_changes += p + "   <- " + line + "\n";
    }
  }
  EXPECT_GT(changes, 10) << "the trace shows no changes at all";
  EXPECT_EQ(outside_changes, "");
  for (const char* own : {"VADUZU.BAT", "TMP.RUD", "DD.DD"})
    EXPECT_EQ(slurp(outside.path + "/" + own), "victim") << own;
  EXPECT_EQ(fs::directory_iterator(home.path) == fs::directory_iterator(), true) << "HOME written";
  fs::remove(log);
}

// The whole loop as the user lives it: ziz-run --dos=dosbox, Enter on a
// drawing, the launch script in DOSBox's COMMAND.COM (headless: SDL's dummy
// drivers), which writes the drawing's path to a file on a second drive;
// then ziz comes back on the same drawing, with the same pattern and order.
TEST(Tmux, ALaunchGoesToDosAndComesBackToTheSameDrawing) {
  SKIP_WITHOUT_TMUX();
  ASSERT_EQ(system("command -v dosbox >/dev/null 2>&1"), 0)
      << "dosbox is not installed; tools/test.sh installs it";
  tmux_run t;
  temp_dir second, home, bin;
  for (int i = 1; i <= 30; i++) {
    char name[32];
    snprintf(name, sizeof name, "/DATA/P%02d.RUD", i);
    std::ofstream(t.dir + name, std::ios::binary) << std::string(40, 'h') << "c\r\nd\r\n";
  }
  std::ofstream(t.dir + "/ROZERE.DAT", std::ios::binary)
      << "#0% std\r\necho %zivedo%> D:\\OUT.TXT\r\n##\r\n";
  fs::create_directory(t.dir + "/ZO_DUV");
  std::ofstream(t.dir + "/ZO_DUV/ZE_RADA0.000", std::ios::binary) << "C:\\DATA\\P01\r\n";
  fs::copy_file(ZIZ_RUN_BINARY, bin.path + "/ziz-run");
  fs::create_symlink(ZIZ_BINARY, bin.path + "/ziz");
  std::ofstream(home.path + "/dosbox.conf")
      << "[sdl]\noutput=surface\n[mixer]\nnosound=true\n[midi]\nmpu401=none\nmididevice=none\n";
  t.start_command("echo $$ > pid\nHOME='" + home.path +
                  "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + bin.path +
                  "/ziz-run' --dos=dosbox --dos-conf '" + home.path + "/dosbox.conf' --drive C='" +
                  t.dir + "' --drive D='" + second.path + "'");
  ASSERT_TRUE(t.frame_shown()) << t.capture();
  t.keys({"x", "P", "2", "'*'", "Enter", "a", "Down", "Down"});
  ASSERT_TRUE(t.wait_for([&] { return text_at(t.line(5), 41, 3) == "P22"; })) << t.capture();
  std::string before = t.capture();
  t.keys({"Enter"});
  ASSERT_TRUE(t.wait_for([&] { return fs::exists(second.path + "/OUT.TXT"); }, 30000))
      << t.capture();
  EXPECT_EQ(slurp(second.path + "/OUT.TXT"), "C:\\DATA\\P22.RUD\r\n");
  // Back in ziz, where the user was.
  ASSERT_TRUE(t.wait_for([&] { return t.capture() == before; }, 30000))
      << "after:\n"
      << t.capture() << "\nbefore:\n"
      << before;
  EXPECT_NE(t.line(5, "-p -e").find("48;5;63m"), std::string::npos) << "the cursor on P22";
  t.keys({"q"});
  ASSERT_TRUE(t.ended()) << t.capture();
  EXPECT_EQ(t.status(), "0");
  // Nothing of DOSBox's own messages is left in the shell.
  for (const char* said : {"CONFIG:", "MIXER:", "ALSA", "DOSBox version"})
    EXPECT_EQ(t.capture().find(said), std::string::npos) << said << "\n" << t.capture();
}

// Two launchers on one start directory, each launching a backup of its own
// (B, then Enter in both at once or 0.1 to 0.3 s apart), round after round,
// in DOSBox: the CAD program (a copy of what it opened to a drive of each
// user's own) opens its own user's backup, or the launch is refused and
// said, never the other's.
TEST(Tmux, TwoLaunchersBackupsNeverCross) {
  SKIP_WITHOUT_TMUX();
  ASSERT_EQ(system("command -v dosbox >/dev/null 2>&1"), 0)
      << "dosbox is not installed; tools/test.sh installs it";
  tmux_run one, two;
  tmux_run* users[] = {&one, &two};
  temp_dir home, bin, got[2];
  const std::string header = std::string(40, 'h') + "c\r\nd\r\n";
  std::ofstream(one.dir + "/DATA/A.BAK", std::ios::binary) << header << "the first user's";
  std::ofstream(one.dir + "/DATA/B.BAK", std::ios::binary) << header << "the second user's";
  std::ofstream(one.dir + "/ROZERE.DAT", std::ios::binary)
      << "#0% std\r\ncopy %zivedo% D:\\GOT.RUD\r\n##\r\n";
  fs::create_directory(one.dir + "/ZO_DUV");
  std::ofstream(one.dir + "/ZO_DUV/ZE_RADA0.000", std::ios::binary) << "C:\\DATA\\A\r\n";
  fs::copy_file(ZIZ_RUN_BINARY, bin.path + "/ziz-run");
  // Each start of ziz noted, for the rounds to wait for.
  std::ofstream(bin.path + "/ziz")
      << "#!/bin/sh\necho >> \"$ZIZ_TEST_STARTS\"\nexec " ZIZ_BINARY " \"$@\"\n";
  fs::permissions(bin.path + "/ziz", fs::perms::owner_all);
  std::ofstream(home.path + "/dosbox.conf")
      << "[sdl]\noutput=surface\n[mixer]\nnosound=true\n[midi]\nmpu401=none\nmididevice=none\n";
  for (int u = 0; u < 2; u++)
    users[u]->start_command(
        "cd '" + one.dir + "' && ZIZ_TEST_STARTS='" + got[u].path + "/starts' HOME='" + home.path +
        "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + bin.path +
        "/ziz-run' --dos=dosbox --dos-conf '" + home.path + "/dosbox.conf' --drive C='" + one.dir +
        "' --drive D='" + got[u].path + "'");
  auto starts = [&](int u) {
    std::string s = slurp(got[u].path + "/starts");
    return (int)std::count(s.begin(), s.end(), '\n');
  };
  // Each user's own backup alone in the list.
  for (int u = 0; u < 2; u++) {
    ASSERT_TRUE(users[u]->frame_shown()) << users[u]->capture();
    users[u]->keys({"B", "x", u == 0 ? "A" : "B", "Enter"});
  }
  const char* own[] = {"the first user's", "the second user's"};
  int launched = 0, refused = 0;
  for (int delay_ms : {0, 100, 300, 0, 200}) {
    SCOPED_TRACE("Enter " + std::to_string(delay_ms) + " ms apart");
    int before[2] = {starts(0), starts(1)};
    for (int u = 0; u < 2; u++) fs::remove(got[u].path + "/GOT.RUD");
    one.keys({"Enter"});
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    two.keys({"Enter"});
    for (int u = 0; u < 2; u++) {
      tmux_run& t = *users[u];
      // Back in a new ziz, or a refusal said: by ziz (a window, closed by a
      // key) or by ziz-run (a key brings ziz back).
      bool settled = t.wait_for(
          [&] {
            std::string screen = t.capture();
            return starts(u) > before[u] || screen.find("写せない") != std::string::npos;
          },
          30000);
      ASSERT_TRUE(settled) << t.capture();
      if (starts(u) == before[u]) {
        refused++;
        t.keys({"Space"});
      } else if (fs::exists(got[u].path + "/GOT.RUD")) {
        launched++;
        EXPECT_EQ(slurp(got[u].path + "/GOT.RUD"), header + own[u]) << "user " << u + 1;
      } else {
        refused++;
        EXPECT_NE(t.capture().find("Press any key"), std::string::npos) << t.capture();
        t.keys({"Space"});
      }
      ASSERT_TRUE(t.wait_for([&] { return t.line(0).find("Vantro") != std::string::npos; }))
          << t.capture();
    }
    // Both settled in their ziz before the next round.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  EXPECT_GT(launched, 0) << "refused " << refused;
  for (tmux_run* t : users) t->keys({"q"});
}

// An index that cannot be saved as the program ends (another launcher holds
// it): the English line is in the shell after the terminal is given back.
TEST(Tmux, ASaveThatFailsAtTheEndIsSaidInTheShell) {
  SKIP_WITHOUT_TMUX();
  tmux_run t;
  fs::create_directory(t.dir + "/ZO_DUV");
  std::string index = t.dir + "/ZO_DUV/ZE_RADA0.000";
  std::ofstream(index, std::ios::binary) << "C:\\DATA\\A\r\nC:\\DATA\\B\r\n";
  pid_t holder = fork();
  if (holder == 0) {
    int fd = open(index.c_str(), O_RDWR);
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    if (fd < 0 || fcntl(fd, F_OFD_SETLK, &fl) != 0) _exit(1);
    alarm(30);
    pause();
    _exit(0);
  }
  t.start();
  ASSERT_TRUE(t.frame_shown()) << t.capture();
  t.keys({"Left", "DC"});
  ASSERT_TRUE(t.wait_for([&] { return t.capture().find("C:\\DATA\\A") == std::string::npos; }))
      << t.capture();
  t.keys({"q"});
  bool ended = t.ended();
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  ASSERT_TRUE(ended) << t.capture();
  EXPECT_EQ(t.status(), "0");
  EXPECT_EQ(t.line(0), "ziz: could not save C:\\ZO_DUV\\ZE_RADA0.000: locked by another launcher")
      << t.capture();
  EXPECT_EQ(slurp(index), "C:\\DATA\\A\r\nC:\\DATA\\B\r\n");
  t.expect_given_back();
}

// After a selector is deleted, the pane shows what was saved, even when the
// file can no longer be read (every read of ZIZ.CFG after start-up fails,
// by the test's fault shim): the next Ins goes after the selector the cursor
// is on, not to the end of the file behind a selector that is gone.
TEST(Tmux, AfterASaveThePaneShowsWhatWasSavedWhateverALaterReadGives) {
  SKIP_WITHOUT_TMUX();
  tmux_run t;
  std::ofstream(t.dir + "/ZIZ.CFG", std::ios::binary)
      << "C:\\ZO_DUV\r\nA\r\nC:\\DATA\\\r\nB\r\nC:\\DATA\\\r\nC\r\nC:\\DATA\\\r\n"
         "D\r\nC:\\DATA\\\r\n";
  const char* asan = getenv("ASAN_OPTIONS");
  t.start(std::string("LD_PRELOAD=" ZIZ_FAULT_SHIM " ZIZ_FAULT_READS=ZIZ.CFG:3 ASAN_OPTIONS=") +
          (asan ? asan : "") + ":verify_asan_link_order=0");
  ASSERT_TRUE(t.frame_shown()) << t.capture();
  t.keys({"Left", "Left", "Down", "DC", "Enter"});
  ASSERT_TRUE(t.wait_for([&] { return text_at(t.line(4), 1, 1) == "C"; })) << t.capture();
  EXPECT_EQ(text_at(t.line(3), 1, 1), "A") << t.capture();
  EXPECT_EQ(text_at(t.line(5), 1, 1), "D") << t.capture();
  t.keys({"IC", "N", "E", "W", "Enter"});
  ASSERT_TRUE(t.wait_for([&] { return text_at(t.line(5), 1, 3) == "NEW"; })) << t.capture();
  t.keys({"q"});
  ASSERT_TRUE(t.ended()) << t.capture();
  EXPECT_EQ(slurp(t.dir + "/ZIZ.CFG"),
            "C:\\ZO_DUV\r\nA\r\nC:\\DATA\\\r\nC\r\nC:\\DATA\\\r\nNEW\r\nC:\\DATA\\\r\n"
            "D\r\nC:\\DATA\\\r\n");
}

// A Del of a selector that another launcher deleted first saves nothing, and
// the file cannot be read again (every read of ZIZ.CFG after start-up
// fails): the pane shows the file as the Del found it under its lock, so
// the next Ins goes after the selector the cursor is on.
TEST(Tmux, ADelThatFindsItsSelectorGoneShowsTheFileItRead) {
  SKIP_WITHOUT_TMUX();
  tmux_run t;
  std::ofstream(t.dir + "/ZIZ.CFG", std::ios::binary)
      << "C:\\ZO_DUV\r\nA\r\nC:\\DATA\\\r\nB\r\nC:\\DATA\\\r\nC\r\nC:\\DATA\\\r\n";
  const char* asan = getenv("ASAN_OPTIONS");
  t.start(std::string("LD_PRELOAD=" ZIZ_FAULT_SHIM " ZIZ_FAULT_READS=ZIZ.CFG:3 ASAN_OPTIONS=") +
          (asan ? asan : "") + ":verify_asan_link_order=0");
  ASSERT_TRUE(t.frame_shown()) << t.capture();
  // Another launcher deletes B.
  std::ofstream(t.dir + "/cfg.new", std::ios::binary)
      << "C:\\ZO_DUV\r\nA\r\nC:\\DATA\\\r\nC\r\nC:\\DATA\\\r\n";
  ASSERT_EQ(rename((t.dir + "/cfg.new").c_str(), (t.dir + "/ZIZ.CFG").c_str()), 0);
  t.keys({"Left", "Left", "Down", "DC", "Enter"});
  ASSERT_TRUE(t.wait_for([&] { return text_at(t.line(4), 1, 1) == "C"; })) << t.capture();
  EXPECT_EQ(text_at(t.line(5), 1, 1), " ") << t.capture();
  t.keys({"IC", "N", "E", "W", "Enter"});
  ASSERT_TRUE(t.wait_for([&] { return text_at(t.line(5), 1, 3) == "NEW"; })) << t.capture();
  t.keys({"q"});
  ASSERT_TRUE(t.ended()) << t.capture();
  EXPECT_EQ(slurp(t.dir + "/ZIZ.CFG"),
            "C:\\ZO_DUV\r\nA\r\nC:\\DATA\\\r\nC\r\nC:\\DATA\\\r\nNEW\r\nC:\\DATA\\\r\n");
}

}  // namespace
