// E and I: which index file the index pane shows, the name on the border,
// and writing the index file only when it changed.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/fixtures.h"

namespace {

// LF alone ends each line of the CAD index: a rewrite would show as CR LF.
const char* const cad_index = "C:\\DATA\\CAD1\nC:\\DATA\\CAD2\n";

struct index_drive : small_drive {
  index_drive() : small_drive(one_selector) {
    root.write("ZO_DUV/ZE_RADA0.000", cad_index, true);
    write_drawing(root, "DATA/ONE.RUD", "one", "");
  }
};

TEST(IndexSwitch, DecliningToCreateKeepsTheCadIndexAndNamesIt) {
  index_drive d;
  run_result r =
      run_ziz(d.run().then("asked", keys("E")).then("declined", keys("Escape")).then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 3u);
  EXPECT_SHOWS(r.screen("asked"), cells_at(27, 11, 23), "ｲﾝﾃﾞｯｸｽを作成しますか？");
  const screen_shot& s = r.screen("declined");
  EXPECT_SHOWS(s, cells_at(13, 3, 12), "C:\\DATA\\CAD1");
  EXPECT_SHOWS(s, cells_at(12, 23, 29), "┴─C:\\ZO_DUV\\ZE_RADA0.000   ─┴");
  EXPECT_ATTR(s, cell_at(14, 23), 0x1E);
  EXPECT_ATTR(s, cell_at(36, 23), 0x13);
  EXPECT_FALSE(std::filesystem::exists(d.root.path + "/DATA/ZE_RADA0.000"));
  EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), cad_index);
}

TEST(IndexSwitch, CreatesAnEmptyDataIndexThenTurnsBack) {
  index_drive d;
  run_result r = run_ziz(d.run()
                             .then(keys("E"))
                             .then("created", keys("Enter"))
                             .then("E again", keys("E"))
                             .then("I", keys("I"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 5u);
  EXPECT_EQ(d.root.read("DATA/ZE_RADA0.000"), "");
  EXPECT_SHOWS(r.screen("created"), cells_at(13, 3, 27), std::string(27, ' '));
  EXPECT_SHOWS(r.screen("created"), cells_at(14, 23, 20), "C:\\DATA\\ZE_RADA0.000");
  // E again: back to the CAD program's index.
  EXPECT_SHOWS(r.screen("E again"), cells_at(13, 4, 12), "C:\\DATA\\CAD2");
  EXPECT_SHOWS(r.screen("E again"), cells_at(14, 23, 22), "C:\\ZO_DUV\\ZE_RADA0.000");
  EXPECT_SHOWS(r.screen("I"), cells_at(13, 3, 12), "C:\\DATA\\CAD1");
  EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), cad_index);
}

TEST(IndexSwitch, ReadsTheDataIndexAndIAlwaysGoesBackToTheCadIndex) {
  index_drive d;
  d.root.write("DATA/ZE_RADA0.000", "C:\\DATA\\MINE\n");
  run_result r = run_ziz(d.run()
                             .then(keys("Left"))
                             .then("data index", keys("E"))
                             .then("I", keys("I"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 4u);
  // With the cursor in the index pane its first entry is highlighted.
  const screen_shot& data = r.screen("data index");
  EXPECT_SHOWS(data, cells_at(13, 3, 27), "C:\\DATA\\MINE" + std::string(15, ' '));
  EXPECT_ATTR(data, cell_at(13, 3), 0x9A);
  EXPECT_SHOWS(data, cells_at(13, 4, 12), std::string(12, ' '));
  EXPECT_SHOWS(r.screen("I"), cells_at(13, 3, 12), "C:\\DATA\\CAD1");
  EXPECT_ATTR(r.screen("I"), cell_at(13, 3), 0x9A);
  EXPECT_EQ(r.status, 0);
}

TEST(IndexSwitch, QuittingWritesTheIndexOnlyWhenItChanged) {
  {
    index_drive d;
    run_result r = run_ziz(d.run().then(keys("Left")).then(keys("Down")).then(keys("q")));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), cad_index);  // untouched, LF and all
  }
  {
    index_drive d;
    run_result r = run_ziz(d.run().then(keys("Left")).then(keys("Del")).then(keys("q")));
    EXPECT_EQ(r.status, 0);
    // The entry taken goes; the other line stays as it was, LF and all.
    EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), "C:\\DATA\\CAD2\n");
  }
}

TEST(IndexSwitch, UnsavedChangesAreAskedAboutFirst) {
  // Enter writes them; any other key drops them for good.
  struct {
    const char* answer;
    std::string left;
  } cases[] = {{"Enter", "C:\\DATA\\CAD2\n"}, {"Escape", cad_index}};
  for (const auto& c : cases) {
    index_drive d;
    run_result r = run_ziz(d.run()
                               .then(keys("Left"))
                               .then(keys("Del"))
                               .then("asked", keys("E"))
                               .then(keys(c.answer))
                               .then(keys("Escape"))  // no data index is made
                               .then(keys("q")));
    ASSERT_EQ(r.crash, "");
    ASSERT_EQ(r.waits.size(), 6u);
    EXPECT_SHOWS(r.screen("asked"), cells_at(20, 11, 22 + 16),
                 "C:\\ZO_DUV\\ZE_RADA0.000を保存しますか？")
        << c.answer;
    EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), c.left) << c.answer;
  }
}

// A launcher told to end (SIGTERM, SIGHUP, its terminal gone) while E asks
// whether to save the changed index keeps the changes, as it would at its end.
TEST(IndexSwitch, AnEndWhileAskingSavesTheChanges) {
  index_drive d;
  scenario s = d.run().then(keys("Left")).then(keys("Del")).then(keys("E"));
  s.close_at_end = true;
  run_result r = run_ziz(s);
  ASSERT_EQ(r.crash, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), "C:\\DATA\\CAD2\n");
}

}  // namespace
