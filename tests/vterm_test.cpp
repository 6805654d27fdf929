// The real program through a real terminal emulator (libvterm), under the
// terminal descriptions people run it with: after every step the emulator's
// screen must show the program's cell grid exactly, glyph by glyph and in
// the colours (or, without colours, the modes) the grid's attributes map to.
// The grid itself comes from the same steps on the virtual console.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/terminal/attr_colours.h"
#include "platform/text/cp932.h"
#include "platform/text/glyphs.h"
#include "tests/fixtures.h"
#include "tests/vterm_terminal.h"
#include "tests/xterm_palette.h"

#ifndef ZIZ_BINARY
#error "ZIZ_BINARY names the program under test"
#endif

namespace {

// What one terminal cell should show.
struct wanted_cell {
  uint32_t cp;  // 0: the right half of a wide character
  attr_look look;
};

// How a cell looks on the emulator, in the terms of attr_look: colours by
// index, -1 for the terminal's own.
attr_look look_of(const VTermScreenCell& c) {
  attr_look lk{-1, -1, false, false, false};
  if (VTERM_COLOR_IS_INDEXED(&c.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&c.fg)) lk.fg = c.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&c.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&c.bg)) lk.bg = c.bg.indexed.idx;
  lk.bold = c.attrs.bold;
  lk.reverse = c.attrs.reverse;
  lk.underline = c.attrs.underline != 0;
  return lk;
}

// What a blank shows: its paper, and a line under it.
unsigned paper_of(const attr_look& a) {
  unsigned p = a.reverse ? 0x100u | (unsigned)(a.fg & 0xFF) | (a.bold ? 0x200u : 0)
                         : (unsigned)(a.bg & 0xFF);
  return p | (a.underline ? 0x400u : 0);
}

bool same_look(const attr_look& a, const attr_look& b) {
  return a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.reverse == b.reverse &&
         a.underline == b.underline;
}

// How the terminal is to draw the frame's lines in CJK widths: with its own
// line-drawing set (which the emulator shows as the same box characters, in
// one cell), or in ASCII.
enum class lines_by { unicode, line_set, ascii };

uint32_t ascii_line(uint32_t cp) {
  switch (cp) {
    case 0x2500:
      return '-';
    case 0x2502:
      return '|';
    case 0x00B7:
      return '.';
    default:
      return '+';
  }
}

bool is_line(uint32_t cp) { return (cp >= 0x2500 && cp <= 0x257F) || cp == 0x00B7; }

// The row as terminal cells.  In one-cell widths a double-byte glyph drawn
// in one cell keeps its second cell with a blank; in CJK widths every
// double-byte glyph takes its two cells, and the one-cell glyphs whose width
// is ambiguous are drawn by `lines`.
std::vector<wanted_cell> wanted_row(const screen_shot& s, int y, const colour_map& colours,
                                    ambiguous_cells widths, lines_by lines) {
  std::vector<wanted_cell> out((size_t)s.cols);
  const uint8_t(*row)[2] = (const uint8_t(*)[2])(s.cells.data() + (size_t)y * s.cols * 2);
  for (int x = 0; x < s.cols;) {
    cell_glyph g = glyph_at(row, s.cols, x);
    attr_look lk = colours.look[row[x][1]];
    int w = locale_width(g.cp);
    if (g.cells == 2) {
      if (w == 2 || (w == 1 && widths != ambiguous_cells::one)) {
        out[x] = {g.cp, lk};
        out[x + 1] = {0, lk};
      } else {
        out[x] = {w == 1 ? g.cp : '?', lk};
        out[x + 1] = {' ', lk};
      }
    } else {
      uint32_t cp = w == 1 ? g.cp : '?';
      if (lines == lines_by::ascii && is_line(cp)) cp = ascii_line(cp);
      out[x] = {cp, lk};
    }
    x += g.cells;
  }
  return out;
}

std::string hex(uint32_t v) {
  std::ostringstream o;
  o << std::hex << v;
  return o.str();
}

// The first cell where the emulator differs from the grid, described; ""
// when every cell matches.  The bottom-right cell is left out: a terminal
// that scrolls when it is written never has it written.
// The colours are those of the palette the terminal told (`told`), else of
// none.
std::string first_difference(const vterm_terminal& t, const screen_shot& s, term_colours colours,
                             colour_scheme scheme, ambiguous_cells widths, lines_by lines,
                             const colour_palette* told = nullptr) {
  colour_map looks;
  map_colours(colours, scheme, told, &looks);
  for (int y = 0; y < s.rows; y++) {
    std::vector<wanted_cell> want = wanted_row(s, y, looks, widths, lines);
    for (int x = 0; x < s.cols; x++) {
      if (y == s.rows - 1 && x == s.cols - 1) continue;
      VTermScreenCell c = t.cell(y, x);
      uint32_t cp = c.chars[0] == (uint32_t)-1 ? 0 : c.chars[0] == 0 ? ' ' : c.chars[0];
      attr_look got = look_of(c);
      const wanted_cell& w = want[(size_t)x];
      std::string at = "row " + std::to_string(y) + " col " + std::to_string(x) + ": ";
      if (cp != w.cp)
        return at + "U+" + hex(cp) + " where U+" + hex(w.cp) +
               " belongs\nterminal: " + t.row_text(y) + "\ngrid:     " + row_text(s, y);
      // The right half of a wide character shows in the left half's look.
      if (w.cp == 0) continue;
      if (w.cp == ' ' ? paper_of(got) != paper_of(w.look) : !same_look(got, w.look))
        return at + "U+" + hex(cp) + " in fg " + std::to_string(got.fg) + " bg " +
               std::to_string(got.bg) + " bold " + std::to_string(got.bold) + " reverse " +
               std::to_string(got.reverse) + " underline " + std::to_string(got.underline) +
               " where attribute " + hex(s.attr(x, y)) + " gives fg " + std::to_string(w.look.fg) +
               " bg " + std::to_string(w.look.bg) + " bold " + std::to_string(w.look.bold) +
               " reverse " + std::to_string(w.look.reverse) + " underline " +
               std::to_string(w.look.underline);
    }
  }
  return "";
}

