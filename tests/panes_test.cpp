// The three panes after start-up, the sorts and the cursor's movement, on the
// virtual console over real drawings.

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/fixtures.h"

namespace {

// Drives the program with scripted key bursts over a temporary drive and checks the screens it
// leaves. A test builds a small_drive, writes drawings and an index into it, chains bursts onto
// d.run() and hands the scenario to run_ziz, which returns screens found by label, "start" being
// the one before the first key. The helpers turn a screen into 20 file names or a pane row, so
// expectations can be given as lists. Pane row 1 is screen row 3. The closing q adds no screen, so
// waits.size() equals the number of bursts.
const char* const cfg_text =
    "C:\\ZO_DUV\n"
    "DATA\n"
    "C:\\DATA\\\n"
    "WORK\n"
    "C:\\WORK\\\n";

// `n` drawings D01.RUD ... in DATA, comment 1 "図面 nn".
void drawings(const small_drive& d, int n) {
  // The two-digit padding makes name order equal number order, which the comparisons with d_range
  // after the A key rely on.
  for (int i = 1; i <= n; i++) {
    char name[32], c1[32];
    snprintf(name, sizeof name, "DATA/D%02d.RUD", i);
    snprintf(c1, sizeof c1, "図面 %02d", i);
    write_drawing(d.root, name, c1, "");
  }
}

// The names on the file pane's rows, "" for a blank row.
std::vector<std::string> file_names(const screen_shot& s) {
  std::vector<std::string> out;
  for (int row = 3; row <= 22; row++) {
    // The name field is 8 cells wide from column 41. Its padding is stripped so that a short name
    // compares equal and a blank row becomes "".
    std::string t = text_at(s, 41, row, 8);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    out.push_back(t);
  }
  return out;
}

// Pads `head` with empty strings to the 20 rows that file_names returns, so a comparison also
// proves the rest of the pane blank: three names leave 17 rows that must be empty.
std::vector<std::string> names(const std::vector<std::string>& head, size_t total = 20) {
  std::vector<std::string> out = head;
  out.resize(total);
  return out;
}

std::vector<std::string> d_range(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; i++) {
    char n[8];
    snprintf(n, sizeof n, "D%02d", i);
    out.push_back(n);
  }
  return out;
}

// The pane row that holds the highlighted file, 0 when none.
int cursor_row(const screen_shot& s, int col = 41) {
  // Bit 80h tells the highlighted row from a plain one: 9Bh against 1Bh in the file pane. The
  // first hit wins, and screen rows 3 to 22 become pane rows 1 to 20.
  for (int row = 3; row <= 22; row++)
    if (s.attr(col, row) & 0x80) return row - 2;
  return 0;
}

TEST(Panes, StartUpFillsAllThreePanes) {
  small_drive d(cfg_text);
  // The first entry is 14 bytes long and leaves blanks behind it; the second is longer than 27
  // bytes and shows the cut.
  d.root.write("ZO_DUV/ZE_RADA0.000",
               "C:\\DATA\\SAMPLE\nC:\\DATA\\HOUSE\\A_VERY_LONG_ENTRY_NAME\n");
  write_drawing(d.root, "DATA/SAMPLE.RUD", "平面図", "1階");
  run_result r = run_ziz(d.run().then(keys("q")));
  ASSERT_EQ(r.crash, "");
  const screen_shot& s = r.screen("start");

  // Index pane: 25 blanks and the entry, cut at 27 bytes.
  EXPECT_SHOWS(s, cells_at(13, 3, 27), "C:\\DATA\\SAMPLE" + std::string(13, ' '));
  EXPECT_ATTR(s, cell_at(13, 3), 0x1A);
  EXPECT_ATTR(s, cell_at(37, 3), 0x1A);
  // The 25 blanks colour columns 13 to 37, so behind a short entry column 38 keeps the
  // background's attribute, although a long entry's text runs on to column 39.
  EXPECT_ATTR(s, cell_at(38, 3), 0x13);
  EXPECT_SHOWS(s, cells_at(13, 4, 27), "C:\\DATA\\HOUSE\\A_VERY_LONG_E");

  // File pane: the name in 41-48, column 49 untouched, the comment from 50.
  EXPECT_SHOWS(s, cells_at(41, 3, 8), "SAMPLE  ");
  EXPECT_ATTR(s, cells_at(41, 3, 8), 0x9B);
  EXPECT_ATTR(s, cell_at(49, 3), 0x13);
  // The line feeds the comments were read with show as blanks.
  EXPECT_SHOWS(s, cells_at(50, 3, 29), "平面図 /1階" + std::string(18, ' '));
  // The comment field is 29 cells from column 50, so 78 is its last column and the highlight must
  // stop short of the border at 79.
  EXPECT_ATTR(s, cell_at(78, 3), 0x9B);
  EXPECT_SHOWS(s, cells_at(79, 3, 1), "│");
  EXPECT_SHOWS(s, cells_at(41, 4, 8), "        ");
  EXPECT_ATTR(s, cell_at(41, 4), 0x13);
  EXPECT_EQ(r.status, 0);
}

