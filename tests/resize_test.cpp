// The screen laid out again when the display takes another size: the frame
// and the panes as start-up lays them out for that size, the cursor on the
// same entry, and an open window drawn again, centred, over the new screen.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "tests/fixtures.h"

namespace {

const char* const cfg_text =
    "C:\\ZO_DUV\n"
    "DATA\n"
    "C:\\DATA\\\n"
    "WORK\n"
    "C:\\WORK\\\n";

// `n` drawings D01.RUD ... in DATA, comment 1 "図面 nn".
void drawings(const small_drive& d, int n) {
  for (int i = 1; i <= n; i++) {
    char name[32], c1[32];
    snprintf(name, sizeof name, "DATA/D%02d.RUD", i);
    snprintf(c1, sizeof c1, "図面 %02d", i);
    write_drawing(d.root, name, c1, "");
  }
}

std::string d_name(int i) {
  char n[8];
  snprintf(n, sizeof n, "D%02d", i);
  return n;
}

// Each key a burst of its own, as a person types them.
scenario& typed_one_by_one(scenario& s, const std::string& names) {
  std::istringstream in(names);
  std::string name;
  while (in >> name) s.then(keys(name));
  return s;
}

struct size {
  int cols, rows;
};

std::string label(size from, size to) {
  return std::to_string(from.cols) + "x" + std::to_string(from.rows) + " to " +
         std::to_string(to.cols) + "x" + std::to_string(to.rows);
}

// A new size gives the screen that start-up gives at that size, in rows and
// in columns, larger and smaller, down to the smallest screen (80 x 24, also
// for a start at 25 rows).
TEST(Resize, NewSizeShowsTheScreenStartUpShowsAtIt) {
  const struct {
    size from, to;
  } cases[] = {
      {{80, 25}, {80, 24}},  {{80, 25}, {120, 40}}, {{120, 40}, {80, 24}},
      {{100, 30}, {90, 26}}, {{80, 24}, {81, 25}},
  };
  small_drive d(cfg_text);
  d.root.write("ZO_DUV/ZE_RADA0.000", "C:\\DATA\\D01\nC:\\DATA\\D02\n");
  drawings(d, 30);
  for (const auto& c : cases) {
    scenario s = d.run();
    s.cols = c.from.cols;
    s.rows = c.from.rows;
    s.then(keys("A")).resize("resized", c.to.cols, c.to.rows).then(keys("q"));
    run_result r = run_ziz(s);
    ASSERT_EQ(r.crash, "");
    scenario fresh = d.run();
    fresh.cols = c.to.cols;
    fresh.rows = c.to.rows;
    fresh.then("sorted", keys("A")).then(keys("q"));
    run_result want = run_ziz(fresh);
    EXPECT_SAME_SCREEN(r.screen("resized"), want.screen("sorted")) << label(c.from, c.to);
  }
}

// The cursor deep in a long file pane stays on its drawing: more rows show
// more of the list below it, and the cursor moves on into them; fewer rows
// than the cursor's scroll the pane on under it.
TEST(Resize, CursorKeepsItsDrawingDeepInALongFilePane) {
  small_drive d(cfg_text);
  drawings(d, 60);
  std::vector<uint16_t> down44;
  for (int i = 0; i < 44; i++) down44.push_back(keys("Down")[0]);
  // D45 on the pane's last row, 25 drawings scrolled away above.
  run_result r = run_ziz(d.run()
                             .then(keys("A"))
                             .then(down44)
                             .resize("tall", 100, 40)
                             .then("tall, Down", keys("Down"))
                             .resize("short", 80, 24)
                             .resize("back", 80, 25)
                             .then("back, PgUp", keys("PgUp"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");

  // 100 x 40: 35 pane rows, 3 to 37, showing D26 to D60; the bottom border
  // on row 38.
  const screen_shot& tall = r.screen("tall");
  EXPECT_SHOWS(tall, cells_at(0, 38, 1), "└");
  EXPECT_SHOWS(tall, cells_at(40, 38, 1), "┴");
  EXPECT_SHOWS(tall, cells_at(99, 38, 1), "┘");
  EXPECT_SHOWS(tall, cells_at(85, 0, 13), " <ver 0.01d> ");
  for (int y = 3; y <= 37; y++) EXPECT_SHOWS(tall, cells_at(41, y, 8), d_name(y + 23));
  EXPECT_ATTR(tall, cells_at(41, 22, 8), 0x9B);
  EXPECT_ATTR(tall, cells_at(41, 21, 8), 0x1B);
  EXPECT_ATTR(tall, cells_at(41, 23, 8), 0x1B);
  // The comments run to the second last column.
  EXPECT_SHOWS(tall, cells_at(50, 22, 7), "図面 45");
  EXPECT_ATTR(tall, cells_at(50, 22, 49), 0x9B);
  EXPECT_SHOWS(tall, whole_row(39), "");

  // Down goes on into the new rows.
  const screen_shot& down = r.screen("tall, Down");
  EXPECT_SHOWS(down, cells_at(41, 23, 3), "D46");
  EXPECT_ATTR(down, cells_at(41, 23, 8), 0x9B);

  // 80 x 24: 19 rows; D46 was on row 21, below them: the pane scrolls on by
  // two, D46 on the last row.
  const screen_shot& shrunk = r.screen("short");
  EXPECT_SHOWS(shrunk, cells_at(0, 22, 1), "└");
  EXPECT_SHOWS(shrunk, cells_at(79, 22, 1), "┘");
  EXPECT_SHOWS(shrunk, whole_row(23), "");
  for (int y = 3; y <= 21; y++) EXPECT_SHOWS(shrunk, cells_at(41, y, 8), d_name(y + 25));
  EXPECT_ATTR(shrunk, cells_at(41, 21, 8), 0x9B);

  // Back at 25 rows: the same scroll, one row more below.
  const screen_shot& back = r.screen("back");
  for (int y = 3; y <= 22; y++) EXPECT_SHOWS(back, cells_at(41, y, 8), d_name(y + 25));
  EXPECT_ATTR(back, cells_at(41, 21, 8), 0x9B);
  EXPECT_SHOWS(back, cells_at(0, 23, 1), "└");
  // Page Up goes up by the bottom border's row, 23: D23 under the cursor.
  EXPECT_SHOWS(r.screen("back, PgUp"), cells_at(41, 21, 3), "D23");
  EXPECT_ATTR(r.screen("back, PgUp"), cells_at(41, 21, 8), 0x9B);
}

// A window open at the new size is where it would be had it been opened at
// that size, and shows what it showed; the keys go on in it, and closing
// it shows the new screen.  Each screen is held to a run started at the new
// size with the same keys.
TEST(Resize, OpenWindowIsDrawnAgainCentredOverTheNewScreen) {
  const struct {
    const char* what;
    const char* open;   // keys that open it, one burst each
    const char* after;  // keys typed in it after the new size
    const char* close;
  } windows[] = {
      {"the batch menu", "Ctrl+M", "Down", "Escape"},
      {"the question of Del", "Left Left Del", "", "Escape"},
      {"the help", "End", "", "PgDn"},
      {"the pattern's input", "X P", "L", "Enter"},
      {"the file information", "P", "", "Escape"},
  };
  const size sizes[][2] = {{{80, 25}, {110, 36}}, {{110, 36}, {80, 24}}};
  small_drive d(cfg_text);
  d.root.write("ZIZ/ROZERE.DAT",
               "#0% 標準で開く\necho zero\n#1%DXF DXFで開く\necho one\n#2!電卓\necho calc\n##\n");
  write_drawing(d.root, "DATA/PLAN.RUD", "平面図", "1階");
  write_drawing(d.root, "DATA/SITE.RUD", "配置図", "");
  for (const auto& w : windows)
    for (const auto& z : sizes) {
      std::string what = std::string(w.what) + ", " + label(z[0], z[1]);
      scenario s = d.run();
      s.cols = z[0].cols;
      s.rows = z[0].rows;
      typed_one_by_one(s, w.open);
      s.resize("resized", z[1].cols, z[1].rows);
      typed_one_by_one(s, w.after);
      s.then("closed", keys(w.close)).then(keys("q"));
      run_result r = run_ziz(s);
      ASSERT_EQ(r.crash, "") << what;

      scenario fresh = d.run();
      fresh.cols = z[1].cols;
      fresh.rows = z[1].rows;
      typed_one_by_one(fresh, w.open);
      fresh.screen_names.back() = "opened";
      typed_one_by_one(fresh, w.after);
      fresh.then("closed", keys(w.close)).then(keys("q"));
      run_result want = run_ziz(fresh);
      ASSERT_EQ(want.crash, "") << what;

      EXPECT_SAME_SCREEN(r.screen("resized"), want.screen("opened")) << what;
      // A line being typed goes on at its place in the window.
      EXPECT_EQ(r.screen("resized").cursor_visible, want.screen("opened").cursor_visible) << what;
      if (want.screen("opened").cursor_visible) {
        EXPECT_EQ(r.screen("resized").cursor_col, want.screen("opened").cursor_col) << what;
        EXPECT_EQ(r.screen("resized").cursor_row, want.screen("opened").cursor_row) << what;
      }
      EXPECT_SAME_SCREEN(r.waits[r.waits.size() - 2], want.waits[want.waits.size() - 2]) << what;
      EXPECT_SAME_SCREEN(r.screen("closed"), want.screen("closed")) << what;
    }
}

// A display smaller than the smallest screen changes nothing (the terminal
// shows its size message over it); the next size that is large enough lays
// the screen out for it.
TEST(Resize, DisplayBelowTheSmallestScreenLeavesTheScreenUntilOneFits) {
  small_drive d(cfg_text);
  drawings(d, 3);
  scenario s = d.run();
  s.cols = 100;
  s.rows = 30;
  s.then("moved", keys("Down"))
      .resize("narrow", 79, 30)
      .resize("low", 100, 23)
      .resize("fits", 90, 26)
      .then(keys("q"));
  run_result r = run_ziz(s);
  ASSERT_EQ(r.crash, "");
  EXPECT_SAME_SCREEN(r.screen("narrow"), r.screen("moved"));
  EXPECT_SAME_SCREEN(r.screen("low"), r.screen("moved"));

  scenario fresh = d.run();
  fresh.cols = 90;
  fresh.rows = 26;
  fresh.then("moved", keys("Down")).then(keys("q"));
  EXPECT_SAME_SCREEN(r.screen("fits"), run_ziz(fresh).screen("moved"));
}

}  // namespace