const char* const rozere =
    "#0% 標準で開く\n"
    "echo zero\n"
    "#2!電卓\n"
    "echo calc\n"
    "##\n";

// Drawings whose comments hold kanji, kana, half-width kana and characters of
// ambiguous width (★, Greek, ※), at times that the sort puts in another order.
struct drawings_drive : small_drive {
  drawings_drive() : small_drive(three_selectors) {
    root.write("ZIZ/ROZERE.DAT", rozere);
    write_drawing(root, "DATA/ALPHA.RUD", "平面図★第２案", "αβγ ｶﾅ ※注", "1995-03-01 10:00:00");
    write_drawing(root, "DATA/BETA.RUD", "立面図", "Section A-A", "1996-05-02 11:00:00");
    write_drawing(root, "DATA/GAMMA.RUD", "配置図○◎", "§1 ±0.5", "1994-01-03 12:00:00");
    // A lead byte without its trail byte shows a placeholder of ambiguous width.
    std::string header = "RUD1" + std::string(36, '\x01');
    root.write("DATA/DELTA.RUD", header + "AB\x81 CD\r\nx\r\n\x02\x03", true);
    set_mtime(root.path + "/DATA/DELTA.RUD", "1993-01-03 12:00:00");
  }
};

// One step: keys on the virtual console, the same keys typed on the emulator.
struct step {
  const char* what;
  const char* keys;
  std::function<void(vterm_terminal&)> type;
};

const step steps[] = {
    {"Down", "Down", [](vterm_terminal& t) { t.key(VTERM_KEY_DOWN); }},
    {"Right", "Right", [](vterm_terminal& t) { t.key(VTERM_KEY_RIGHT); }},
    {"the sort S", "S", [](vterm_terminal& t) { t.type('S'); }},
    {"the menu M", "M", [](vterm_terminal& t) { t.type('M'); }},
    {"Escape out of the menu", "Escape", [](vterm_terminal& t) { t.key(VTERM_KEY_ESCAPE); }},
    {"the help End", "End", [](vterm_terminal& t) { t.key(VTERM_KEY_END); }},
    {"the help's second page", "PgDn", [](vterm_terminal& t) { t.key(VTERM_KEY_PAGEDOWN); }},
    {"Escape out of the help", "Escape", [](vterm_terminal& t) { t.key(VTERM_KEY_ESCAPE); }},
};

// The program's screens for the first frame and after each step.
std::vector<screen_shot> grids(const drawings_drive& d) {
  scenario s = d.run();
  for (const step& st : steps) s.then(keys(st.keys));
  s.then(keys("q"));
  run_result r = run_ziz(s);
  EXPECT_EQ(r.waits.size(), std::size(steps) + 1);
  return r.waits;
}

// Starts the program on the emulator in the drive's start folder.
void start(vterm_terminal& t, const drawings_drive& d, const std::vector<std::string>& env,
           const std::vector<std::string>& options = {}) {
  std::vector<std::string> args = {ZIZ_BINARY, "--drive", "C=" + d.root.path};
  args.insert(args.end(), options.begin(), options.end());
  t.start(d.start, args, env);
}

// The emulator shows the grid as xterm-256color in one-cell widths and the
// readable colours draw it; where not, *diff says where.
bool shows_grid(const vterm_terminal& t, const screen_shot& s, std::string* diff) {
  *diff = first_difference(t, s, TERM_COLOURS_256, COLOURS_READABLE, ambiguous_cells::one,
                           lines_by::unicode);
  return diff->empty();
}

// Plays the steps on the emulator and holds its screen to each grid, and
// each screen shown to `check` where one is given.
void expect_every_step(vterm_terminal& t, const std::vector<screen_shot>& want,
                       term_colours colours, colour_scheme scheme, ambiguous_cells widths,
                       lines_by lines, const std::string& label,
                       const std::function<void(const screen_shot&)>& check = nullptr) {
  ASSERT_EQ(want.size(), std::size(steps) + 1);
  std::string diff;
  auto shows = [&](const screen_shot& s) {
    diff = first_difference(t, s, colours, scheme, widths, lines);
    return diff.empty();
  };
  ASSERT_TRUE(t.wait_for([&] { return shows(want[0]); })) << label << ", first frame: " << diff;
  if (check) check(want[0]);
  for (size_t i = 0; i < std::size(steps); i++) {
    t.pump(60);  // the program waits for the key again
    steps[i].type(t);
    ASSERT_TRUE(t.wait_for([&] { return shows(want[i + 1]); }))
        << label << ", after " << steps[i].what << ": " << diff;
    if (check) check(want[i + 1]);
  }
  t.pump(60);
  t.type('q');
  EXPECT_EQ(t.wait_end(), 0) << label;
}

struct term_case {
  const char* term;
  term_colours colours;
};

const term_case terms[] = {
    {"vt100", TERM_MONO},
    {"vt102", TERM_MONO},
    {"vt220", TERM_MONO},
    {"linux", TERM_COLOURS_8},
    {"ansi", TERM_COLOURS_8},
    {"screen", TERM_COLOURS_8},
    {"screen-256color", TERM_COLOURS_256},
    {"xterm", TERM_COLOURS_8},
    {"xterm-16color", TERM_COLOURS_16},
    {"xterm-256color", TERM_COLOURS_256},
    {"xterm-mono", TERM_MONO},
    {"tmux-256color", TERM_COLOURS_256},
    {"rxvt-unicode-256color", TERM_COLOURS_256},
    {"putty-256color", TERM_COLOURS_256},
    {"kterm", TERM_COLOURS_8},
    {"mlterm", TERM_COLOURS_8},
    {"teraterm", TERM_COLOURS_8},
};