TEST(Panes, OnlyAPageOfEachPaneIsDrawn) {
  small_drive d(cfg_text);
  std::string idx;
  for (int i = 1; i <= 25; i++) idx += "C:\\DATA\\E" + std::to_string(i) + "\n";
  d.root.write("ZO_DUV/ZE_RADA0.000", idx);
  drawings(d, 25);
  run_result r = run_ziz(d.run().then(keys("q")));
  const screen_shot& s = r.screen("start");
  // Screen row 22 is the 20th pane row and holds E20, whose first ten cells are compared. Entries
  // 21 to 25 must not spill over the border on row 23.
  EXPECT_SHOWS(s, cells_at(13, 22, 10), "C:\\DATA\\E2");
  EXPECT_SHOWS(s, cells_at(13, 23, 1), "─");
  int drawn = 0;
  for (const std::string& n : file_names(s)) drawn += !n.empty();
  EXPECT_EQ(drawn, 20);
  EXPECT_SHOWS(s, cells_at(41, 23, 1), "─");
}

// B2 has the later day but the earliest clock time, so it comes first only if the date outranks
// the time. B3 at 12:00 then precedes B1 at 10:00, and R turns the whole list round.
TEST(Panes, NewestFirstThenTimeWithinADay) {
  small_drive d(cfg_text);
  write_drawing(d.root, "DATA/B1.RUD", "a", "", "1995-03-01 10:00:00");
  write_drawing(d.root, "DATA/B2.RUD", "b", "", "1995-03-02 09:00:00");
  write_drawing(d.root, "DATA/B3.RUD", "c", "", "1995-03-01 12:00:00");
  run_result r =
      run_ziz(d.run().then("newest first", keys("S")).then("reversed", keys("R")).then(keys("q")));
  ASSERT_EQ(r.waits.size(), 3u);
  EXPECT_EQ(file_names(r.screen("newest first")), names({"B2", "B3", "B1"}));
  EXPECT_EQ(cursor_row(r.screen("newest first")), 1);
  EXPECT_EQ(file_names(r.screen("reversed")), names({"B1", "B3", "B2"}));
}

TEST(Panes, NameOrderAndItsReverse) {
  small_drive d(cfg_text);
  // Written out of order so that the sort has work to do. The expected order puts ｱ ahead of the
  // digit, where a comparison by code point would put it last, and a name ahead of longer ones
  // that begin with it.
  for (const char* n : {"B", "AB1", "A", "AB", "ｱ", "9"})
    write_drawing(d.root, std::string("DATA/") + n + ".RUD", n, "");
  // Left first takes the cursor out of the file pane, so a highlight on row 1 afterwards shows
  // that A brought it back.
  run_result r = run_ziz(d.run()
                             .then(keys("Left"))
                             .then("by name", keys("A"))
                             .then("reversed", keys("R"))
                             .then("reversed again", keys("R"))
                             .then(keys("q")));
  ASSERT_EQ(r.waits.size(), 5u);
  std::vector<std::string> order = names({"ｱ", "9", "A", "AB", "AB1", "B"});
  EXPECT_EQ(file_names(r.screen("by name")), order);
  // The cursor went to the first file, and the index pane keeps no highlight.
  EXPECT_EQ(cursor_row(r.screen("by name")), 1);
  EXPECT_EQ(file_names(r.screen("reversed")), names({"B", "AB1", "AB", "A", "9", "ｱ"}));
  EXPECT_EQ(file_names(r.screen("reversed again")), order);
}

