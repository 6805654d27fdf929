// The index stack: Del takes a path, Ins gives it back.

#include <gtest/gtest.h>

#include "tests/fixtures.h"

namespace {

const char* const cfg_text =
    "C:\\ZO_DUV\n"
    "DATA\n"
    "C:\\DATA\\\n";

std::string index_row(const screen_shot& s, int row) {
  std::string t = text_at(s, 13, row + 2, 27);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

TEST(Stack, TakesAnIndexEntryAndGivesItBack) {
  small_drive d(cfg_text);
  d.root.write("ZO_DUV/ZE_RADA0.000", "ONE\nTWO\nTHREE\n");
  run_result r = run_ziz(d.run()
                             .then(keys("Left"))
                             .then(keys("Down"))
                             .then(keys("Del"))
                             .then(keys("Ins"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 5u);
  const screen_shot& taken = r.waits[3];
  EXPECT_EQ(index_row(taken, 1), "ONE");
  EXPECT_EQ(index_row(taken, 2), "THREE");
  EXPECT_EQ(taken.attr(13, 4), 0x9A);
  EXPECT_EQ(index_row(taken, 3), "");
  const screen_shot& back = r.waits[4];
  EXPECT_EQ(index_row(back, 2), "TWO");
  EXPECT_EQ(back.attr(13, 4), 0x9A);
  EXPECT_EQ(index_row(back, 3), "THREE");
  EXPECT_EQ(back.attr(13, 5), 0x1A);
  EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), "ONE\r\nTWO\r\nTHREE\r\n");
}

TEST(Stack, DelOnTheLastEntryMovesTheCursorOntoTheNewLast) {
  small_drive d(cfg_text);
  d.root.write("ZO_DUV/ZE_RADA0.000", "ONE\nTWO\n");
  run_result r = run_ziz(
      d.run().then(keys("Left")).then(keys("Down")).then(keys("Del")).then(keys("Del")).then(keys("Del")).then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 6u);
  EXPECT_EQ(index_row(r.waits[3], 1), "ONE");
  EXPECT_EQ(r.waits[3].attr(13, 3), 0x9A);
  EXPECT_EQ(index_row(r.waits[3], 2), "");
  EXPECT_EQ(index_row(r.waits[4], 1), "");
  // An empty list gives nothing more to take.
  EXPECT_EQ(r.waits[5].cells, r.waits[4].cells);
  EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), "");
}

TEST(Stack, AFileIsTakenWithTheCurrentDirectory) {
  small_drive d(cfg_text);
  write_drawing(d.root, "DATA/PLAN01.RUD", "plan", "");
  run_result r = run_ziz(
      d.run().then(keys("Del")).then(keys("Left")).then(keys("Ins")).then(keys("q")));
  ASSERT_EQ(r.crash, "");
  EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), "C:\\DATA\\PLAN01\r\n");
}

}  // namespace
