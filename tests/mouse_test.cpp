// The mouse on the virtual console: a click moves the cursor and the pane,
// a double click is Enter, the wheel moves the cursor; in a menu a click
// moves to an entry and a double click chooses it.

#include <gtest/gtest.h>

#include <filesystem>

#include "console/attributes.h"
#include "platform/platform.h"
#include "tests/fixtures.h"

namespace {

std::vector<uint16_t> press(int col, int row, mouse_button b = MOUSE_LEFT) {
  return scripted_mouse(MOUSE_PRESS, b, col, row);
}
std::vector<uint16_t> release(int col, int row, mouse_button b = MOUSE_LEFT) {
  return scripted_mouse(MOUSE_RELEASE, b, col, row);
}
// A press and a release of the left button on the cell.
std::vector<uint16_t> click(int col, int row) { return press(col, row) + release(col, row); }
// Two clicks on the cell, 40 ms apart on the console's clock.
std::vector<uint16_t> double_click(int col, int row) { return click(col, row) + click(col, row); }
// A turn of the wheel, over the file pane unless a cell is given.
std::vector<uint16_t> wheel(mouse_action turn, int col = 50, int row = 10) {
  return scripted_mouse(turn, MOUSE_NO_BUTTON, col, row);
}

// Ten drawings D01 ... D10 in DATA (in the order the host lists them) and
// an index of three entries; section 0 launches, 1 is another launch batch,
// 2 an application.
struct mouse_drive : small_drive {
  mouse_drive() : small_drive(one_selector) {
    root.write("ZIZ/ROZERE.DAT", "#0% 標準\nzo_duv %zivedo%\n#1% 別\nother\n#2!電卓\ncalc\n##\n");
    root.write("ZO_DUV/ZE_RADA0.000", "C:\\DATA\\P1\nC:\\DATA\\P2\nC:\\DATA\\P3\n");
    for (int i = 1; i <= 10; i++) {
      char name[32];
      snprintf(name, sizeof name, "DATA/D%02d.RUD", i);
      write_drawing(root, name, "", "");
    }
  }
  std::string script() const { return root.read("ZIZ/vaduzu.bat"); }
  bool launched() const { return std::filesystem::exists(start + "/vaduzu.bat"); }
};

// The pane row (from 1) highlighted in the pane whose rows start at `col`,
// 0 when none is.
int lit_row(const screen_shot& s, int col) {
  for (int row = 3; row <= 22; row++)
    if (s.attr(col, row) & 0x80) return row - 2;
  return 0;
}

// The first burst after start-up stands alone (keys typed ahead of the first
// are dropped): Up, which does nothing on the first row.
scenario started(const mouse_drive& d) { return d.run().then(keys("Up")); }

TEST(Mouse, ClickMovesTheCursorAndThePane) {
  struct {
    const char* what;
    std::vector<uint16_t> burst;
    int file_row, index_row, selector_row;  // the lit row of each pane after it
  } cases[] = {
      {"a drawing's row in the file pane", click(45, 6), 4, 0, 0},
      {"its comments' columns too", click(70, 5), 3, 0, 0},
      {"an index entry: the pane changes", click(20, 4), 0, 2, 0},
      {"a row past the index's end: the pane changes, the row stays", click(20, 15), 0, 1, 0},
      {"a selector", click(5, 3), 0, 0, 1},
      {"the header row, the frame's rows and columns, the bottom border: nothing",
       click(30, 1) + click(20, 2) + click(12, 5) + click(40, 5) + click(45, 23), 1, 0, 0},
      {"a row below the drawings: nothing", click(45, 20), 1, 0, 0},
      {"the right and middle buttons, a release alone: nothing",
       press(45, 6, MOUSE_RIGHT) + press(45, 6, MOUSE_MIDDLE) + release(45, 7), 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mouse_drive d;
    run_result r = run_ziz(started(d).then("after", c.burst).then(keys("q")));
    ASSERT_EQ(r.crash, "");
    const screen_shot& s = r.screen("after");
    EXPECT_EQ(lit_row(s, 41), c.file_row) << screen_text(s);
    EXPECT_EQ(lit_row(s, 13), c.index_row) << screen_text(s);
    EXPECT_EQ(lit_row(s, 1), c.selector_row) << screen_text(s);
    // A click never launches.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(d.launched());
  }
}

// The drawing shown on a row of the file pane.
std::string drawing_on(const screen_shot& s, int row) {
  std::string name = text_at(s, 41, row, 8);
  return name.substr(0, name.find(' '));
}

TEST(Mouse, DoubleClickIsEnter) {
  mouse_drive d;
  run_result r = run_ziz(started(d).then(double_click(45, 5)));
  ASSERT_EQ(r.crash, "");
  EXPECT_EQ(r.status, 1);
  std::string third = drawing_on(r.screen("start"), 5);
  EXPECT_EQ(d.script(), dos_lines({"set zivedo=C:\\DATA\\" + third + ".RUD", "zo_duv %zivedo%"}));

  // In the index pane, on its second entry, as Enter there.
  mouse_drive i;
  r = run_ziz(started(i).then(double_click(20, 4)));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(i.script(), dos_lines({"set zivedo=C:\\DATA\\P2.rud", "zo_duv %zivedo%"}));
}

TEST(Mouse, TwoClicksApartAreNoDoubleClick) {
  struct {
    const char* what;
    std::vector<std::vector<uint16_t>> bursts;
    int file_row;  // where the cursor is then
  } cases[] = {
      {"a second apart", {click(45, 5), click(45, 5)}, 3},
      {"on two cells", {click(45, 6) + click(46, 6)}, 4},
      {"on a row with no entry", {double_click(45, 20)}, 1},
      {"on the frame's row above the pane", {double_click(45, 2)}, 1},
      {"the right button", {press(45, 5, MOUSE_RIGHT) + press(45, 5, MOUSE_RIGHT)}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mouse_drive d;
    scenario s = started(d);
    for (const auto& b : c.bursts) s.then(b);
    run_result r = run_ziz(s.then(keys("q")));
    ASSERT_EQ(r.crash, "");
    EXPECT_EQ(lit_row(r.waits.back(), 41), c.file_row) << screen_text(r.waits.back());
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(d.launched());
  }
}

TEST(Mouse, WheelMovesTheCursorThreeRows) {
  mouse_drive d;
  run_result r = run_ziz(started(d)
                             .then("down", wheel(MOUSE_WHEEL_DOWN))
                             .then("down again", wheel(MOUSE_WHEEL_DOWN) + wheel(MOUSE_WHEEL_DOWN))
                             .then("at the end", wheel(MOUSE_WHEEL_DOWN))
                             .then("up", wheel(MOUSE_WHEEL_UP))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  EXPECT_EQ(lit_row(r.screen("down"), 41), 4);
  EXPECT_EQ(lit_row(r.screen("down again"), 41), 10);
  EXPECT_EQ(lit_row(r.screen("at the end"), 41), 10);
  EXPECT_EQ(lit_row(r.screen("up"), 41), 7);
}

// The wheel acts on the pane under the pointer: the cursor goes into it and
// moves there; over no pane's rows it moves in the pane that holds it.
TEST(Mouse, WheelActsOnThePaneUnderThePointer) {
  struct {
    const char* what;
    std::vector<uint16_t> turns;
    int file_row, index_row, selector_row;
  } cases[] = {
      {"down over the index: its three entries", wheel(MOUSE_WHEEL_DOWN, 20, 10), 0, 3, 0},
      {"down over the index, up over it",
       wheel(MOUSE_WHEEL_DOWN, 20, 10) + wheel(MOUSE_WHEEL_UP, 20, 4), 0, 1, 0},
      {"over the selectors", wheel(MOUSE_WHEEL_DOWN, 5, 3), 0, 0, 1},
      {"over the index, then over the files (the row carried, as Right carries it)",
       wheel(MOUSE_WHEEL_DOWN, 20, 10) + wheel(MOUSE_WHEEL_DOWN, 70, 20), 6, 0, 0},
      {"over the header row: the pane that holds the cursor",
       wheel(MOUSE_WHEEL_DOWN, 20, 10) + wheel(MOUSE_WHEEL_UP, 60, 1), 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mouse_drive d;
    run_result r = run_ziz(started(d).then("after", c.turns).then(keys("q")));
    ASSERT_EQ(r.crash, "");
    const screen_shot& s = r.screen("after");
    EXPECT_EQ(lit_row(s, 41), c.file_row) << screen_text(s);
    EXPECT_EQ(lit_row(s, 13), c.index_row) << screen_text(s);
    EXPECT_EQ(lit_row(s, 1), c.selector_row) << screen_text(s);
  }
}

// A double click on the row of a pane with no entry (no drawing matches)
// is no Enter.
TEST(Mouse, DoubleClickOnAnEmptyPaneDoesNothing) {
  mouse_drive d;
  for (int i = 1; i <= 10; i++) {
    char name[32];
    snprintf(name, sizeof name, "DATA/D%02d.RUD", i);
    std::filesystem::remove(d.root.path + "/" + name);
  }
  d.root.write("ZO_DUV/ZE_RADA0.000", "");
  run_result r =
      run_ziz(started(d).then(double_click(45, 3)).then(double_click(20, 3)).then(keys("q")));
  ASSERT_EQ(r.crash, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(d.launched());
}

// The batch selection's three entries lie on rows 11 to 13, written from
// column 24.
TEST(Mouse, MenuClickMovesDoubleClickChooses) {
  mouse_drive d;
  run_result r = run_ziz(d.run()
                             .then("menu", keys("Ctrl+M"))
                             .then("clicked", click(30, 12))
                             .then("outside", click(5, 5) + click(30, 10) + click(60, 12) +
                                                  click(22, 11) + click(23, 11) + click(57, 11) +
                                                  click(58, 11) + click(30, 9) + click(30, 14))
                             .then("wheel down", wheel(MOUSE_WHEEL_DOWN, 30, 12))
                             .then("wheel up", wheel(MOUSE_WHEEL_UP, 30, 12))
                             .then(double_click(30, 13)));
  ASSERT_EQ(r.crash, "");
  const screen_shot& clicked = r.screen("clicked");
  EXPECT_SHOWS(clicked, cells_at(24, 12, 6), "1  別");
  EXPECT_ATTR(clicked, cells_at(24, 12, 33), ATTR_MENU_CURSOR);
  EXPECT_ATTR(clicked, cells_at(24, 11, 33), ATTR_MENU_ROW);
  // A click outside the entries (the title, the borders and the blank
  // columns beside the entries included) leaves the menu as it was.
  EXPECT_SAME_SCREEN(r.screen("outside"), clicked);
  // The wheel down moves the cursor down, to the last entry; up to the first.
  EXPECT_ATTR(r.screen("wheel down"), cells_at(24, 13, 33), ATTR_MENU_APP_CURSOR);
  EXPECT_ATTR(r.screen("wheel up"), cells_at(24, 11, 33), ATTR_MENU_CURSOR);
  // The double click chose the application, which launches.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(d.script(), dos_lines({"calc"}));

  // A double click on a launch batch chooses it: Enter then launches its body.
  mouse_drive b;
  r = run_ziz(
      b.run().then(keys("Ctrl+M")).then("chosen", double_click(30, 12)).then(keys("Enter")));
  EXPECT_SHOWS(r.screen("chosen"), cells_at(43, 23, 4), " 別");
  EXPECT_EQ(r.status, 1);
  std::string first = drawing_on(r.screen("start"), 3);
  EXPECT_EQ(b.script(), dos_lines({"set zivedo=C:\\DATA\\" + first + ".RUD", "other"}));

  // A triple click: the first two choose the entry and close the menu; the
  // third is a first click on the file pane's row beneath, which launches
  // nothing.
  mouse_drive t;
  r = run_ziz(t.run()
                  .then(keys("Ctrl+M"))
                  .then("tripled", double_click(45, 12) + click(45, 12))
                  .then(keys("q")));
  EXPECT_SHOWS(r.screen("tripled"), cells_at(43, 23, 4), " 別");
  EXPECT_EQ(lit_row(r.screen("tripled"), 41), 10);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(t.launched());
}

}  // namespace
