// F: the file list narrowed to the drawings whose comment line holds a text.

#include <gtest/gtest.h>

#include "tests/fixtures.h"

namespace {

// The names on the file pane's first rows, "" for a blank row.
std::vector<std::string> file_names(const screen_shot& s, int n = 6) {
  std::vector<std::string> out;
  for (int row = 3; row < 3 + n; row++) {
    std::string t = text_at(s, 41, row, 8);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    out.push_back(t);
  }
  return out;
}

void five_drawings(const small_drive& d) {
  write_drawing(d.root, "DATA/P1.RUD", "図番01 一階平面図", "S=1/100");
  write_drawing(d.root, "DATA/P2.RUD", "図番02 基礎伏図", "kiso");
  write_drawing(d.root, "DATA/P3.RUD", "図番03 立面図", "north");
  write_drawing(d.root, "DATA/P4.RUD", "図番04 配筋", "基礎詳細");
  write_drawing(d.root, "DATA/P5.RUD", "図番05 屋根伏図", "Kiso");
}

// The list is put in name order first (A), then the cursor is moved with
// `move` and F searches for `typing`.
TEST(Search, NarrowsTheListAndPutsTheCursorOnItsFirstRow) {
  struct row {
    const char* what;
    const char* move;
    std::vector<uint16_t> typing;
    std::vector<std::string> names;
  };
  const std::vector<std::string> all = {"P1", "P2", "P3", "P4", "P5", ""};
  const row cases[] = {
      // Either comment; bytes as they are, so "Kiso" is not "kiso".
      {"two of five", "Right", typed("基礎"), {"P2", "P4", "", "", "", ""}},
      {"case matters", "Left", typed("kiso"), {"P2", "", "", "", "", ""}},
      {"in every comment", "Down", typed("図番"), all},
      {"the slash", "Down", typed("/"), all},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.what);
    small_drive d(one_selector);
    five_drawings(d);
    run_result r = run_ziz(d.run()
                               .then(keys("A"))
                               .then(keys(c.move))
                               .then("asked", keys("F"))
                               .then("found", c.typing + keys("Enter"))
                               .then(keys("q")));
    ASSERT_EQ(r.crash, "");
    ASSERT_EQ(r.waits.size(), 5u);
    const screen_shot& input = r.screen("asked");
    EXPECT_SHOWS(input, cells_at(28, 11, 24), "【検索キーワードの入力】");
    EXPECT_ATTR(input, cells_at(30, 12, 2), 0x1E);
    EXPECT_EQ(input.cursor_col, 30);
    EXPECT_TRUE(input.cursor_visible);

    const screen_shot& s = r.screen("found");
    EXPECT_EQ(file_names(s), c.names);
    EXPECT_ATTR(s, cell_at(41, 3), 0x9B);
    EXPECT_ATTR_BITS(s, cell_at(41, 4), 0x80, 0);
    // The pane the cursor left keeps no highlight.
    EXPECT_ATTR(s, cell_at(1, 3), 0x1B);
    EXPECT_FALSE(s.cursor_visible);
  }
}

TEST(Search, NothingFoundEmptiesThePane) {
  struct row {
    const char* what;
    bool drawings;
    std::vector<uint16_t> typing;
  };
  // A control byte typed into the field is a byte of the text.
  const row cases[] = {{"Ctrl+Z typed", true, keys("Ctrl+Z")}, {"empty list", false, typed("図")}};
  for (const row& c : cases) {
    SCOPED_TRACE(c.what);
    small_drive d(one_selector);
    if (c.drawings) five_drawings(d);
    run_result r = run_ziz(d.run()
                               .then(keys("F"))
                               .then("nothing found", c.typing + keys("Enter"))
                               .then("left", keys("Left"))
                               .then(keys("q")));
    ASSERT_EQ(r.crash, "");
    ASSERT_EQ(r.waits.size(), 4u);
    const screen_shot& s = r.screen("nothing found");
    EXPECT_SHOWS(s, cells_at(41, 3, 38), "該当ファイルなし" + std::string(22, ' '));
    EXPECT_ATTR(s, cell_at(41, 3), 0x1C);
    for (int row = 4; row <= 22; row++)
      EXPECT_SHOWS(s, cells_at(41, row, 38), std::string(38, ' ')) << row;
    // The empty list is still an empty list for the next key.
    EXPECT_SHOWS(r.screen("left"), cells_at(41, 3, 21), "   　他を探して‥    ");
  }
}

TEST(Search, AnEmptyTextChangesNothing) {
  small_drive d(one_selector);
  five_drawings(d);
  run_result r = run_ziz(d.run()
                             .then("row 2", keys("Down"))
                             .then(keys("F"))
                             .then("empty text", keys("Enter"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 4u);
  EXPECT_SAME_SCREEN(r.screen("empty text"), r.screen("row 2"));
}

}  // namespace
