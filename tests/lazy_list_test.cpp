// The file list reads a drawing's comments when its row is first drawn and
// the dates when an order or a window first needs them.  Whatever has not
// been shown yet must still be found, sorted and shown as if read at once.

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/fixtures.h"

namespace {

// 30 drawings D01 ... D30, comment 1 "図面 nn", dated one day apart with D01
// the oldest.  Only D27, D28 and D29 hold "KEY" in comment 2.
void thirty(const small_drive& d) {
  for (int i = 1; i <= 30; i++) {
    char name[32], c1[32], when[32];
    snprintf(name, sizeof name, "DATA/D%02d.RUD", i);
    snprintf(c1, sizeof c1, "図面 %02d", i);
    snprintf(when, sizeof when, "1995-03-%02d 10:00:00", i);
    write_drawing(d.root, name, c1, i >= 27 && i <= 29 ? "KEY" : "", when);
  }
}

cells pane_row(int row) { return cells_at(41, row + 2, 21); }

// The search reads the comments no row has shown yet; S then sorts the
// shortened list by dates that were never read before.  (Comment 1 is read
// with its line feed, which shows as a blank.)
TEST(LazyList, SearchAndSortReachWhatWasNotShown) {
  small_drive d(one_selector);
  thirty(d);
  run_result r = run_ziz(d.run()
                             .then(keys("A"))
                             .then("found", keys("F") + typed("KEY") + keys("Enter"))
                             .then("newest first", keys("S"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 4u);
  const screen_shot& found = r.screen("found");
  EXPECT_SHOWS(found, pane_row(1), "D27      図面 27 /KEY");
  EXPECT_SHOWS(found, pane_row(2), "D28      図面 28 /KEY");
  EXPECT_SHOWS(found, pane_row(3), "D29      図面 29 /KEY");
  EXPECT_SHOWS(found, cells_at(41, 6, 8), "        ") << "three found, no more";
  const screen_shot& newest = r.screen("newest first");
  EXPECT_SHOWS(newest, pane_row(1), "D29      図面 29 /KEY");
  EXPECT_SHOWS(newest, pane_row(2), "D28      図面 28 /KEY");
  EXPECT_SHOWS(newest, pane_row(3), "D27      図面 27 /KEY");
}

}  // namespace