void PrintTo(const term_case& c, std::ostream* os) { *os << c.term; }

struct EveryTerminal : ::testing::TestWithParam<term_case> {};

TEST_P(EveryTerminal, ScreenShowsTheGridAtEveryStep) {
  const term_case& c = GetParam();
  drawings_drive d;
  std::vector<screen_shot> want = grids(d);
  vterm_terminal t(25, 80, ambiguous_cells::one);
  start(t, d, {std::string("TERM=") + c.term, "LANG=C.UTF-8"});
  expect_every_step(t, want, c.colours, COLOURS_READABLE, ambiguous_cells::one, lines_by::unicode,
                    c.term);
}

INSTANTIATE_TEST_SUITE_P(Vterm, EveryTerminal, ::testing::ValuesIn(terms),
                         [](const ::testing::TestParamInfo<term_case>& i) {
                           std::string n = i.param.term;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

// The mouse: the first frame asks for its reports (presses and releases,
// in the SGR form), a click on the emulator moves the cursor as on the
// virtual console, a stop gives the modes back and SIGCONT asks again, and
// the end turns them off.  With --no-mouse nothing is asked, and a report
// that comes all the same does nothing.
TEST(Vterm, MouseModesAreAskedForAndGivenBack) {
  const std::string on = "\033[?1000h\033[?1006h", off = "\033[?1006l\033[?1000l";
  auto count = [](const std::string& in, const std::string& what) {
    size_t n = 0;
    for (size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + 1)) n++;
    return n;
  };
  drawings_drive d;
  run_result r = run_ziz(d.run()
                             .then(keys("Up"))
                             .then(scripted_mouse(MOUSE_PRESS, MOUSE_LEFT, 45, 5) +
                                   scripted_mouse(MOUSE_RELEASE, MOUSE_LEFT, 45, 5))
                             .then(keys("q")));
  ASSERT_EQ(r.waits.size(), 3u);
  vterm_terminal t(25, 80, ambiguous_cells::one);
  start(t, d, {"TERM=xterm-256color", "LANG=C.UTF-8"});
  std::string diff;
  auto shows = [&](const screen_shot& s) { return shows_grid(t, s, &diff); };
  ASSERT_TRUE(t.wait_for([&] { return shows(r.waits[0]); })) << diff;
  EXPECT_EQ(count(t.written, on), 1u);
  t.key(VTERM_KEY_UP);
  ASSERT_TRUE(t.wait_for([&] { return shows(r.waits[1]); })) << diff;
  t.pump(60);
  t.click(5, 45);
  EXPECT_TRUE(t.wait_for([&] { return shows(r.waits[2]); })) << "after the click: " << diff;

  kill(t.child(), SIGTSTP);
  EXPECT_TRUE(t.wait_for([&] { return count(t.written, off) == 1; })) << "stopped";
  kill(t.child(), SIGCONT);
  EXPECT_TRUE(t.wait_for([&] { return count(t.written, on) == 2; })) << "continued";
  t.pump(60);
  t.type('q');
  EXPECT_EQ(t.wait_end(), 0);
  EXPECT_EQ(count(t.written, off), 2u);
  EXPECT_GT(t.written.rfind(off), t.written.rfind(on));

  vterm_terminal plain(25, 80, ambiguous_cells::one);
  start(plain, d, {"TERM=xterm-256color", "LANG=C.UTF-8"}, {"--no-mouse"});
  auto plain_shows = [&](const screen_shot& s) { return shows_grid(plain, s, &diff); };
  ASSERT_TRUE(plain.wait_for([&] { return plain_shows(r.waits[0]); })) << diff;
  plain.pump(60);
  // This libvterm reports a click in the old form even when not asked: it
  // is no key, and with --no-mouse no event either.
  plain.click(5, 45);
  plain.pump(200);
  EXPECT_TRUE(plain_shows(r.waits[0])) << "--no-mouse, after a click: " << diff;
  plain.type('q');
  EXPECT_EQ(plain.wait_end(), 0);
  EXPECT_EQ(plain.written.find("\033[?1000"), std::string::npos);
  EXPECT_EQ(plain.written.find("\033[?1006"), std::string::npos);
}

// The entry's kmous, where a mouse report begins, is learned from the
// entry: xterm-sco's \E[>M is followed by the report's three bytes, which
// are then a click and no keys.
TEST(Vterm, TheEntrysMouseStartIsLearned) {
  drawings_drive d;
  run_result r = run_ziz(d.run()
                             .then(keys("Up"))
                             .then(scripted_mouse(MOUSE_PRESS, MOUSE_LEFT, 45, 5) +
                                   scripted_mouse(MOUSE_RELEASE, MOUSE_LEFT, 45, 5))
                             .then(keys("q")));
  ASSERT_EQ(r.waits.size(), 3u);
  vterm_terminal t(25, 80, ambiguous_cells::one);
  start(t, d, {"TERM=xterm-sco", "LANG=C.UTF-8"});
  std::string diff;
  auto shows = [&](const screen_shot& s) {
    diff = first_difference(t, s, TERM_COLOURS_8, COLOURS_READABLE, ambiguous_cells::one,
                            lines_by::unicode);
    return diff.empty();
  };
  ASSERT_TRUE(t.wait_for([&] { return shows(r.waits[0]); })) << diff;
  t.key(VTERM_KEY_UP);
  ASSERT_TRUE(t.wait_for([&] { return shows(r.waits[1]); })) << diff;
  t.pump(60);
  // The old form: 32 + the button (3: released), 33 + the column and row.
  const char x = (char)(33 + 45), y = (char)(33 + 5);
  t.send(std::string("\033[>M ") + x + y + "\033[>M#" + x + y);
  EXPECT_TRUE(t.wait_for([&] { return shows(r.waits[2]); })) << "after the click: " << diff;
  t.pump(60);
  t.type('q');
  EXPECT_EQ(t.wait_end(), 0);
}

// ESCDELAY is how long an Escape waits for the rest of a sequence: with two
// seconds, the rest of Down arriving 300 ms after its ESC is still Down;
// with 20 ms, the same ESC alone is Escape, which ends the program.
TEST(Vterm, EscapeDelayIsTheEnvironments) {
  drawings_drive d;
  run_result r = run_ziz(d.run().then(keys("Down")).then(keys("q")));
  ASSERT_EQ(r.waits.size(), 2u);
  for (const char* delay : {"2000", "20"}) {
    vterm_terminal t(25, 80, ambiguous_cells::one);
    start(t, d, {"TERM=xterm-256color", "LANG=C.UTF-8", std::string("ESCDELAY=") + delay});
    std::string diff;
    auto shows = [&](const screen_shot& s) { return shows_grid(t, s, &diff); };
    ASSERT_TRUE(t.wait_for([&] { return shows(r.waits[0]); })) << diff;
    t.pump(60);
    t.send("\033");
    t.pump(300);
    if (std::string(delay) == "20") {
      EXPECT_EQ(t.wait_end(2000), 0) << "a lone Escape after " << delay << " ms";
      continue;
    }
    t.send("OB");
    EXPECT_TRUE(t.wait_for([&] { return shows(r.waits[1]); })) << "ESCDELAY=" << delay << diff;
    t.pump(60);
    t.type('q');
    EXPECT_EQ(t.wait_end(), 0);
  }
}

// Entries made to be slow: widths and precisions of a gigabyte in the
// strings every frame is drawn with, 200-deep stacks, 200 nested
// conditions.  Each shows its first frame and ends within a second; a cursor
// move that cannot be sent at all is a terminal that cannot place the
// cursor, said at once.
TEST(Vterm, NoEntryMakesAStartSlow) {
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
  };
  struct crafted {
    const char* what;
    std::string caps;
    bool refused;
  };
  const crafted entries[] = {
      {"huge widths",
       "hpa=\\E[%i%p1%999999999dG, cuf=\\E[%p1%999999999dC, "
       "setaf=\\E[3%p1%999999999dm, setab=\\E[4%p1%.999999999dm, "
       "csr=\\E[%i%p1%2147483647d;%p2%dr,",
       false},
      {"a huge width in the cursor move", "cup=\\E[%i%p1%999999999d;%p2%dH,", true},
      {"200-deep stacks",
       "cup=\\E[%i" + repeat("%p1", 200) + "%d;%p2%dH, setaf=\\E[3" + repeat("%p1", 200) +
           "%dm, setab=\\E[4" + repeat("%p1%p1%+", 200) + "%dm,",
       false},
      {"200 nested conditions",
       "cup=\\E[%i" + repeat("%?%p1%t", 200) + "%p1%d" + repeat("%;", 200) + ";%p2%dH, " +
           "setaf=\\E[3" + repeat("%?%p1%{1}%>%t", 200) + "%p1%d" + repeat("%e%p1%d%;", 200) + "m,",
       false},
  };
  drawings_drive d;
  temp_dir db;
  for (const crafted& c : entries) {
    std::string src = db.path + "/src.ti";
    FILE* f = fopen(src.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "ziz-slow|%s,\n\t%s\n\tuse=xterm-256color,\n", c.what, c.caps.c_str());
    fclose(f);
    std::string cmd = "tic -x -o '" + db.path + "' '" + src + "' 2>/dev/null";
    ASSERT_EQ(system(cmd.c_str()), 0) << c.what;

    vterm_terminal t(25, 80, ambiguous_cells::one);
    auto began = std::chrono::steady_clock::now();
    start(t, d, {"TERM=ziz-slow", "TERMINFO=" + db.path, "LANG=C.UTF-8"});
    if (c.refused) {
      EXPECT_EQ(t.wait_end(1000), 0) << c.what;
      EXPECT_NE(t.written.find("This is not dos/v"), std::string::npos) << c.what;
    } else {
      // The first frame goes out in one write, the last question behind it.
      EXPECT_TRUE(t.wait_for([&] { return t.written.find("\033[c") != std::string::npos; }, 1000))
          << c.what << ": no frame within a second";
      t.type('q');
      EXPECT_EQ(t.wait_end(1000), 0) << c.what;
    }
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - began)
                  .count();
    EXPECT_LT(ms, 1000) << c.what;
    EXPECT_LT(t.written.size(), 100000u) << c.what;
  }
}

