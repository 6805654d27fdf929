// The real program in a real xterm on a virtual X server (Xvfb): what xterm
// answers to the questions asked at start, and how the frame is drawn then.
// xterm logs every byte the program writes (-l -lf); keys are sent to its
// window with xdotool.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/attributes.h"
#include "tests/fixtures.h"
#include "tests/harness.h"
#include "tests/vterm_terminal.h"
#include "tests/xterm_palette.h"

#ifndef ZIZ_BINARY
#error "ZIZ_BINARY names the program under test"
#endif

namespace {

bool present(const char* tool) {
  return system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string read_all(const std::string& path) {
  std::string s;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    for (int c; (c = fgetc(f)) != EOF;) s += (char)c;
    fclose(f);
  }
  return s;
}

template <class Pred>
bool wait_for(Pred pred, int ms = 15000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// A virtual X server of the test's own, on the first free display.
struct x_server {
  pid_t pid = -1;
  std::string display;
  x_server() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", (char*)nullptr);
      _exit(127);
    }
    close(fds[1]);
    char buf[16] = {0};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n > 0) display = ":" + std::string(buf, (size_t)n - (buf[n - 1] == '\n' ? 1 : 0));
  }
  ~x_server() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

#define SKIP_WITHOUT_X()                                            \
  if (!present("xterm") || !present("Xvfb") || !present("xdotool")) \
  GTEST_SKIP() << "xterm, Xvfb or xdotool is not installed"

// xterm in CJK widths draws box drawing and its line-drawing set in two
// cells, and answers so: the frame is drawn again in ASCII, and nothing but
// lines was ever sent inside the line-drawing set after the questions.  In
// its usual widths the frame stays in box drawing.  Either way q ends the
// program and the shell behind it finds none of the answers in its input.
TEST(Xterm, TheFrameIsDrawnWithWhatShowsInOneCell) {
  SKIP_WITHOUT_X();
  x_server x;
  ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
  small_drive d(three_selectors);
  write_drawing(d.root, "DATA/ALPHA.RUD", "平面図", "第２案");
  const struct {
    const char* what;
    const char* option;
    bool ascii;
  } cases[] = {{"xterm", "", false}, {"xterm -cjk_width", "-cjk_width", true}};
  for (const auto& c : cases) {
    std::string log = d.root.path + "/xterm.log", status = d.root.path + "/status",
                left = d.root.path + "/left", done = d.root.path + "/done",
                script = d.root.path + "/run.sh";
    for (const std::string& f : {log, status, left, done}) remove(f.c_str());
    FILE* f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f,
            "cd '%s' || exit 1\n"
            "TERM=xterm '%s' --drive 'C=%s'\n"
            "echo $? > '%s'\n"
            "stty raw -echo min 0 time 3; cat > '%s'; : > '%s'\n",
            d.start.c_str(), ZIZ_BINARY, d.root.path.c_str(), status.c_str(), left.c_str(),
            done.c_str());
    fclose(f);
    std::string xterm = "DISPLAY=" + x.display + " LANG=C.UTF-8 xterm " + c.option +
                        " -u8 -geometry 80x25 -xrm 'XTerm*allowSendEvents: true' -l -lf '" + log +
                        "' -e sh '" + script + "' 2>/dev/null &";
    ASSERT_EQ(system(xterm.c_str()), 0);
    // The first frame, then the answers have come and any repaint is done.
    ASSERT_TRUE(wait_for([&] { return read_all(log).find("Vantro") != std::string::npos; }))
        << c.what;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::string keys = "DISPLAY=" + x.display +
                       " xdotool search --sync --class xterm | while read w; do "
                       "DISPLAY=" +
                       x.display + " xdotool key --window $w q; done";
    ASSERT_EQ(system(keys.c_str()), 0);
    ASSERT_TRUE(wait_for([&] { return access(status.c_str(), F_OK) == 0; }))
        << c.what << ": ziz did not end";
    // The shell's read of what is left.
    ASSERT_TRUE(wait_for([&] { return access(done.c_str(), F_OK) == 0; })) << c.what;
    EXPECT_EQ(read_all(status), "0\n") << c.what;
    EXPECT_EQ(read_all(left), "") << c.what << ": the shell read what xterm answered";

    std::string written = read_all(log);
    size_t asked = written.find("\033[c");
    ASSERT_NE(asked, std::string::npos) << c.what;
    std::string after = written.substr(asked);
    EXPECT_EQ(after.find("\033(0"), std::string::npos)
        << c.what << ": the line-drawing set after the questions";
    EXPECT_EQ(after.find("+------") != std::string::npos, c.ascii) << c.what << ": ASCII lines";
  }
}

