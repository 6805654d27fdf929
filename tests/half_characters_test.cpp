// No half characters on the screen: the half of a double-byte character that
// a window's frame cuts shows as a blank, and the character is whole again
// when the window closes; so does the half of the directory's character that
// the pattern cuts in the header row.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/text/glyphs.h"
#include "tests/fixtures.h"

namespace {

// A window's outer box, frame included.
struct box {
  int left, top, right, bottom;
};

// Whether cells col and col + 1 of the row show one double-byte character.
bool pair_at(const screen_shot& s, int col, int row) {
  if (col < 0) return false;
  const uint8_t(*cells)[2] = (const uint8_t(*)[2])(s.cells.data() + (size_t)row * s.cols * 2);
  int x = 0;
  while (x < col) x += glyph_at(cells, s.cols, x).cells;
  return x == col && glyph_at(cells, s.cols, x).cells == 2;
}

struct cut_count {
  int left = 0, right = 0;
};

// Beside the window on `s`, each row of the box: left of it and right of it
// the cells show what `before` showed, but for the half of each character the
// edge cut, a blank in the character's attribute.
cut_count expect_beside_the_window(const screen_shot& before, const screen_shot& s, box b) {
  cut_count cuts;
  for (int row = b.top; row <= b.bottom; row++) {
    screen_shot want = before;
    int halves[2] = {-1, -1};
    if (pair_at(before, b.left - 1, row)) halves[0] = b.left - 1, cuts.left++;
    if (pair_at(before, b.right, row)) halves[1] = b.right + 1, cuts.right++;
    for (int col : halves) {
      if (col < 0) continue;
      want.cells[((size_t)row * want.cols + col) * 2] = ' ';
      EXPECT_ATTR(s, cell_at(col, row), before.attr(col, row));
    }
    EXPECT_SHOWS(s, cells_at(0, row, b.left), text_at(want, cells_at(0, row, b.left)));
    int after = b.right + 1;
    EXPECT_SHOWS(s, cells_at(after, row, s.cols - after),
                 text_at(want, cells_at(after, row, s.cols - after)));
  }
  return cuts;
}

struct window_case {
  const char* name;
  const char* prepare;  // keys before the window opens ("": none)
  const char* open;
  const char* close;
  box outer;
  bool left_cuts;  // the left edge lies over double-byte text (the help's lies on a divider)
};

TEST(HalfCharacters, WindowFramesCutNoCharacterInTwo) {
  const window_case cases[] = {
      {"help", "", "End", "Escape", {13, 1, 66, 22}, false},
      {"file information", "", "P", "Escape", {24, 10, 55, 14}, true},
      {"batch menu", "", "Ctrl+M", "Escape", {22, 9, 58, 15}, true},
      {"question", "", "E", "Escape", {26, 10, 53, 13}, true},
      {"input window", "", "X", "Enter", {27, 10, 52, 13}, true},
      {"index entry information", "Left", "P", "Escape", {14, 9, 65, 15}, true},
  };
  kanji_drive d;
  scenario s = d.run();
  s.then("by name", keys("A"));
  std::vector<std::string> before_names;
  std::string last = "by name";
  for (const window_case& c : cases) {
    if (c.prepare[0]) {
      last = std::string(c.name) + ", before";
      s.then(last, keys(c.prepare));
    }
    before_names.push_back(last);
    s.then(c.name, keys(c.open));
    last = std::string(c.name) + ", closed";
    s.then(last, keys(c.close));
  }
  run_result r = run_ziz(s.then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.status, 0);

  for (size_t i = 0; i < std::size(cases); i++) {
    const window_case& c = cases[i];
    SCOPED_TRACE(c.name);
    const screen_shot& before = r.screen(before_names[i]);
    const screen_shot& open = r.screen(c.name);
    EXPECT_SHOWS(open, cell_at(c.outer.left, c.outer.top), "┌");
    EXPECT_SHOWS(open, cell_at(c.outer.right, c.outer.bottom), "┘");
    cut_count cuts = expect_beside_the_window(before, open, c.outer);
    EXPECT_EQ(cuts.left > 0, c.left_cuts);
    EXPECT_GT(cuts.right, 0);
    // Both halves of every cut character are back, bytes and attributes, in
    // the rows the window covered (E names the index on the bottom border).
    const screen_shot& closed = r.screen(std::string(c.name) + ", closed");
    screen_shot covered_rows = before;
    size_t row_bytes = (size_t)before.cols * 2;
    std::copy_n(closed.cells.begin() + (ptrdiff_t)(c.outer.top * row_bytes),
                (c.outer.bottom - c.outer.top + 1) * row_bytes,
                covered_rows.cells.begin() + (ptrdiff_t)(c.outer.top * row_bytes));
    EXPECT_SAME_SCREEN(covered_rows, before);
  }

  // As a person sees it: index entry 10 and drawing D10 on row 12, beside P's
  // window on the file pane.
  const screen_shot& p = r.screen("file information");
  EXPECT_SHOWS(p, cells_at(13, 12, 12), "C:\\DATA\\平 │");
  EXPECT_SHOWS(p, cells_at(55, 12, 4), "│ せ");
}

// The header row's directory from column 28, the pattern over its end up to
// column 77: the directory's characters that the pattern, or the blank before
// a new one, cuts lose the half outside it.
TEST(HalfCharacters, PatternOverTheEndOfALongDirectory) {
  // Pairs on columns 63-64, 72-73 and 77-78.
  const std::string dir = "A平面図/平面図面/平面図面/平面図面/平面図面/平面図面";
  std::string dos = "C:\\" + dir + "\\";
  for (char& c : dos)
    if (c == '/') c = '\\';
  small_drive d("C:\\ZO_DUV\nLONG\n" + dos + "\n");
  write_drawing(d.root, dir + "/PLAN.RUD", "", "");
  run_result r =
      run_ziz(d.run().then(keys("X")).then("PLAN", typed("PLAN") + keys("Enter")).then(keys("q")));
  ASSERT_EQ(r.crash, "");
  const screen_shot& start = r.screen("start");
  EXPECT_SHOWS(start, cells_at(28, 1, 51),
               "C:\\A平面図\\平面図面\\平面図面\\平面図面\\平面図 *.rud");
  EXPECT_ATTR(start, cell_at(72, 1), 0x1E);
  EXPECT_ATTR(start, cell_at(78, 1), 0x1E);
  // X blanks from column 64 before the longer pattern.
  const screen_shot& plan = r.screen("PLAN");
  EXPECT_SHOWS(plan, cells_at(28, 1, 51), "C:\\A平面図\\平面図面\\平面図面\\平面図       PLAN.rud");
  EXPECT_ATTR(plan, cell_at(63, 1), 0x1E);
}

}  // namespace
