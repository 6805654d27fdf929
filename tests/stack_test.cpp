// The index stack: Del takes a path, Ins gives it back.

#include <gtest/gtest.h>

#include "tests/fixtures.h"

namespace {

cells index_row(int row) { return cells_at(13, row + 2, 27); }

TEST(Stack, TakesAnIndexEntryAndGivesItBack) {
  small_drive d(one_selector);
  d.root.write("ZO_DUV/ZE_RADA0.000", "ONE\nTWO\nTHREE\n");
  run_result r = run_ziz(d.run()
                             .then(keys("Left"))
                             .then(keys("Down"))
                             .then("taken", keys("Del"))
                             .then("given back", keys("Ins"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  // Five bursts give five waits: one at start-up and one after each burst but the last, since q
  // ends the run.
  ASSERT_EQ(r.waits.size(), 5u);
  const screen_shot& taken = r.screen("taken");
  EXPECT_SHOWS(taken, index_row(1), "ONE");
  EXPECT_SHOWS(taken, index_row(2), "THREE");
  EXPECT_ATTR(taken, cell_at(13, 4), 0x9A);
  EXPECT_SHOWS(taken, index_row(3), "");
  const screen_shot& back = r.screen("given back");
  EXPECT_SHOWS(back, index_row(2), "TWO");
  EXPECT_ATTR(back, cell_at(13, 4), 0x9A);
  EXPECT_SHOWS(back, index_row(3), "THREE");
  // THREE is back on row 3 without the 0x80 bit that marks the cursor's row.
  EXPECT_ATTR(back, cell_at(13, 5), 0x1A);
  EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), dos_lines({"ONE", "TWO", "THREE"}));
}

TEST(Stack, DelOnTheLastEntryMovesTheCursorOntoTheNewLast) {
  small_drive d(one_selector);
  d.root.write("ZO_DUV/ZE_RADA0.000", "ONE\nTWO\n");
  run_result r = run_ziz(d.run()
                             .then(keys("Left"))
                             .then(keys("Down"))
                             .then("last taken", keys("Del"))
                             .then("empty", keys("Del"))
                             .then("nothing to take", keys("Del"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 6u);
  EXPECT_SHOWS(r.screen("last taken"), index_row(1), "ONE");
  // With TWO gone, row 2 no longer exists, so the cursor must step up to row 1.
  EXPECT_ATTR(r.screen("last taken"), cell_at(13, 3), 0x9A);
  EXPECT_SHOWS(r.screen("last taken"), index_row(2), "");
  EXPECT_SHOWS(r.screen("empty"), index_row(1), "");
  // An empty list gives nothing more to take.
  EXPECT_SAME_SCREEN(r.screen("nothing to take"), r.screen("empty"));
  EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), "");
}

TEST(Stack, AFileIsTakenWithTheCurrentDirectory) {
  small_drive d(one_selector);
  write_drawing(d.root, "DATA/PLAN01.RUD", "plan", "");
  // The first Del comes before Left, so it acts on the file list, not the index.
  run_result r =
      run_ziz(d.run().then(keys("Del")).then(keys("Left")).then(keys("Ins")).then(keys("q")));
  ASSERT_EQ(r.crash, "");
  // The stored path gains the directory and loses the .RUD extension.
  EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), dos_lines({"C:\\DATA\\PLAN01"}));
}

}  // namespace