// xterm set to Konsole's Breeze palette by -xrm answers the colour
// questions with it: the screen is drawn again in the colours worked out for
// Breeze, where every text reads at 3:1 and the cursor row stands out at
// 1.8:1, and the frame takes the colours of the palette told, not those for
// no palette known.  The shell finds none of the answers.  What xterm was
// sent is played again on libvterm to read its cells.
TEST(Xterm, ThePaletteItTellsGivesTheColours) {
  SKIP_WITHOUT_X();
  x_server x;
  ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
  small_drive d(three_selectors);
  write_drawing(d.root, "DATA/ALPHA.RUD", "平面図", "第２案");
  const terminal_palette& breeze = terminal_palettes[3];
  std::string log = d.root.path + "/xterm.log", status = d.root.path + "/status",
              left = d.root.path + "/left", done = d.root.path + "/done",
              script = d.root.path + "/run.sh";
  FILE* f = fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // Ended by SIGTERM, as Escape ends it: xterm answers no colour question
  // where it takes synthetic keys (allowSendEvents).
  std::string pid = d.root.path + "/pid";
  fprintf(f,
          "cd '%s' || exit 1\n"
          "TERM=xterm-16color sh -c 'echo $$ > \"%s\"; exec \"$0\" \"$@\"' '%s' --drive 'C=%s'\n"
          "echo $? > '%s'\n"
          "stty raw -echo min 0 time 3; cat > '%s'; : > '%s'\n",
          d.start.c_str(), pid.c_str(), ZIZ_BINARY, d.root.path.c_str(), status.c_str(),
          left.c_str(), done.c_str());
  fclose(f);
  std::string colours;
  for (int i = 0; i < 16; i++) {
    char r[64];
    snprintf(r, sizeof r, " -xrm 'XTerm*color%d: #%06x'", i, breeze.sixteen.ansi[i]);
    colours += r;
  }
  std::string xterm = "DISPLAY=" + x.display + " LANG=C.UTF-8 xterm -u8 -geometry 80x25" + colours +
                      " -l -lf '" + log + "' -e sh '" + script + "' 2>/dev/null &";
  ASSERT_EQ(system(xterm.c_str()), 0);
  ASSERT_TRUE(wait_for([&] { return read_all(log).find("Vantro") != std::string::npos; }));
  colour_map told, none;
  map_colours(TERM_COLOURS_16, COLOURS_READABLE, &breeze.sixteen, &told);
  map_colours(TERM_COLOURS_16, COLOURS_READABLE, nullptr, &none);
  ASSERT_NE(told.look[ATTR_FRAME].fg, none.look[ATTR_FRAME].fg);
  // What xterm was sent so far, played on libvterm: the frame's corner in
  // the colours for the palette told, once the answers came and the screen
  // was drawn again.
  auto corner_told = [&] {
    vterm_terminal v(25, 80, ambiguous_cells::one);
    v.scribble(read_all(log));
    VTermScreenCell c = v.cell(0, 0);
    return VTERM_COLOR_IS_INDEXED(&c.fg) && c.fg.indexed.idx == told.look[ATTR_FRAME].fg;
  };
  EXPECT_TRUE(wait_for(corner_told)) << "the screen drawn again in the palette told";
  int ziz = atoi(read_all(pid).c_str());
  ASSERT_GT(ziz, 0);
  kill(ziz, SIGTERM);
  ASSERT_TRUE(wait_for([&] { return access(done.c_str(), F_OK) == 0; })) << "ziz did not end";
  EXPECT_EQ(read_all(status), "0\n");
  EXPECT_EQ(read_all(left), "") << "the shell read what xterm answered";

  std::string written = read_all(log);
  EXPECT_NE(written.find("\033]4;15;?"), std::string::npos) << "the colour questions";
  // The screen as it stood before q: up to the codes that give the terminal
  // back (the main screen again).
  size_t end = written.find("\033[?1049l");
  vterm_terminal t(25, 80, ambiguous_cells::one);
  t.scribble(written.substr(0, end));
  VTermScreenCell corner = t.cell(0, 0);
  ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&corner.fg) && VTERM_COLOR_IS_INDEXED(&corner.bg));
  EXPECT_EQ(corner.fg.indexed.idx, told.look[ATTR_FRAME].fg) << t.row_text(0);
  EXPECT_EQ(corner.bg.indexed.idx, told.look[ATTR_FRAME].bg) << t.row_text(0);
  auto colour_of = [&](const VTermColor& c) {
    return VTERM_COLOR_IS_INDEXED(&c) ? palette_colour(breeze, c.indexed.idx) : 0u;
  };
  for (int y = 0; y < 25; y++)
    for (int col = 0; col < 80; col++) {
      VTermScreenCell c = t.cell(y, col);
      if (c.chars[0] == 0 || c.chars[0] == ' ' || c.chars[0] == (uint32_t)-1) continue;
      EXPECT_GE(contrast_ratio(colour_of(c.fg), colour_of(c.bg)), 3.0)
          << "row " << y << " col " << col << ": " << t.row_text(y);
    }
  EXPECT_GE(contrast_ratio(colour_of(t.cell(3, 45).bg), colour_of(t.cell(4, 1).bg)), 1.8)
      << "the cursor row";
}

}  // namespace