// The first double click of a fresh start is Enter: the first event's drop
// of what was typed ahead leaves its press the first half of a double click.
TEST(Vterm, AFreshStartsFirstDoubleClickLaunches) {
  drawings_drive d;
  std::vector<screen_shot> want = grids(d);
  vterm_terminal t(25, 80, ambiguous_cells::one);
  start(t, d, {"TERM=xterm-256color", "LANG=C.UTF-8"});
  std::string diff;
  ASSERT_TRUE(t.wait_for([&] { return shows_grid(t, want[0], &diff); })) << diff;
  t.click(4, 45);
  t.pump(60);
  t.click(4, 45);
  EXPECT_EQ(t.wait_end(), 1) << "the double click launches";
  std::ifstream script(d.start + "/vaduzu.bat");
  std::string line;
  std::getline(script, line);
  EXPECT_EQ(line.rfind("set zivedo=C:\\DATA\\", 0), 0u) << line;
}

// A terminal that cannot hide its cursor (no civis) shows it at the start
// of the highlighted row, where the hidden cursor of the screen rests, and
// not wherever the last cell was written.
TEST(Vterm, ACursorThatCannotBeHiddenRestsOnTheCursorRow) {
  drawings_drive d;
  std::vector<screen_shot> want = grids(d);
  for (const char* term : {"vt100", "xterm-mono"}) {
    vterm_terminal t(25, 80, ambiguous_cells::one);
    start(t, d, {std::string("TERM=") + term, "LANG=C.UTF-8"});
    for (size_t i = 0; i < 3; i++) {  // the first frame, Down, Right
      const screen_shot& s = want[i];
      ASSERT_FALSE(s.cursor_visible);
      std::string diff;
      ASSERT_TRUE(t.wait_for([&] {
        diff = first_difference(t, s, TERM_MONO, COLOURS_READABLE, ambiguous_cells::one,
                                lines_by::unicode);
        return diff.empty();
      })) << term
          << ": " << diff;
      t.pump(60);
      EXPECT_EQ(t.cursor().row, s.cursor_row) << term << " step " << i;
      EXPECT_EQ(t.cursor().col, s.cursor_col) << term << " step " << i;
      if (i < 2) steps[i].type(t);
    }
    EXPECT_EQ(want[1].cursor_row, want[0].cursor_row + 1) << "Down moves the cursor row";
    t.type('q');
    EXPECT_EQ(t.wait_end(), 0) << term;
  }
}