TEST(Panes, DownScrollsByOneAtTheBottomRow) {
  small_drive d(cfg_text);
  drawings(d, 25);
  std::vector<uint16_t> k;
  // From row 1, 19 presses reach row 20 without scrolling. The twentieth moves the list on by one
  // to D02 to D21 while the cursor stays on the bottom row, now on D21.
  for (int i = 0; i < 19; i++) k.push_back(keys("Down")[0]);
  run_result r = run_ziz(
      d.run().then(keys("A")).then("bottom row", k).then("scrolled", keys("Down")).then(keys("q")));
  ASSERT_EQ(r.waits.size(), 4u);
  EXPECT_EQ(cursor_row(r.screen("bottom row")), 20);
  EXPECT_EQ(file_names(r.screen("bottom row")), d_range(1, 20));
  EXPECT_EQ(file_names(r.screen("scrolled")), d_range(2, 21));
  EXPECT_EQ(cursor_row(r.screen("scrolled")), 20);
  EXPECT_ATTR(r.screen("scrolled"), cell_at(41, 22), 0x9B);
}

// A page down advances 20 drawings and a page up goes back 23, the bottom border's row. The cursor
// keeps its pane row unless the list ends before it or the first page is already showing.
TEST(Panes, PagesDownAndUpWithTheirUnequalSteps) {
  small_drive d(cfg_text);
  drawings(d, 45);
  run_result r = run_ziz(d.run()
                             .then(keys("A"))
                             .then("row 3", keys("Down Down"))
                             .then("down 1", keys("PgDn"))
                             .then("down 2", keys("PgDn"))
                             .then("down 3", keys("PgDn"))
                             .then("up 1", keys("PgUp"))
                             .then("up 2", keys("PgUp"))
                             .then("up 3", keys("PgUp"))
                             .then(keys("q")));
  ASSERT_EQ(r.waits.size(), 9u);
  EXPECT_EQ(cursor_row(r.screen("row 3")), 3);
  EXPECT_EQ(file_names(r.screen("down 1")), d_range(21, 40));
  EXPECT_EQ(cursor_row(r.screen("down 1")), 3);  // drawing 23
  EXPECT_EQ(file_names(r.screen("down 2")), names(d_range(41, 45)));
  EXPECT_EQ(cursor_row(r.screen("down 2")), 3);  // drawing 43
  // 43 + 20 would pass the end, so the cursor stops at the last drawing, on row 5 of the page that
  // starts at D41.
  EXPECT_EQ(cursor_row(r.screen("down 3")), 5);  // drawing 45
  // The top goes from 41 to 41 - 23 = 18.
  EXPECT_EQ(file_names(r.screen("up 1")), d_range(18, 37));
  // 18 - 23 would fall before the list, so the top stops at D01 and the cursor keeps row 5. One
  // more PgUp has no page left to turn and moves the cursor to row 1.
  EXPECT_EQ(file_names(r.screen("up 2")), d_range(1, 20));
  EXPECT_EQ(cursor_row(r.screen("up 2")), 5);
  EXPECT_EQ(cursor_row(r.screen("up 3")), 1);
}

