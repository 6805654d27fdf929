// P: the file information window for the file pane and the index pane.

#include <gtest/gtest.h>

#include "tests/fixtures.h"

namespace {

std::vector<uint16_t> down(int n) { return std::vector<uint16_t>((size_t)n, keys("Down")[0]); }

// The file pane's window: 3 rows of 30 columns, values 15 columns in.
TEST(Info, FilePaneShowsNameDateAndTime) {
  small_drive d(one_selector);
  write_drawing(d.root, "DATA/LATE.RUD", "a", "", "2023-12-31 23:59:58");
  write_drawing(d.root, "DATA/EARLY.RUD", "b", "", "1980-01-01 09:05:08");
  run_result r = run_ziz(d.run()
                             .then("newest first", keys("S"))
                             .then("late", keys("P"))
                             .then("closed", keys("Escape"))
                             .then("early", keys("Down P"))
                             .then(keys("Escape"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 6u);
  const screen_shot& late = r.screen("late");
  EXPECT_SHOWS(late, cells_at(25, 11, 27), "ファイル名:    LATE.RUD    ");
  EXPECT_SHOWS(late, cells_at(25, 12, 25), "作成日  　:    2023/12/31");
  EXPECT_SHOWS(late, cells_at(25, 13, 23), "作成時刻　:    23:59:58");
  EXPECT_ATTR(late, cell_at(25, 11), 0x79);
  EXPECT_ATTR(late, cells_at(40, 13, 2), 0x78);
  // Escape closes the window and goes no further.
  EXPECT_SAME_SCREEN(r.screen("closed"), r.screen("newest first"));
  const screen_shot& early = r.screen("early");
  EXPECT_SHOWS(early, cells_at(40, 11, 9), "EARLY.RUD");
  EXPECT_SHOWS(early, cells_at(40, 12, 10), "1980/1/1  ");
  EXPECT_SHOWS(early, cells_at(40, 13, 10), "9:5:8     ");
}

// The index pane's window: 5 rows of 50 columns, the name's last 37 bytes,
// the two comments, and the date and time of the drawing the entry names.
TEST(Info, IndexPaneShowsTheEntryUnderTheCursor) {
  small_drive d(one_selector);
  std::string idx;
  for (int i = 1; i <= 21; i++) idx += "C:\\DATA\\NONE" + std::to_string(i) + "\n";
  idx += "C:\\DATA\\SUBDIR01\\SUBDIR02\\SUBDIR03\\PLAN01\n";
  d.root.write("ZO_DUV/ZE_RADA0.000", idx);
  write_drawing(d.root, "DATA/SUBDIR01/SUBDIR02/SUBDIR03/PLAN01.RUD", "平面図", "1階",
                "1999-07-04 12:30:00");
  run_result r = run_ziz(d.run()
                             .then(keys("Left"))
                             .then("entry 22", down(21))
                             .then("window", keys("P"))
                             .then("closed", keys("Escape"))
                             .then("entry 21", keys("Up"))
                             .then("no window", keys("P"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 7u);
  const screen_shot& s = r.screen("window");
  EXPECT_SHOWS(s, cells_at(14, 9, 1), "┌");
  EXPECT_SHOWS(s, cells_at(65, 15, 1), "┘");
  EXPECT_SHOWS(s, cells_at(15, 10, 50), "ファイル名:  SUBDIR01\\SUBDIR02\\SUBDIR03\\PLAN01.rud");
  EXPECT_ATTR(s, cell_at(27, 10), 0x79);
  EXPECT_ATTR(s, cell_at(28, 10), 0x78);
  EXPECT_SHOWS(s, cells_at(15, 11, 20), "コメント１:  平面図 ");
  EXPECT_SHOWS(s, cells_at(15, 12, 17), "コメント２:  1階 ");
  EXPECT_SHOWS(s, cells_at(15, 13, 23), "作成日  　:    1999/7/4");
  EXPECT_SHOWS(s, cells_at(15, 14, 22), "作成時刻　:    12:30:0");
  EXPECT_SAME_SCREEN(r.screen("closed"), r.screen("entry 22"));
  // An entry whose drawing does not exist opens no window.
  EXPECT_SAME_SCREEN(r.screen("no window"), r.screen("entry 21"));
}

}  // namespace
