// The looks the screens' attributes get on terminals: in the readable
// colours every text of the frame, the panes, the help, the windows and the
// menus reads at 3:1 at least with 8, 16 and 256 colours; the PC's colours
// are the PC's; and without colours the cursor rows, the menus' highlight
// and the notices still stand out.

#include "platform/terminal/attr_colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "console/attributes.h"
#include "platform/text/glyphs.h"
#include "tests/fixtures.h"
#include "tests/xterm_palette.h"

namespace {

// Every attribute a text is written in, over screens that show the frame,
// the panes with their cursor rows, both help pages, the menus, the windows,
// the tree and a notice.
std::set<uint8_t> text_attributes() {
  small_drive d(three_selectors);
  d.root.write("ZIZ/ROZERE.DAT",
               "#0% 標準で開く\necho zero\n#2!電卓\necho calc\n#3X 区切り\necho three\n##\n");
  write_drawing(d.root, "DATA/PLAN.RUD", "平面図★", "αβ ｶﾅ", "1995-03-01 10:00:00");
  write_drawing(d.root, "DATA/SITE.RUD", "配置図", "※", "1996-03-01 10:00:00");
  scenario s = d.run();
  for (const char* k : {"Down", "End", "PgDn", "Escape", "M", "Down", "Escape", "Ctrl+M", "Escape",
                        "P", "Escape", "K", "Escape", "Left", "Left", "T", "Down", "T", "Right"})
    s.then(keys(k));
  s.then(keys("X")).then(typed("ZZZ") + keys("Enter"));
  s.then(keys("q"));
  run_result r = run_ziz(s);
  std::set<uint8_t> seen;
  for (const screen_shot& w : r.waits)
    for (int y = 0; y < w.rows; y++) {
      const uint8_t(*row)[2] = (const uint8_t(*)[2])(w.cells.data() + (size_t)y * w.cols * 2);
      for (int x = 0; x < w.cols; x++)
        if (glyph_at(row, w.cols, x).cp != ' ') seen.insert(w.attr(x, y));
    }
  return seen;
}

const struct {
  term_colours colours;
  const char* name;
} colour_counts[] = {{TERM_COLOURS_8, "8 colours"},
                     {TERM_COLOURS_16, "16 colours"},
                     {TERM_COLOURS_256, "256 colours"}};

// The attributes by use: each is written on some screen.
const uint8_t by_use[] = {
    ATTR_FRAME,        ATTR_TITLE,       ATTR_TITLE_STAR,   ATTR_VERSION,      ATTR_ROW,
    ATTR_ROW_CURSOR,   ATTR_INDEX_ROW,   ATTR_INDEX_CURSOR, ATTR_MARKED_ROW,   ATTR_MARKED_CURSOR,
    ATTR_LABEL,        ATTR_NAME,        ATTR_NOTICE,       ATTR_WINDOW,       ATTR_INFO_WINDOW,
    ATTR_WINDOW_TITLE, ATTR_WINDOW_TEXT, ATTR_QUESTION,     ATTR_ANSWERS,      ATTR_FIELD,
    ATTR_STACK_FULL,   ATTR_MENU_ROW,    ATTR_MENU_CURSOR,  ATTR_MENU_APP_ROW, ATTR_MENU_APP_CURSOR,
};

// What the screens wrote text in, and every attribute by use besides.
std::set<uint8_t> every_text_attribute() {
  std::set<uint8_t> seen = text_attributes();
  // The screens held what they are meant to: the title, cursor rows, windows,
  // menu entries and a notice.
  for (uint8_t a : {0x91, 0x98, 0x9B, 0x9C, 0x70, 0x78, 0x79, 0x71, 0x1C, 0x1E, 0x7F})
    EXPECT_TRUE(seen.count(a)) << std::hex << (int)a;
  seen.insert(std::begin(by_use), std::end(by_use));
  return seen;
}

TEST(AttrColours, EveryTextReadsAtThreeToOne) {
  std::set<uint8_t> seen = every_text_attribute();
  for (const auto& c : colour_counts)
    for (uint8_t a : seen) {
      attr_look lk = look_of_attr(a, c.colours, COLOURS_READABLE);
      EXPECT_GE(look_reads(lk), 3.0)
          << c.name << ": attribute " << std::hex << (int)a << std::dec << " reads at "
          << look_reads(lk) << ":1 in fg " << lk.fg << " bg " << lk.bg << (lk.bold ? " bold" : "");
    }
}

// The cursor rows against their panes: the menus' and the panes'.
const struct {
  uint8_t bar, pane;
} cursor_bars[] = {
    {ATTR_ROW_CURSOR, ATTR_ROW},
    {ATTR_INDEX_CURSOR, ATTR_INDEX_ROW},
    {ATTR_MARKED_CURSOR, ATTR_MARKED_ROW},
    {ATTR_MENU_CURSOR, ATTR_MENU_ROW},
    {ATTR_MENU_APP_CURSOR, ATTR_MENU_APP_ROW},
};

// In each of the six palettes, with 16 and 256 colours: every text reads
// at 3:1 on its paper and every cursor row stands out from its pane at
// 1.8:1, whether the terminal told its palette (each in turn) or not.
TEST(AttrColours, EveryTextReadsInEachPaletteAskedOrNot) {
  std::set<uint8_t> seen = every_text_attribute();
  for (term_colours colours : {TERM_COLOURS_16, TERM_COLOURS_256})
    for (int told = -1; told < 6; told++) {
      const colour_palette* answered = told < 0 ? nullptr : &terminal_palettes[told].sixteen;
      colour_map m;
      map_colours(colours, COLOURS_READABLE, answered, &m);
      for (const terminal_palette& p : terminal_palettes) {
        if (answered && answered != &p.sixteen) continue;
        std::string where = std::string(p.name) + (answered ? ", told" : ", not told") + ", " +
                            (colours == TERM_COLOURS_16 ? "16" : "256") + " colours";
        for (uint8_t a : seen) {
          const attr_look& lk = m.look[a];
          EXPECT_GE(look_reads_in(lk, p), 3.0)
              << where << ": attribute " << std::hex << (int)a << std::dec << " in " << lk.fg
              << " on " << lk.bg << " reads at " << look_reads_in(lk, p) << ":1";
        }
        for (const auto& b : cursor_bars) {
          attr_look papers{m.look[b.bar].bg, m.look[b.pane].bg, false, false, false};
          EXPECT_GE(look_reads_in(papers, p), 1.8)
              << where << ": the cursor row " << std::hex << (int)b.bar << " against "
              << (int)b.pane << std::dec << " stands out at " << look_reads_in(papers, p) << ":1";
        }
      }
    }
}

// Where a text does not read in the PC's colour, it changes.  With 256
// colours and no palette told, every paper is the cube's colour nearest the
// PC's; the text keeps the PC colour's hue, or stays grey; texts the PC
// shows apart on one paper stay apart.
TEST(AttrColours, ReadableTextsKeepTheirHue) {
  auto hue = [](uint32_t rgb) {
    double r = (rgb >> 16 & 0xFF) / 255.0, g = (rgb >> 8 & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
    double hi = std::fmax(r, std::fmax(g, b)), lo = std::fmin(r, std::fmin(g, b));
    if (hi == lo) return -1.0;
    double h = hi == r   ? (g - b) / (hi - lo)
               : hi == g ? 2 + (b - r) / (hi - lo)
                         : 4 + (r - g) / (hi - lo);
    return std::fmod(60 * h + 360, 360);
  };
  const struct {
    uint8_t a, b;
    const char* what;
  } apart[] = {
      {0x9C, 0x9A, "the cursor on a marked directory and on another"},
      {0x9C, 0x9B, "the cursor on a marked directory and on a drawing"},
      {0x1C, 0x1A, "a marked directory and another"},
      {0x1C, 0x1B, "a notice and a drawing"},
      {0x98, 0x91, "the title's star and the title"},
  };
  std::set<uint8_t> seen = every_text_attribute();
  for (const auto& c : colour_counts) {
    if (c.colours == TERM_COLOURS_8) continue;
    for (uint8_t a : seen) {
      attr_look lk = look_of_attr(a, c.colours, COLOURS_READABLE);
      if (c.colours == TERM_COLOURS_256) {
        EXPECT_GE(lk.bg, 16) << std::hex << (int)a;
        uint32_t pc = pc_colour[a >> 4], got = xterm_colour(lk.bg);
        for (int ch : {16, 8, 0})
          EXPECT_LE(std::abs((int)(pc >> ch & 0xFF) - (int)(got >> ch & 0xFF)), 20)
              << std::hex << (int)a << ": paper " << got << " for the PC's " << pc;
      }
      EXPECT_TRUE(!lk.bold && !lk.reverse && !lk.underline) << c.name << ": " << std::hex << (int)a;
      if (c.colours != TERM_COLOURS_256 || lk.fg == ansi_of_pc_colour[a & 0x0F]) continue;
      double was = hue(pc_colour[a & 0x0F]), is = hue(xterm_colour(lk.fg));
      double apart_by = std::fabs(was - is);
      EXPECT_TRUE(was < 0 ? is < 0 : is >= 0 && std::fmin(apart_by, 360 - apart_by) <= 30)
          << std::hex << (int)a << " in colour " << std::dec << lk.fg << ", of hue " << is
          << " where the PC's has " << was;
    }
    // With 16 colours and no palette told, where only white reads on blue
    // in all six palettes, they are apart in xterm's told.
    const colour_palette* told =
        c.colours == TERM_COLOURS_16 ? &terminal_palettes[0].sixteen : nullptr;
    for (const auto& p : apart)
      EXPECT_NE(look_of_attr(p.a, c.colours, COLOURS_READABLE, told).fg,
                look_of_attr(p.b, c.colours, COLOURS_READABLE, told).fg)
          << c.name << ": " << p.what;
  }
}

// What a blank shows, found without mapping its text, is what the whole
// mapping gives it, for every attribute, colour count and scheme.
TEST(AttrColours, ThePaperAloneIsTheMappingsPaper) {
  for (term_colours colours : {TERM_MONO, TERM_COLOURS_8, TERM_COLOURS_16, TERM_COLOURS_256})
    for (colour_scheme scheme : {COLOURS_READABLE, COLOURS_PC})
      for (int a = 0; a < 256; a++) {
        attr_look whole = look_of_attr((uint8_t)a, colours, scheme);
        attr_look paper = paper_of_attr((uint8_t)a, colours, scheme);
        EXPECT_EQ(paper.reverse, whole.reverse) << colours << " " << std::hex << a;
        EXPECT_EQ(paper.underline, whole.underline) << colours << " " << std::hex << a;
        if (whole.reverse)
          EXPECT_TRUE(paper.fg == whole.fg && paper.bold == whole.bold) << std::hex << a;
        else
          EXPECT_EQ(paper.bg, whole.bg) << colours << " " << std::hex << a;
      }
}

// The PC's colours: one to one with 16 colours and more, every attribute,
// and with eight a text reads at 3:1 or at least as well as on the PC where
// it was lower there.
TEST(AttrColours, PcColoursAreThePcs) {
  for (int a = 0; a < 256; a++)
    for (term_colours colours : {TERM_COLOURS_16, TERM_COLOURS_256}) {
      attr_look lk = look_of_attr((uint8_t)a, colours, COLOURS_PC);
      EXPECT_EQ(lk.fg, ansi_of_pc_colour[a & 0x0F]) << std::hex << a;
      EXPECT_EQ(lk.bg, ansi_of_pc_colour[a >> 4]) << std::hex << a;
    }
  for (uint8_t a : every_text_attribute()) {
    attr_look lk = look_of_attr(a, TERM_COLOURS_8, COLOURS_PC);
    ASSERT_TRUE(lk.fg >= 0 && lk.fg < 8 && lk.bg >= 0 && lk.bg < 8) << std::hex << (int)a;
    double pc = contrast_ratio(pc_colour[a & 0x0F], pc_colour[a >> 4]);
    EXPECT_GE(look_reads(lk), std::fmin(3.0, pc) - 1e-9)
        << "attribute " << std::hex << (int)a << std::dec << " reads at " << look_reads(lk)
        << ":1 where the PC gave " << pc << ":1";
  }
}

// A highlight that differs from what surrounds it only in colour must differ
// in the modes that are left.
TEST(AttrColours, HighlightsStandOutWithoutColours) {
  const struct {
    uint8_t marked, plain;
    const char* what;
  } pairs[] = {
      {0x9B, 0x1B, "the cursor row of the files and the selectors"},
      {0x9A, 0x1A, "the cursor row of the index"},
      {0x9C, 0x1C, "the cursor row on a marked directory of the tree"},
      {0x1C, 0x1A, "a marked directory of the tree"},
      {0x1C, 0x1B, "a notice in the file pane"},
      {0x1E, 0x79, "the cursor row of a menu"},
      {0x1C, 0x71, "the cursor row of a menu on an application"},
      {0x7F, 0x13, "a window over the frame"},
      {0x91, 0x13, "the title on the top border"},
  };
  for (const auto& p : pairs) {
    attr_look a = look_of_attr(p.marked, TERM_MONO, COLOURS_READABLE),
              b = look_of_attr(p.plain, TERM_MONO, COLOURS_READABLE);
    EXPECT_EQ(a.fg, -1);
    EXPECT_EQ(a.bg, -1);
    EXPECT_TRUE(a.bold != b.bold || a.reverse != b.reverse || a.underline != b.underline) << p.what;
  }
}

}  // namespace