TEST(Panes, LeftAndRightWrapAndEnterEmptyPanes) {
  small_drive d(cfg_text);
  // Ten entries are fewer than the 15 selectors, so coming from selector row 15 the cursor has no
  // index row level with it and must settle on the last entry.
  std::string idx;
  for (int i = 1; i <= 10; i++) idx += "C:\\DATA\\E" + std::to_string(i) + "\n";
  d.root.write("ZO_DUV/ZE_RADA0.000", idx);
  // 15 selectors so that the cursor can stand on selector row 15.
  std::string cfg = "C:\\ZO_DUV\nEMPTY\nC:\\WORK\\\n";
  for (int i = 2; i <= 15; i++) {
    cfg += "S";
    cfg += std::to_string(i) + "\nC:\\DATA\\\n";
  }
  // Replaces the configuration given to small_drive. The first selector, EMPTY, points to WORK,
  // which makes the file pane empty at start-up.
  d.root.write("ZIZ/ZIZ.CFG", cfg);
  std::vector<uint16_t> down14;
  for (int i = 0; i < 14; i++) down14.push_back(keys("Down")[0]);
  run_result r = run_ziz(d.run()
                             .then("selectors", keys("Right"))  // file pane -> selector pane
                             .then("selector 15", down14)
                             .then("index", keys("Right"))  // its 10th entry
                             .then("empty files", keys("Right"))
                             .then("round", keys("Left Left Left"))  // to the file pane again
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 6u);
  // WORK holds no drawing: start-up highlights nothing; leaving the empty
  // pane draws its notice on the first row.
  EXPECT_SHOWS(r.screen("start"), cells_at(41, 3, 17), std::string(17, ' '));
  EXPECT_SHOWS(r.screen("selectors"), cells_at(41, 3, 17), "   　他を探して‥");
  EXPECT_ATTR(r.screen("selectors"), cell_at(41, 3), 0x1B);
  EXPECT_ATTR(r.screen("selectors"), cell_at(1, 3), 0x9B);
  // Selector 15 stands on screen row 3 + 14 = 17.
  EXPECT_ATTR(r.screen("selector 15"), cell_at(1, 17), 0x9B);
  EXPECT_ATTR(r.screen("selector 15"), cell_at(1, 3), 0x1B);
  EXPECT_SHOWS(r.screen("index"), cells_at(13, 12, 11), "C:\\DATA\\E10");
  // Entry 10 is on screen row 3 + 9 = 12. 9Ah is the index pane's 1Ah with the highlight bit set.
  EXPECT_ATTR(r.screen("index"), cell_at(13, 12), 0x9A);
  EXPECT_ATTR(r.screen("index"), cell_at(1, 17), 0x1B);
  EXPECT_ATTR(r.screen("empty files"), cell_at(41, 3), 0x9B);
  EXPECT_ATTR(r.screen("empty files"), cell_at(13, 12), 0x1A);
  EXPECT_ATTR(r.screen("round"), cell_at(41, 3), 0x9B);
  EXPECT_EQ(r.status, 0);
}

TEST(Panes, UpOnTheFirstRowAndDownOnTheLastDoNothing) {
  small_drive d(cfg_text);
  drawings(d, 2);
  run_result r = run_ziz(d.run()
                             .then("first row", keys("A"))
                             .then("up", keys("Up"))
                             .then("down past the last", keys("Down Down Down"))
                             .then(keys("q")));
  ASSERT_EQ(r.waits.size(), 4u);
  // Comparing the whole screen also catches a stray redraw or a lost highlight, which the cursor's
  // row alone would not show.
  EXPECT_SAME_SCREEN(r.screen("up"), r.screen("first row"));
  // The first of the three presses reaches row 2; the other two have nowhere to go.
  EXPECT_EQ(cursor_row(r.screen("down past the last")), 2);
}

}  // namespace

namespace {

// 表 ends in the byte 5Ch: the comments must still be read from inside it.
TEST(Panes, CommentsOfADirectoryWhoseNameEndsInByte5C) {
  // 5Ch is also the code of the backslash, so a path handled byte by byte could take the second
  // half of 表 for a separator and look in the wrong directory.
  small_drive d("C:\\ZO_DUV\nTABLE\nC:\\表\\\n");
  write_drawing(d.root, "表/T1.RUD", "表の図面", "");
  run_result r = run_ziz(d.run().then(keys("q")));
  ASSERT_EQ(r.waits.size(), 1u);
  EXPECT_SHOWS(r.screen("start"), cells_at(41, 3, 8), "T1      ");
  EXPECT_SHOWS(r.screen("start"), cells_at(50, 3, 10), "表の図面 /");
}

}  // namespace