// NO_COLOR (no-color.org): no colour codes at all, the modes of a terminal
// without colours in their place.  Set but empty, it counts as not set.
TEST(Vterm, NoColorSendsNoColourCodes) {
  const struct {
    const char* env;
    term_colours colours;
  } cases[] = {{"NO_COLOR=1", TERM_MONO}, {"NO_COLOR=", TERM_COLOURS_256}};
  drawings_drive d;
  std::vector<screen_shot> want = grids(d);
  for (const auto& c : cases) {
    vterm_terminal t(25, 80, ambiguous_cells::one);
    start(t, d, {"TERM=xterm-256color", "LANG=C.UTF-8", c.env});
    expect_every_step(t, want, c.colours, COLOURS_READABLE, ambiguous_cells::one, lines_by::unicode,
                      c.env);
  }
}

// What users see on today's terminals: with 8, 16 and 256 colours every text
// on the emulator's screen reads at 3:1 at least in xterm's colours, at
// every step.  --colours=pc (or --colors=pc) shows the PC's sixteen colours
// one to one, however they read, and no colour of the cube.
TEST(Vterm, TextsReadAtThreeToOneAndThePcColoursOnAsk) {
  const struct {
    const char* term;
    const char* option;
    term_colours colours;
    colour_scheme scheme;
  } cases[] = {
      {"xterm", nullptr, TERM_COLOURS_8, COLOURS_READABLE},
      {"xterm-16color", nullptr, TERM_COLOURS_16, COLOURS_READABLE},
      {"xterm-256color", nullptr, TERM_COLOURS_256, COLOURS_READABLE},
      {"tmux-256color", "--colours=readable", TERM_COLOURS_256, COLOURS_READABLE},
      {"xterm-256color", "--colours=pc", TERM_COLOURS_256, COLOURS_PC},
      {"tmux-256color", "--colors=pc", TERM_COLOURS_256, COLOURS_PC},
  };
  drawings_drive d;
  std::vector<screen_shot> want = grids(d);
  for (const auto& c : cases) {
    std::string label = std::string(c.term) + " " + (c.option ? c.option : "");
    vterm_terminal t(25, 80, ambiguous_cells::one);
    std::vector<std::string> options;
    if (c.option) options.push_back(c.option);
    start(t, d, {std::string("TERM=") + c.term, "LANG=C.UTF-8"}, options);
    int wrong = 0;
    auto check = [&](const screen_shot& s) {
      for (int y = 0; y < s.rows; y++)
        for (int x = 0; x < s.cols && wrong < 5; x++) {
          VTermScreenCell cell = t.cell(y, x);
          uint32_t cp = cell.chars[0];
          if (cp == 0 || cp == ' ' || cp == (uint32_t)-1 || (y == s.rows - 1 && x == s.cols - 1))
            continue;
          attr_look got = look_of(cell);
          uint8_t a = s.attr(x, y);
          bool pc = got.fg == ansi_of_pc_colour[a & 0x0F] && got.bg == ansi_of_pc_colour[a >> 4];
          bool ok =
              c.scheme == COLOURS_PC ? pc : got.fg >= 0 && got.bg >= 0 && look_reads(got) >= 3;
          if (ok) continue;
          wrong++;
          ADD_FAILURE() << label << ": row " << y << " col " << x << " U+" << hex(cp)
                        << " in attribute " << hex(a) << " shows fg " << got.fg << " bg " << got.bg
                        << (got.bold ? " bold" : "") << ", "
                        << (got.fg >= 0 && got.bg >= 0 ? look_reads(got) : 0) << ":1";
        }
    };
    expect_every_step(t, want, c.colours, c.scheme, ambiguous_cells::one, lines_by::unicode, label,
                      check);
    if (c.colours == TERM_COLOURS_256) {
      EXPECT_EQ(t.written.find("\033[38;5;") != std::string::npos, c.scheme == COLOURS_READABLE)
          << label << ": a colour of the cube";
    }
  }
}

