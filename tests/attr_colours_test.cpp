// The looks the screens' attributes get on terminals with fewer colours
// than the PC: every text of the frame, the panes, the help, the windows and
// the menus still reads with eight colours, and without colours the cursor
// rows, the menus' highlight and the notices still stand out.

#include "platform/terminal/attr_colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/glyphs.h"
#include "tests/fixtures.h"

namespace {

// The PC's palette (VGA) and xterm's standard colours, dark then bright.
const unsigned pc_rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
const unsigned xterm_rgb[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

double channel(unsigned v) {
  double c = v / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(unsigned rgb) {
  return 0.2126 * channel(rgb >> 16 & 0xFF) + 0.7152 * channel(rgb >> 8 & 0xFF) +
         0.0722 * channel(rgb & 0xFF);
}

double contrast(unsigned a, unsigned b) {
  double x = luminance(a) + 0.05, y = luminance(b) + 0.05;
  return x > y ? x / y : y / x;
}

// How a look reads on xterm with eight colours: text and paper swap when
// reversed, and bold text may or may not be drawn in the bright colour; the
// worse counts.
double reads_on_xterm(const attr_look& a) {
  double worst = 1e9;
  for (bool bright : {false, true}) {
    if (bright && !a.bold) continue;
    unsigned fg = xterm_rgb[a.fg + (bright ? 8 : 0)], bg = xterm_rgb[a.bg];
    worst = std::fmin(worst, contrast(fg, bg));
  }
  return worst;
}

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

TEST(AttrColours, EveryTextReadsWithEightColours) {
  std::set<uint8_t> seen = text_attributes();
  // The screens held what they are meant to: the title, cursor rows, windows,
  // menu entries and a notice.
  for (uint8_t a : {0x91, 0x98, 0x9B, 0x70, 0x78, 0x79, 0x71, 0x1C, 0x1E})
    EXPECT_TRUE(seen.count(a)) << std::hex << (int)a;
  for (uint8_t a : seen) {
    attr_look lk = look_of_attr(a, TERM_COLOURS_8);
    ASSERT_TRUE(lk.fg >= 0 && lk.fg < 8 && lk.bg >= 0 && lk.bg < 8) << std::hex << (int)a;
    double pc = contrast(pc_rgb[a & 0x0F], pc_rgb[a >> 4]);
    EXPECT_GE(reads_on_xterm(lk), std::fmin(3.0, pc) - 1e-9)
        << "attribute " << std::hex << (int)a << std::dec << " reads at " << reads_on_xterm(lk)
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
    attr_look a = look_of_attr(p.marked, TERM_MONO), b = look_of_attr(p.plain, TERM_MONO);
    EXPECT_EQ(a.fg, -1);
    EXPECT_EQ(a.bg, -1);
    EXPECT_TRUE(a.bold != b.bold || a.reverse != b.reverse || a.underline != b.underline) << p.what;
  }
}

}  // namespace
