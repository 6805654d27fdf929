// The console layer in place: drawing, windows, the question, line input.
// Each test puts a fresh virtual screen in place.

#include <gtest/gtest.h>

#include <cstring>

#include "console/draw.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/window.h"
#include "platform/platform.h"
#include "tests/harness.h"

namespace {

struct screen_fixture : ::testing::Test {
  virtual_console vc;
  void open(int cols, int rows) {
    console_attach(&vc, cols, rows);
    read_screen_size();
  }
  void TearDown() override { console_detach(); }
  screen_shot shot() const { return screen_shot::of(console_screen()); }
  // A screen full of different cells, so that a restore shows every cell.
  void fill_pattern() {
    for (int y = 0; y < screen_rows(); y++)
      for (int x = 0; x < screen_cols(); x++) {
        uint8_t pair[2] = {(uint8_t)('A' + (x + y) % 26), (uint8_t)(x * 7 + y)};
        bios_write_cells((uint8_t)x, (uint8_t)y, 1, pair);
      }
  }
};

using Drawing = screen_fixture;
using Window = screen_fixture;
using LineInput = screen_fixture;

TEST_F(Drawing, AdjustmentCentresOnALargerScreenUnlessTold) {
  open(100, 30);
  struct {
    uint8_t adjust;
    int col, row;
  } cases[] = {{0, 10, 3}, {0xFF, 0, 0}, {1, 10, 0}, {2, 0, 3}};
  for (const auto& c : cases) {
    blank_area(0, 0, 99, 29, 0x07);
    draw_text(0, 0, 0x1E, "X", c.adjust);
    screen_shot s = shot();
    EXPECT_EQ(text_at(s, c.col, c.row, 1), "X") << (int)c.adjust;
    EXPECT_ATTR(s, cell_at(c.col, c.row), 0x1E) << (int)c.adjust;
  }
}

TEST_F(Drawing, TextLeavesTheCursorBehindIt) {
  open(80, 25);
  draw_text(4, 0, 0x91, " KZ");
  draw_text_at_cursor(0x98, to_cp932("★").c_str());
  uint8_t col, row;
  bios_get_cursor_pos(&col, &row);
  EXPECT_EQ(col, 9);
  EXPECT_EQ(row, 0);
  screen_shot s = shot();
  EXPECT_SHOWS(s, cells_at(4, 0, 5), " KZ★");
  EXPECT_ATTR(s, cells_at(7, 0, 2), 0x98);

  // An empty text changes nothing.
  screen_shot before = shot();
  draw_text(30, 5, 0x4F, "");
  EXPECT_SAME_SCREEN(shot(), before);

  // Control bytes are acted on, and a text past the last column goes on at
  // the start of the next row.
  draw_text(78, 6, 0x1E, "ab\rc");
  draw_text(78, 8, 0x1E, "xyz");
  s = shot();
  EXPECT_SHOWS(s, cells_at(0, 6, 1), "c");
  EXPECT_SHOWS(s, cells_at(78, 6, 2), "ab");
  EXPECT_SHOWS(s, cells_at(78, 8, 2), "xy");
  EXPECT_SHOWS(s, cells_at(0, 9, 1), "z");
}

TEST_F(Drawing, BoxesAndBarsWriteOnlyTheirCells) {
  open(80, 25);
  fill_pattern();
  screen_shot before = shot();
  draw_box(0, 0, 79, 23, 0x13);
  draw_vertical_divider(20, 0, 2, 0x13);
  screen_shot s = shot();
  for (int y = 1; y <= 22; y++)
    for (int x = 1; x <= 78; x++) {
      if (x == 20 && y <= 2) continue;
      ASSERT_EQ(s.ch(x, y), before.ch(x, y)) << x << "," << y;
      ASSERT_EQ(s.attr(x, y), before.attr(x, y)) << x << "," << y;
    }
  EXPECT_SHOWS(s, cells_at(20, 0, 1), "┬");
  EXPECT_SHOWS(s, cells_at(20, 1, 1), "│");
  EXPECT_SHOWS(s, cells_at(20, 2, 1), "┴");
  EXPECT_EQ(s.ch(20, 3), before.ch(20, 3));
  EXPECT_SHOWS(s, whole_row(24), row_text(before, 24));

  blank_area(0, 0, 244, 244, 0x13);
  s = shot();
  for (int y = 0; y < 25; y++)
    for (int x = 0; x < 80; x++) ASSERT_TRUE(s.ch(x, y) == ' ' && s.attr(x, y) == 0x13);
}

TEST_F(Window, GeometryOfTheCentredBox) {
  struct {
    int cols, rows, h, w;
    int x1, y1, x2, y2;
  } cases[] = {
      {80, 25, 20, 52, 13, 1, 66, 22},  // the help window
      {80, 25, 2, 26, 26, 10, 53, 13},  // a question of 24 bytes or fewer
      {80, 25, 3, 35, 22, 10, 58, 14},  // odd width: the extra column to the right
      {100, 37, 20, 52, 23, 7, 76, 28},
  };
  for (const auto& c : cases) {
    open(c.cols, c.rows);
    fill_pattern();
    screen_shot before = shot();
    open_window(c.h, c.w, 0x7F);
    screen_shot s = shot();
    EXPECT_SHOWS(s, cells_at(c.x1, c.y1, 1), "┌") << c.w;
    EXPECT_SHOWS(s, cells_at(c.x2, c.y2, 1), "┘") << c.w;
    EXPECT_ATTR(s, cell_at(c.x1 + 1, c.y1 + 1), 0x7F) << c.w;
    EXPECT_EQ(window_left(), c.x1 + 1);
    EXPECT_EQ(window_top(), c.y1 + 1);
    // The saved area is rows y1 to y2, from column 0 to the one right of
    // the frame: what is written there comes back, what lies beyond stays.
    const int inside[][2] = {{0, c.y1}, {c.x2 + 1, c.y2}},
              outside[][2] = {{c.x2 + 2, c.y1}, {0, c.y2 + 1}, {0, c.y1 - 1}};
    for (const auto& at : inside) draw_text(at[0], at[1], 0x4E, "#");
    for (const auto& at : outside) draw_text(at[0], at[1], 0x4E, "#");
    close_window();
    s = shot();
    for (const auto& at : inside) {
      EXPECT_EQ(s.ch(at[0], at[1]), before.ch(at[0], at[1])) << c.w;
      EXPECT_ATTR(s, cell_at(at[0], at[1]), before.attr(at[0], at[1])) << c.w;
    }
    for (const auto& at : outside) EXPECT_EQ(text_at(s, at[0], at[1], 1), "#") << c.w;
    console_detach();
  }
}

TEST_F(Window, ClosingPutsBackEveryCoveredCell) {
  open(80, 25);
  fill_pattern();
  screen_shot before = shot();
  open_window(20, 52, 0x7F);
  EXPECT_NE(shot().cells, before.cells);
  draw_text(window_left(), window_top(), 0x70, "inside");
  close_window();
  EXPECT_SAME_SCREEN(shot(), before);
}

TEST_F(Window, TheQuestionTakesEnterForYes) {
  struct {
    const char* key;
    bool answer;
  } cases[] = {{"Enter", true}, {"Escape", false}, {"Space", false}, {"Y", false}};
  for (const auto& c : cases) {
    virtual_console fresh;
    console_attach(&fresh, 80, 25);
    read_screen_size();
    fill_pattern();
    screen_shot before = shot();
    fresh.then(keys(c.key));
    EXPECT_EQ(confirm(to_cp932("ｲﾝﾃﾞｯｸｽを作成しますか？").c_str()), c.answer) << c.key;
    ASSERT_EQ(fresh.waits.size(), 1u);
    const screen_shot& asked = fresh.waits[0];
    EXPECT_SHOWS(asked, cells_at(26, 10, 1), "┌");
    EXPECT_SHOWS(asked, cells_at(53, 13, 1), "┘");
    EXPECT_SHOWS(asked, cells_at(27, 11, 23), "ｲﾝﾃﾞｯｸｽを作成しますか？");
    EXPECT_ATTR(asked, cell_at(27, 11), 0x71);
    EXPECT_SHOWS(asked, cells_at(27, 12, 24), "    OK > RET  NO >AnyKey");
    EXPECT_ATTR(asked, cell_at(27, 12), 0x79);
    EXPECT_SAME_SCREEN(shot(), before) << c.key;
    console_detach();
  }
}

// cgets with a buffer of the given capacity after typing `k`.
std::string line_after(virtual_console& vc, int capacity, const std::vector<uint16_t>& k) {
  char buf[300];
  buf[0] = (char)capacity;
  vc.then(k);
  place_text_cursor(10, 5);
  const char* text = con_gets(buf);
  EXPECT_EQ((uint8_t)buf[1], strlen(text));
  return text;
}

TEST_F(LineInput, KeepsWithinTheCapacity) {
  open(80, 25);
  std::vector<uint16_t> k = typed("abcdefghijklmnopqrstuvwxyz");
  k.push_back(keys("Enter")[0]);
  EXPECT_EQ(line_after(vc, 21, k), "abcdefghijklmnopqrst");

  // At 19 bytes a double-byte character no longer fits and is dropped whole.
  k = typed("abcdefghijklmnopqrs日x");
  k.push_back(keys("Enter")[0]);
  EXPECT_EQ(to_utf8(line_after(vc, 21, k)), "abcdefghijklmnopqrsx");
  k = typed("abcdefghijklmnopqr日");
  k.push_back(keys("Enter")[0]);
  EXPECT_EQ(to_utf8(line_after(vc, 21, k)), "abcdefghijklmnopqr日");
}

TEST_F(LineInput, BackspaceTakesAWholeDoubleByteCharacter) {
  open(80, 25);
  blank_area(10, 5, 30, 5, 0x1E);
  std::vector<uint16_t> k = typed("a図面");
  for (uint16_t w : keys("Backspace Enter")) k.push_back(w);
  EXPECT_EQ(to_utf8(line_after(vc, 21, k)), "a図");
  screen_shot s = shot();
  EXPECT_SHOWS(s, cells_at(10, 5, 5), "a図  ");
  EXPECT_ATTR(s, cells_at(10, 5, 5), 0x1E);
  uint8_t col, row;
  bios_get_cursor_pos(&col, &row);
  EXPECT_EQ(col, 13);

  // Backspace on an empty text does nothing; a control byte is kept as a
  // byte; Escape cancels what was typed.
  k = keys("Backspace Ctrl+Z Enter");
  EXPECT_EQ(line_after(vc, 21, k), "\x1a");
  k = typed("ab") + keys("Escape");
  EXPECT_EQ(line_after(vc, 21, k), "");
}

}  // namespace