// A terminal that answers the colour questions gets the colours worked out
// for its palette, the screen drawn again in them once the sixteen have
// come, with 16 and 256 colours; every text then reads at 3:1 there and the
// cursor rows stand out at 1.8:1.  The questions went out with the first
// frame, before the device attributes question.
TEST(Vterm, TheColoursOfThePaletteTheTerminalTells) {
  drawings_drive d;
  std::vector<screen_shot> want = grids(d);
  const struct {
    const char* term;
    term_colours colours;
  } terms[] = {{"xterm-16color", TERM_COLOURS_16}, {"xterm-256color", TERM_COLOURS_256}};
  for (const auto& c : terms)
    for (int k : {1, 3}) {  // rxvt-unicode's, Breeze
      const terminal_palette& p = terminal_palettes[k];
      std::string label = std::string(c.term) + " in " + p.name;
      vterm_terminal t(25, 80, ambiguous_cells::one);
      t.palette = &p.sixteen;
      start(t, d, {std::string("TERM=") + c.term, "LANG=C.UTF-8"});
      std::string diff;
      auto shows = [&](const screen_shot& s) {
        diff = first_difference(t, s, c.colours, COLOURS_READABLE, ambiguous_cells::one,
                                lines_by::unicode, &p.sixteen);
        return diff.empty();
      };
      ASSERT_TRUE(t.wait_for([&] { return shows(want[0]); })) << label << ": " << diff;
      // Where the palette told gives other colours than none known (Breeze
      // with 256 takes the cube's papers and texts either way), they show.
      colour_map told, none;
      map_colours(c.colours, COLOURS_READABLE, &p.sixteen, &told);
      map_colours(c.colours, COLOURS_READABLE, nullptr, &none);
      bool differs = false;
      for (int y = 0; y < want[0].rows; y++)
        for (int x = 0; x < want[0].cols; x++) {
          uint8_t a = want[0].attr(x, y);
          differs =
              differs || told.look[a].fg != none.look[a].fg || told.look[a].bg != none.look[a].bg;
        }
      if (differs) {
        EXPECT_NE(first_difference(t, want[0], c.colours, COLOURS_READABLE, ambiguous_cells::one,
                                   lines_by::unicode),
                  "")
            << label << ": the colours are those of the palette told";
      }
      size_t asked = t.written.find("\033]4;0;?\033\\"), device = t.written.find("\033[c");
      EXPECT_TRUE(asked != std::string::npos && asked < device) << label;
      for (int y = 0; y < 25; y++)
        for (int x = 0; x < 80; x++) {
          VTermScreenCell cell = t.cell(y, x);
          if (cell.chars[0] == 0 || cell.chars[0] == ' ' || cell.chars[0] == (uint32_t)-1) continue;
          attr_look lk = look_of(cell);
          EXPECT_GE(look_reads_in(lk, p), 3.0) << label << ": row " << y << " col " << x;
        }
      attr_look bar{look_of(t.cell(3, 45)).bg, look_of(t.cell(4, 45)).bg, false, false, false};
      EXPECT_GE(look_reads_in(bar, p), 1.8) << label << ": the cursor row";
      t.pump(60);
      t.type('q');
      EXPECT_EQ(t.wait_end(), 0) << label;
    }
}

// Ctrl+L repaints the whole screen from the grid after another program wrote
// over it, in each form a terminal sends it, and the program never sees it:
// the screen is the first frame again, and the next key acts as it did.
TEST(Vterm, CtrlLRepaintsTheScreen) {
  const struct {
    const char* what;
    const char* bytes;
  } forms[] = {
      {"0Ch", "\x0c"},
      {"a CSI-u report", "\033[108;5u"},
      {"a modifyOtherKeys report", "\033[27;5;108~"},
  };
  drawings_drive d;
  std::vector<screen_shot> want = grids(d);
  for (const auto& f : forms) {
    vterm_terminal t(25, 80, ambiguous_cells::one);
    start(t, d, {"TERM=xterm-256color", "LANG=C.UTF-8"});
    std::string diff;
    auto shows = [&](const screen_shot& s) { return shows_grid(t, s, &diff); };
    ASSERT_TRUE(t.wait_for([&] { return shows(want[0]); })) << diff;
    t.scribble("\033[m\033[2J\033[3;5Hmessage from another program\r\n");
    ASSERT_FALSE(shows(want[0]));
    t.pump(60);
    t.send(f.bytes);
    EXPECT_TRUE(t.wait_for([&] { return shows(want[0]); })) << f.what << ": " << diff;
    t.key(VTERM_KEY_DOWN);
    EXPECT_TRUE(t.wait_for([&] { return shows(want[1]); })) << f.what << ", Down: " << diff;
    t.pump(60);
    t.type('q');
    EXPECT_EQ(t.wait_end(), 0) << f.what;
  }
}

// A key whose bytes a slow line keeps apart is still that key: Down split
// after its ESC, Right after its CSI, each 90 ms later; Escape typed just
// before End is both (the menu closes, the help opens).  ESCDELAY is
// the user's: told 10 ms, the split Down is Escape, which ends the program.
TEST(Vterm, AKeySplitByASlowLineIsOneKey) {
  drawings_drive d;
  std::vector<screen_shot> want = grids(d);
  std::string diff;
  {
    vterm_terminal t(25, 80, ambiguous_cells::one);
    start(t, d, {"TERM=xterm-256color", "LANG=C.UTF-8"});
    auto shows = [&](const screen_shot& s) { return shows_grid(t, s, &diff); };
    ASSERT_TRUE(t.wait_for([&] { return shows(want[0]); })) << diff;
    const struct { const char *first, *rest; } split[] = {{"\033", "[B"}, {"\033[", "C"}};
    for (size_t i = 0; i < std::size(split); i++) {
      t.pump(60);
      t.send(split[i].first);
      t.pump(90);
      t.send(split[i].rest);
      ASSERT_TRUE(t.wait_for([&] { return shows(want[i + 1]); }))
          << "after " << steps[i].what << " split: " << diff;
    }
    t.pump(60);
    t.type('S');
    t.pump(60);
    t.type('M');
    ASSERT_TRUE(t.wait_for([&] { return shows(want[4]); })) << "the menu: " << diff;
    t.send("\033");
    t.pump(20);
    t.send("\033OF");
    EXPECT_TRUE(t.wait_for([&] { return shows(want[6]); })) << "Escape, End: " << diff;
    t.pump(60);
    t.type('q');
    t.pump(60);
    t.type('q');
    EXPECT_EQ(t.wait_end(), 0);
  }
  vterm_terminal t(25, 80, ambiguous_cells::one);
  start(t, d, {"TERM=xterm-256color", "LANG=C.UTF-8", "ESCDELAY=10"});
  ASSERT_TRUE(t.wait_for([&] { return shows_grid(t, want[0], &diff); })) << diff;
  t.pump(60);
  t.send("\033");
  t.pump(90);
  EXPECT_EQ(t.wait_end(1000), 0) << "ESCDELAY=10: the split Down is Escape";
}

