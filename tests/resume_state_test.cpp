// Back where the user left: run by ziz-run with a state file, a launch
// leaves the place of the user, and the next start shows the same screen;
// a piece that no longer fits falls back to what start-up gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/fixtures.h"

namespace {

namespace fs = std::filesystem;

const char* const cfg_text =
    "C:\\ZO_DUV\n"
    "DATA\n"
    "C:\\DATA\\\n"
    "WORK\n"
    "C:\\WORK\\\n";

// 30 drawings in DATA, a few in WORK and its subfolder, indexes in ZO_DUV
// and DATA, a template with a second launch batch and an application.
struct resume_drive : small_drive {
  temp_dir state_dir;
  std::string state = state_dir.path + "/state";
  resume_drive() : small_drive(cfg_text) {
    for (int i = 1; i <= 30; i++) {
      char name[32];
      snprintf(name, sizeof name, "DATA/P%02d.RUD", i);
      write_drawing(root, name, "plan " + std::to_string(i), "",
                    "2001-01-" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " 10:00:00");
    }
    write_drawing(root, "DATA/OLD.BAK", "old", "");
    write_drawing(root, "WORK/W1.RUD", "w", "");
    write_drawing(root, "WORK/SUB/S1.RUD", "s", "");
    root.write("ZO_DUV/ZE_RADA0.000", "C:\\DATA\\P01\nC:\\DATA\\P02\n");
    std::string data_index;
    for (int i = 1; i <= 30; i++) data_index += "C:\\DATA\\ENTRY" + std::to_string(i) + "\n";
    root.write("DATA/ZE_RADA0.000", data_index);
    root.write("ZIZ/ROZERE.DAT",
               "#0% std\nrun %zivedo%\n#1% other\nrun2 %zivedo%\n#2! app\nx\n##\n");
  }
  scenario with_state() const {
    scenario s = run();
    s.state_file = state;
    return s;
  }
};

// The same place on both screens: every text, and the highlight of the
// first cell of every pane row.  (How far a row's attribute reaches past
// its text depends on how the row was last drawn, which no start repeats.)
::testing::AssertionResult same_place(const screen_shot& a, const screen_shot& b) {
  bool same = true;
  for (int row = 0; row < a.rows; row++) same = same && row_text(a, row) == row_text(b, row);
  for (int row = 3; row < 23; row++)
    for (int col : {1, 13, 41}) same = same && a.attr(col, row) == b.attr(col, row);
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the next start:\n"
                                       << screen_text(a) << "\nthe place left:\n"
                                       << screen_text(b);
}

// Each row: the keys that bring the user somewhere, each a burst, and the
// keys that then launch.  The next start shows the screen the user left.
TEST(Resume, TheNextStartShowsTheSameScreen) {
  struct place {
    const char* what;
    std::vector<std::vector<uint16_t>> moves;
    std::vector<std::vector<uint16_t>> launch;
  };
  const std::vector<std::vector<uint16_t>> enter = {keys("Enter")};
  const std::vector<std::vector<uint16_t>> application = {keys("M"), keys("2")};
  const place places[] = {
      {"scrolled far down the drawings",
       {keys("PgDn"), keys("Down"), keys("Down"), keys("Down")},
       enter},
      {"a pattern typed, newest first, reversed",
       {keys("X"), typed("P2*") + keys("Enter"), keys("S"), keys("R"), keys("Down")},
       enter},
      {"the backups", {keys("B"), keys("Down")}, enter},
      {"by name after a sort", {keys("S"), keys("A"), keys("PgDn")}, enter},
      {"the data directory's index, scrolled",
       {keys("E"), keys("Left"), keys("PgDn"), keys("Down")},
       enter},
      {"another selector and a second launch batch",
       {keys("Left"), keys("Left"), keys("Down"), keys("Enter"), keys("Ctrl+M"), keys("1"),
        keys("Right"), keys("Right")},
       enter},
      {"the tree, the cursor in it", {keys("T"), keys("Down")}, application},
      {"the narrowed tree", {keys("T"), keys("T")}, application},
  };
  for (const place& p : places) {
    SCOPED_TRACE(p.what);
    resume_drive d;
    scenario first = d.with_state();
    for (size_t i = 0; i < p.moves.size(); i++)
      first.then(i + 1 == p.moves.size() ? "there" : "", p.moves[i]);
    for (const auto& k : p.launch) first.then(k);
    run_result r1 = run_ziz(first);
    ASSERT_EQ(r1.crash, "");
    ASSERT_EQ(r1.status, 1);
    ASSERT_TRUE(fs::exists(d.state)) << "no state written";
    run_result r2 = run_ziz(d.with_state().then(keys("q")));
    ASSERT_EQ(r2.crash, "");
    EXPECT_TRUE(same_place(r2.screen("start"), r1.screen("there")));
  }
}

// A piece of the state that no longer fits what the drive holds falls back
// to what start-up gives for that piece; the rest comes back.
TEST(Resume, WhatNoLongerFitsFallsBackToTheStart) {
  struct fallback {
    const char* what;
    std::vector<std::vector<uint16_t>> moves;       // before the launch (Enter)
    std::function<void(const resume_drive&)> then;  // what the drive gets between the runs
    std::function<void(const run_result&, const run_result&)> check;  // the next start, and
                                                                      // a start without state
  };
  const fallback cases[] = {
      {"the directory is gone: the first selector's",
       {keys("Left"), keys("Left"), keys("Down"), keys("Enter"), keys("Right"), keys("Right")},
       [](const resume_drive& d) { fs::remove_all(d.root.path + "/WORK"); },
       [](const run_result& r, const run_result& plain) {
         EXPECT_SAME_SCREEN(r.screen("start"), plain.screen("start"));
       }},
      {"the selector is deleted by another launcher: the directory stays, the header names the "
       "first selector",
       {keys("Left"), keys("Left"), keys("Down"), keys("Enter"), keys("Right"), keys("Right")},
       [](const resume_drive& d) { d.root.write("ZIZ/ZIZ.CFG", one_selector); },
       [](const run_result& r, const run_result&) {
         EXPECT_SHOWS(r.screen("start"), cells_at(1, 1, 10), "ｾﾚｸﾀ :DATA");
         EXPECT_SHOWS(r.screen("start"), cells_at(21, 1, 14), "ｶﾚﾝﾄ : C:\\WORK");
         EXPECT_SHOWS(r.screen("start"), cells_at(41, 3, 3), "W1 ");
       }},
      {"the data directory's index is gone: the CAD program's",
       {keys("E")},
       [](const resume_drive& d) { fs::remove(d.root.path + "/DATA/ZE_RADA0.000"); },
       [](const run_result& r, const run_result&) {
         EXPECT_SHOWS(r.screen("start"), cells_at(13, 3, 11), "C:\\DATA\\P01");
         EXPECT_SHOWS(r.screen("start"), cells_at(14, 23, 5), "─────");
       }},
      {"drawings added and removed: the same drawing, on the same row",
       {keys("A"), keys("Down"), keys("Down")},
       [](const resume_drive& d) {
         fs::remove(d.root.path + "/DATA/P01.RUD");
         write_drawing(d.root, "DATA/A00.RUD", "new", "");
         write_drawing(d.root, "DATA/A01.RUD", "new", "");
       },
       [](const run_result& r, const run_result&) {
         EXPECT_SHOWS(r.screen("start"), cells_at(41, 5, 3), "P03");
         EXPECT_ATTR(r.screen("start"), cell_at(41, 5), 0x9B);
         EXPECT_SHOWS(r.screen("start"), cells_at(41, 3, 3), "A01");
       }},
      {"the drawing is gone: the same row",
       {keys("A"), keys("Down"), keys("Down")},
       [](const resume_drive& d) { fs::remove(d.root.path + "/DATA/P03.RUD"); },
       [](const run_result& r, const run_result&) {
         EXPECT_SHOWS(r.screen("start"), cells_at(41, 5, 3), "P04");
         EXPECT_ATTR(r.screen("start"), cell_at(41, 5), 0x9B);
       }},
      {"the launch batch is no longer in the template: the first",
       {keys("Ctrl+M"), keys("1")},
       [](const resume_drive& d) { d.root.write("ZIZ/ROZERE.DAT", "#0% std\nrun %zivedo%\n##\n"); },
       [](const run_result& r, const run_result&) {
         EXPECT_SHOWS(r.screen("start"), cells_at(43, 23, 8), "────────");
       }},
      {"a directory that climbs above the root: the root, named as it is entered",
       {keys("Left"), keys("Left"), keys("Down"), keys("Enter"), keys("Right"), keys("Right")},
       [](const resume_drive& d) {
         std::string state = d.state_dir.read("state");
         size_t at = state.find("dir=C:\\WORK\n");
         ASSERT_NE(at, std::string::npos) << state;
         state.replace(at, 12, "dir=C:\\..\\..\\..\\..\n");
         d.state_dir.write("state", state, true);
       },
       [](const run_result& r, const run_result&) {
         EXPECT_SHOWS(r.screen("start"), cells_at(21, 1, 20), "ｶﾚﾝﾄ : C:\\           ");
       }},
      {"a state file that is no state: start-up as without one",
       {keys("Down")},
       [](const resume_drive& d) { d.state_dir.write("state", "ZIZ-STATE 9\ndir=C:\\WORK\n"); },
       [](const run_result& r, const run_result& plain) {
         EXPECT_SAME_SCREEN(r.screen("start"), plain.screen("start"));
       }},
  };
  for (const fallback& c : cases) {
    SCOPED_TRACE(c.what);
    resume_drive d;
    scenario first = d.with_state();
    for (const auto& m : c.moves) first.then(m);
    run_result r1 = run_ziz(first.then(keys("Enter")));
    ASSERT_EQ(r1.crash, "");
    ASSERT_EQ(r1.status, 1);
    c.then(d);
    run_result r2 = run_ziz(d.with_state().then(keys("q")));
    run_result plain = run_ziz(d.run().then(keys("q")));
    ASSERT_EQ(r2.crash, "");
    EXPECT_EQ(r2.status, 0);
    c.check(r2, plain);
  }
}

// The drawing under the file pane's cursor (its highlight, 9Bh) and its row;
// "" when none is lit.
std::pair<std::string, int> drawing_at_cursor(const screen_shot& s) {
  for (int row = 3; row < s.rows - 2; row++)
    if (s.attr(41, row) == 0x9B) return {text_at(s, 41, row, 3), row - 2};
  return {"", 0};
}

std::vector<uint16_t> downs(int n) {
  std::vector<uint16_t> k;
  for (int i = 0; i < n; i++) k.push_back(keys("Down")[0]);
  return k;
}

// Back on the same drawing by name, in both directions: drawings removed
// or added above it, on a scrolled page or now on the first, and in a
// terminal with fewer rows than the cursor's.
TEST(Resume, BackOnTheSameDrawingByName) {
  struct {
    const char* what;
    int downs;        // from P01, by name
    int remove, add;  // P01 on, and A00 on, between the runs
    int rows;         // of the next start's terminal
    int row;          // of the cursor then
  } cases[] = {
      {"removed above, now on the first page", 24, 22, 0, 25, 3},
      {"removed above, on a scrolled page", 24, 2, 0, 25, 20},
      {"added above", 24, 0, 10, 25, 20},
      {"on the first page, fewer above", 4, 3, 0, 25, 2},
      {"a smaller terminal", 29, 0, 0, 25, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resume_drive d;
    scenario first = d.with_state();
    first.rows = 40;
    run_result r1 =
        run_ziz(first.then(keys("A")).then("there", downs(c.downs)).then(keys("Enter")));
    ASSERT_EQ(r1.crash, "");
    ASSERT_EQ(r1.status, 1);
    std::string name = drawing_at_cursor(r1.screen("there")).first;
    ASSERT_EQ(name, "P" + std::string(c.downs < 9 ? "0" : "") + std::to_string(c.downs + 1));
    for (int i = 1; i <= c.remove; i++) {
      char n[32];
      snprintf(n, sizeof n, "/DATA/P%02d.RUD", i);
      fs::remove(d.root.path + n);
    }
    for (int i = 0; i < c.add; i++)
      write_drawing(d.root, "DATA/A0" + std::to_string(i) + ".RUD", "", "");
    scenario next = d.with_state();
    next.rows = c.rows;
    run_result r2 = run_ziz(next.then(keys("q")));
    ASSERT_EQ(r2.crash, "");
    auto [now, row] = drawing_at_cursor(r2.screen("start"));
    EXPECT_EQ(now, name) << screen_text(r2.screen("start"));
    EXPECT_EQ(row, c.row);
  }
}

// An application launched with M runs its own section; the next start
// comes back to the launch batch chosen with Ctrl+M before it.
TEST(Resume, TheChosenBatchOutlivesAnApplication) {
  resume_drive d;
  run_result r1 =
      run_ziz(d.with_state().then(keys("Ctrl+M")).then(keys("1")).then(keys("M")).then(keys("2")));
  ASSERT_EQ(r1.crash, "");
  ASSERT_EQ(r1.status, 1);
  EXPECT_EQ(d.root.read("ZIZ/vaduzu.bat"), dos_lines({"x"}));
  run_result r2 = run_ziz(d.with_state().then(keys("Enter")));
  ASSERT_EQ(r2.crash, "");
  ASSERT_EQ(r2.status, 1);
  EXPECT_SHOWS(r2.screen("start"), cells_at(43, 23, 7), " other ");
  std::string script = d.root.read("ZIZ/vaduzu.bat");
  EXPECT_EQ(script.substr(script.find('\n') + 1), dos_lines({"run2 %zivedo%"})) << script;
}

// Without a state file the start is the same as ever; one that names
// nothing yet (ziz-run's first start) changes nothing either.
TEST(Resume, WithoutAStateTheStartIsAsEver) {
  resume_drive d;
  run_result plain = run_ziz(d.run().then(keys("q")));
  run_result empty = run_ziz(d.with_state().then(keys("q")));
  ASSERT_EQ(plain.crash, "");
  ASSERT_EQ(empty.crash, "");
  EXPECT_SAME_SCREEN(empty.screen("start"), plain.screen("start"));
  EXPECT_FALSE(fs::exists(d.state)) << "quitting writes no state";
}

}  // namespace
