// The real program through a real terminal emulator (libvterm), under the
// terminal descriptions people run it with: after every step the emulator's
// screen must show the program's cell grid exactly, glyph by glyph and in
// the colours (or, without colours, the modes) the grid's attributes map to.
// The grid itself comes from the same steps on the virtual console.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cwchar>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/glyphs.h"
#include "platform/terminal/attr_colours.h"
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
std::vector<wanted_cell> wanted_row(const screen_shot& s, int y, term_colours colours,
                                    colour_scheme scheme, ambiguous_cells widths, lines_by lines) {
  std::vector<wanted_cell> out((size_t)s.cols);
  const uint8_t(*row)[2] = (const uint8_t(*)[2])(s.cells.data() + (size_t)y * s.cols * 2);
  for (int x = 0; x < s.cols;) {
    cell_glyph g = glyph_at(row, s.cols, x);
    attr_look lk = look_of_attr(row[x][1], colours, scheme);
    int w = locale_width(g.cp);
    if (g.cells == 2) {
      if (w == 2 || (w == 1 && widths == ambiguous_cells::two)) {
        out[x] = {g.cp, lk};
        out[x + 1] = {0, lk};
      } else {
        out[x] = {w == 1 ? g.cp : '?', lk};
        out[x + 1] = {' ', lk};
      }
    } else {
      uint32_t cp = w == 1 ? g.cp : '?';
      if (widths == ambiguous_cells::two && lines == lines_by::ascii && is_line(cp))
        cp = ascii_line(cp);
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
std::string first_difference(const vterm_terminal& t, const screen_shot& s, term_colours colours,
                             colour_scheme scheme, ambiguous_cells widths, lines_by lines) {
  for (int y = 0; y < s.rows; y++) {
    std::vector<wanted_cell> want = wanted_row(s, y, colours, scheme, widths, lines);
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
    auto shows = [&](const screen_shot& s) {
      diff = first_difference(t, s, TERM_COLOURS_256, COLOURS_READABLE, ambiguous_cells::one,
                              lines_by::unicode);
      return diff.empty();
    };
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

// A terminal set to CJK widths draws box drawing, ★, Greek and the other
// ambiguous characters in two cells.  Asked at start, it answers so; the
// frame's lines then come from its line-drawing set (or in ASCII where the
// entry has none that can be sent) and the ambiguous double-byte characters
// lose their pad: every cell stays in its column.  A terminal that does not
// answer counts as drawing them in one cell, and the option decides without
// asking.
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
      {"told, to a terminal that does not answer", "xterm-256color", ambiguous_cells::two, false,
       "--ambiguous-width=wide", lines_by::line_set},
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
    if (c.option) options.push_back(c.option);
    start(t, d, {std::string("TERM=") + c.term, "LANG=C.UTF-8"}, options);
    expect_every_step(t, want, colours, COLOURS_READABLE, c.widths, c.lines, c.what);
    if (c.option) {
      EXPECT_EQ(t.written.find("\033[6n"), std::string::npos) << c.what << ": asked";
    }
  }
}

}  // namespace