// What the program sent while the terminal was in its line-drawing set
// (ESC ( 0 or SO, up to ESC ( B or SI) that is no line of the set: ""
// when there is none.  Some terminals (mlterm) draw even a blank there as a
// glyph of the set.
std::string sent_in_line_set(const std::string& w) {
  static const std::string lines = "jklmnqtuvwx~";
  bool in = false;
  for (size_t i = 0; i < w.size(); i++) {
    char c = w[i];
    if (c == '\033') {
      if (w.compare(i, 3, "\033(0") == 0) in = true;
      if (w.compare(i, 3, "\033(B") == 0) in = false;
      // Skip the sequence: ESC ( x, or CSI ... final.
      if (i + 1 < w.size() && w[i + 1] == '(') {
        i += 2;
      } else if (i + 1 < w.size() && w[i + 1] == '[') {
        i += 2;
        while (i < w.size() && !(w[i] >= 0x40 && w[i] <= 0x7E)) i++;
      } else {
        i++;
      }
      continue;
    }
    if (c == '\016') in = true;
    if (c == '\017') in = false;
    if (in && (unsigned char)c >= 0x20 && lines.find(c) == std::string::npos)
      return "'" + std::string(1, c) + "' at byte " + std::to_string(i);
  }
  return "";
}

// A terminal window made larger, then down to the smallest screen, shows
// the screen laid out for each size, with the open menu centred on it, as
// the program's grid has it at that size.
TEST(Vterm, ResizedTerminalShowsTheNewLayout) {
  drawings_drive d;
  run_result r = run_ziz(d.run()
                             .then("menu", keys("M"))
                             .resize("wide", 110, 33)
                             .resize("small", 80, 24)
                             .then(keys("Escape"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  vterm_terminal t(25, 80, ambiguous_cells::one);
  start(t, d, {"TERM=xterm-256color", "LANG=C.UTF-8"});
  std::string diff;
  auto shows = [&](const screen_shot& s) { return shows_grid(t, s, &diff); };
  ASSERT_TRUE(t.wait_for([&] { return shows(r.screen("start")); })) << diff;
  t.pump(60);
  t.type('M');
  ASSERT_TRUE(t.wait_for([&] { return shows(r.screen("menu")); })) << diff;
  t.resize(33, 110);
  EXPECT_TRUE(t.wait_for([&] { return shows(r.screen("wide")); })) << "110 x 33: " << diff;
  t.resize(24, 80);
  EXPECT_TRUE(t.wait_for([&] { return shows(r.screen("small")); })) << "80 x 24: " << diff;
  t.pump(60);
  t.key(VTERM_KEY_ESCAPE);
  t.pump(60);
  t.type('q');
  EXPECT_EQ(t.wait_end(), 0);
}

// A terminal set to CJK widths draws box drawing, ★, Greek and the other
// ambiguous characters in two cells.  Asked at start, it answers so; the
// frame's lines then come from its line-drawing set where that shows in one
// cell (in xterm's CJK mode it takes two as well), else in ASCII, and the
// ambiguous double-byte characters lose their pad: every cell stays in its
// column.  Nothing but lines is sent inside the line-drawing set.  A
// terminal that does not answer counts as drawing them in one cell; the
// option decides without asking, with ASCII lines unless a frame is named.
TEST(Vterm, CjkWidthsAreAskedForAndKeptToTheGrid) {
  const struct {
    const char* what;
    const char* term;
    ambiguous_cells widths;
    bool answers;
    const char* option;
    lines_by lines;
  } cases[] = {
      {"xterm's line set (ESC ( 0)", "xterm-256color", ambiguous_cells::two, true, nullptr,
       lines_by::line_set},
      {"the VT100's (SO and SI)", "vt100", ambiguous_cells::two, true, nullptr, lines_by::line_set},
      {"kterm's", "kterm", ambiguous_cells::two, true, nullptr, lines_by::line_set},
      {"an entry whose line set is not ASCII", "ansi", ambiguous_cells::two, true, nullptr,
       lines_by::ascii},
      {"xterm -cjk_width, whose line set is wide too", "xterm-256color",
       ambiguous_cells::two_lines_too, true, nullptr, lines_by::ascii},
      {"told, to a terminal that does not answer", "xterm-256color", ambiguous_cells::two, false,
       "--ambiguous-width=wide", lines_by::ascii},
      {"told, and the line set named", "xterm-256color", ambiguous_cells::two, false,
       "--ambiguous-width=wide --frame=dec", lines_by::line_set},
      {"ASCII lines named", "xterm-256color", ambiguous_cells::one, true, "--frame=ascii",
       lines_by::ascii},
      {"the line set named on a terminal that draws it in one cell", "xterm-256color",
       ambiguous_cells::one, true, "--frame=dec", lines_by::line_set},
      {"a terminal that does not answer", "xterm-256color", ambiguous_cells::one, false, nullptr,
       lines_by::unicode},
      {"a terminal that answers one cell", "vt100", ambiguous_cells::one, true, nullptr,
       lines_by::unicode},
      {"told narrow", "xterm-256color", ambiguous_cells::one, true, "--ambiguous-width=narrow",
       lines_by::unicode},
  };
  drawings_drive d;
  std::vector<screen_shot> want = grids(d);
  for (const auto& c : cases) {
    term_colours colours = std::string(c.term).find("256") != std::string::npos ? TERM_COLOURS_256
                           : std::string(c.term) == "vt100"                     ? TERM_MONO
                                                                                : TERM_COLOURS_8;
    vterm_terminal t(25, 80, c.widths);
    t.answers = c.answers;
    std::vector<std::string> options;
    if (c.option) {
      std::istringstream words(c.option);
      for (std::string w; words >> w;) options.push_back(w);
    }
    start(t, d, {std::string("TERM=") + c.term, "LANG=C.UTF-8"}, options);
    expect_every_step(t, want, colours, COLOURS_READABLE, c.widths, c.lines, c.what);
    if (c.option && std::string(c.option).find("ambiguous") != std::string::npos) {
      EXPECT_EQ(t.written.find("\033[6n"), std::string::npos) << c.what << ": asked";
    }
    EXPECT_EQ(sent_in_line_set(t.written), "") << c.what;
  }
}

// The terminal's answers to the questions asked at start never reach the
// shell: a program that ends before they arrive reads them first, up to the
// answer that follows them all; one that shows no screen asks nothing.
// The shell's part is played by a script that reads what is left in the
// terminal's input once ziz has ended.
TEST(Vterm, NoAnswerIsLeftForTheShell) {
  drawings_drive d;
  temp_dir no_config;  // ziz refuses to start here, before any screen
  std::string left = d.root.path + "/left";
  struct shell_case {
    const char* what;
    bool refused;
    int delay_ms;
    bool answers;
  } cases[] = {
      {"quit before the answers come", false, 80, true},
      {"quit on a terminal that answers at once", false, 0, true},
      {"quit on a terminal that answers nothing", false, 0, false},
      {"refused before any screen", true, 80, true},
  };
  for (const shell_case& c : cases) {
    remove(left.c_str());
    vterm_terminal t(25, 80, ambiguous_cells::one);
    t.answers = c.answers;
    t.answer_delay_ms = c.delay_ms;
    std::string dir = c.refused ? no_config.path : d.root.path;
    // The shell notes when ziz ended, then reads what is left.
    std::string ended = d.root.path + "/ended";
    remove(ended.c_str());
    std::string script = std::string("'") + ZIZ_BINARY + "' --drive 'C=" + dir +
                         "'; date +%s%N > '" + ended + "'; stty raw -echo min 0 time 3; cat > '" +
                         left + "'";
    t.start(c.refused ? no_config.path : d.start, {"/bin/sh", "-c", script},
            {"TERM=xterm-256color", "LANG=C.UTF-8"});
    long long quit_ns = 0;
    if (!c.refused) {
      // The first frame shows; q goes at once.
      ASSERT_TRUE(t.wait_for([&] { return t.written.find("\033[6n") != std::string::npos; }))
          << c.what;
      struct timespec now;
      clock_gettime(CLOCK_REALTIME, &now);
      quit_ns = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
      t.type('q');
    }
    EXPECT_EQ(t.wait_end(5000), 0) << c.what;
    if (!c.refused) {
      // However the terminal answers, the end waits no longer than 200 ms
      // after the questions (a margin for a loaded machine).
      long long ended_ns = atoll(slurp(ended).c_str());
      EXPECT_LT((ended_ns - quit_ns) / 1000000, 600) << c.what << ": the end waited too long";
    }
    FILE* f = fopen(left.c_str(), "rb");
    ASSERT_NE(f, nullptr) << c.what;
    std::string rest;
    for (int ch; (ch = fgetc(f)) != EOF;) rest += (char)ch;
    fclose(f);
    EXPECT_EQ(rest, "") << c.what << ": the shell read what the terminal answered";
    if (c.refused) {
      EXPECT_EQ(t.written.find("\033[6n"), std::string::npos) << c.what << ": asked";
    }
  }
}

// A window's frame that cuts double-byte characters of the panes: on the
// terminal the halves outside it are blanks, and the characters beyond them
// keep their columns (P over the file pane, whose frame runs down columns 24
// and 55; on row 12 it cuts 面 at 23-24 and 合 at 55-56).
TEST(Vterm, HalvesBesideAWindowAreBlanks) {
  kanji_drive d;
  vterm_terminal t(25, 80, ambiguous_cells::one);
  t.start(d.start, {ZIZ_BINARY, "--drive", "C=" + d.root.path},
          {"TERM=xterm-256color", "LANG=C.UTF-8"});
  auto shown = [&](int row, int col) {
    uint32_t cp = t.cell(row, col).chars[0];
    if (cp == (uint32_t)-1) return std::string();  // the right half of a wide character
    char b[4];
    return cp == 0 ? std::string(" ") : std::string(b, (size_t)utf8_encode(cp, b));
  };
  ASSERT_TRUE(t.wait_for([&] { return t.row_text(12).find("主打") != std::string::npos; }));
  t.pump(60);
  t.type('A');
  ASSERT_TRUE(t.wait_for([&] { return t.row_text(12).find("D10") != std::string::npos; }));
  t.pump(60);
  t.type('P');
  ASSERT_TRUE(t.wait_for([&] { return shown(14, 55) == "┘"; })) << t.row_text(14);
  std::string row = t.row_text(12);
  EXPECT_EQ(shown(12, 21), "平") << row;
  EXPECT_EQ(shown(12, 23), " ") << row;
  EXPECT_EQ(shown(12, 24), "│") << row;
  EXPECT_EQ(shown(12, 55), "│") << row;
  EXPECT_EQ(shown(12, 56), " ") << row;
  EXPECT_EQ(shown(12, 57), "せ") << row;
  EXPECT_EQ(shown(12, 59), "主") << row;
  t.pump(60);
  t.type('q');
  t.pump(60);
  t.type('q');
  EXPECT_EQ(t.wait_end(), 0);
}

}  // namespace
