// Start-up on the virtual console: the frame, the header row, the selector
// pane, and the ways start-up ends early.

#include <gtest/gtest.h>

#include "tests/fixtures.h"

namespace {

// The frame's line-drawing glyphs on one row, every other cell as '.'.
std::string frame_row(const screen_shot& s, int row) {
  std::string out;
  for (int x = 0; x < s.cols; x++) {
    std::string t = text_at(s, x, row, 1);
    bool line = t == "┌" || t == "┐" || t == "└" || t == "┘" || t == "│" || t == "─" || t == "├" ||
                t == "┤" || t == "┬" || t == "┴";
    out += line ? t : ".";
  }
  return out;
}

std::string rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}

TEST(Startup, FrameTitleAndVersionOn80x25) {
  small_drive d(three_selectors);
  run_result r = run_ziz(d.run().then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 1u);
  const screen_shot& s = r.screen("start");

  // Top border with the title and version written over it.
  EXPECT_SHOWS(s, cells_at(0, 0, 4), "┌───");
  EXPECT_SHOWS(s, cells_at(4, 0, 14), " KZ★Vantro/v ");
  EXPECT_ATTR(s, cells_at(4, 0, 3), 0x91);
  EXPECT_ATTR(s, cells_at(7, 0, 2), 0x98);
  EXPECT_ATTR(s, cells_at(9, 0, 9), 0x91);
  EXPECT_SHOWS(s, cells_at(18, 0, 3), "──┬");
  EXPECT_SHOWS(s, cells_at(65, 0, 13), " <ver 0.01d> ");
  EXPECT_ATTR(s, cell_at(65, 0), 0x12);
  EXPECT_ATTR(s, cell_at(77, 0), 0x12);
  EXPECT_SHOWS(s, cells_at(78, 0, 2), "─┐");

  EXPECT_EQ(frame_row(s, 1), "│" + rep(".", 19) + "│" + rep(".", 58) + "│") << screen_text(s, {1});
  EXPECT_EQ(frame_row(s, 2),
            "├" + rep("─", 11) + "┬" + rep("─", 7) + "┴" + rep("─", 19) + "┬" + rep("─", 38) + "┤")
      << screen_text(s, {2});
  for (int row = 3; row <= 22; row++)
    EXPECT_EQ(frame_row(s, row), "│" + rep(".", 11) + "│" + rep(".", 27) + "│" + rep(".", 38) + "│")
        << screen_text(s, {row});
  EXPECT_EQ(frame_row(s, 23), "└" + rep("─", 11) + "┴" + rep("─", 27) + "┴" + rep("─", 38) + "┘")
      << screen_text(s, {23});
  // Everything the frame blanked is in its attribute; row 24 is only blanked.
  EXPECT_ATTR(s, cell_at(0, 0), 0x13);
  EXPECT_ATTR(s, cell_at(79, 23), 0x13);
  EXPECT_SHOWS(s, whole_row(24), rep(" ", 80));
  EXPECT_ATTR(s, cells_at(0, 24, 3), 0x13);
  EXPECT_FALSE(s.cursor_visible);

  EXPECT_EQ(r.status, 0);
}

TEST(Startup, FrameFollowsA100x37Screen) {
  small_drive d(three_selectors);
  scenario sc = d.run().then(keys("q"));
  sc.cols = 100;
  sc.rows = 37;
  run_result r = run_ziz(sc);
  ASSERT_EQ(r.waits.size(), 1u);
  const screen_shot& s = r.screen("start");
  EXPECT_SHOWS(s, cells_at(85, 0, 13), " <ver 0.01d> ");
  EXPECT_SHOWS(s, cells_at(98, 0, 2), "─┐");
  EXPECT_EQ(frame_row(s, 35), "└" + rep("─", 11) + "┴" + rep("─", 27) + "┴" + rep("─", 58) + "┘")
      << screen_text(s, {35});
  EXPECT_EQ(frame_row(s, 34), "│" + rep(".", 11) + "│" + rep(".", 27) + "│" + rep(".", 58) + "│")
      << screen_text(s, {34});
  EXPECT_SHOWS(s, whole_row(36), rep(" ", 100));
  // The pattern ends two columns before the right border.
  EXPECT_SHOWS(s, cells_at(93, 1, 5), "*.rud");
  EXPECT_EQ(r.status, 0);
}

TEST(Startup, HeaderRowAndSelectorPane) {
  small_drive d(three_selectors);
  run_result r = run_ziz(d.run().then(keys("q")));
  ASSERT_EQ(r.waits.size(), 1u);
  const screen_shot& s = r.screen("start");
  EXPECT_SHOWS(s, cells_at(1, 1, 10), "ｾﾚｸﾀ :DATA");
  EXPECT_ATTR(s, cells_at(1, 1, 6), 0x17);
  EXPECT_ATTR(s, cell_at(7, 1), 0x1E);
  EXPECT_SHOWS(s, cells_at(21, 1, 14), "ｶﾚﾝﾄ : C:\\DATA");
  EXPECT_ATTR(s, cell_at(21, 1), 0x17);
  EXPECT_ATTR(s, cells_at(28, 1, 7), 0x1E);
  EXPECT_SHOWS(s, cells_at(73, 1, 5), "*.rud");
  EXPECT_ATTR(s, cell_at(72, 1), 0x13);
  EXPECT_ATTR(s, cells_at(73, 1, 5), 0x1C);
  EXPECT_ATTR(s, cell_at(78, 1), 0x13);

  // Names are cut at 11 bytes: the long one loses its last double-byte character.
  EXPECT_SHOWS(s, cells_at(1, 3, 11), "DATA       ");
  EXPECT_SHOWS(s, cells_at(1, 4, 11), "ﾃﾞｰﾀ長い名 ");
  EXPECT_SHOWS(s, cells_at(1, 5, 4), "ROOT");
  EXPECT_ATTR(s, cells_at(1, 3, 4), 0x1B);
  EXPECT_EQ(r.status, 0);
}

TEST(Startup, QuitKeysEndWithStatusZeroAndTheStartDriveCurrent) {
  for (const char* key : {"q", "Q", "Escape"}) {
    small_drive d(three_selectors);
    // D: is where ziz starts; the first selector is on C:.
    scenario sc = d.run().then(keys(key));
    sc.drives.push_back("D=" + d.start);
    sc.start_dir = d.start;
    run_result r = run_ziz(sc);
    EXPECT_EQ(r.crash, "") << key;
    EXPECT_EQ(r.status, 0) << key;
    EXPECT_FALSE(r.script_ended) << key;
    EXPECT_EQ(r.drive, 3) << key;  // D:
    EXPECT_TRUE(r.last.cursor_visible) << key;
  }
}

TEST(Startup, NotDosVWritesItsMessageAndDrawsNothing) {
  small_drive d(three_selectors);
  scenario sc = d.run();
  sc.dosv = false;
  run_result r = run_ziz(sc);
  EXPECT_EQ(r.crash, "");
  EXPECT_EQ(r.out, "This is not dos/v");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.waits.empty());
  EXPECT_EQ(r.drive, 2);  // C:
}

// The screen shows the failure text, and standard error names the file and
// the host folder it was looked for in, and why it gave no selector.
TEST(Startup, AConfigurationWithoutASelectorEndsStartUp) {
  struct {
    const char* name;
    const char* cfg;  // nullptr: no file
    const char* why;
  } cases[] = {
      {"missing", nullptr, ": not found"},
      {"empty", "", " names no selector (line 1 the CAD program's directory"},
      {"line 1 alone", "C:\\ZO_DUV\n", " names no selector"},
      {"a name without its path", "C:\\ZO_DUV\nDATA\n", " names no selector"},
  };
  for (const auto& c : cases) {
    small_drive d(c.cfg ? c.cfg : "");
    if (c.cfg && !*c.cfg) d.root.write("ZIZ/ZIZ.CFG", "", true);
    run_result r = run_ziz(d.run().then(keys("q")));
    EXPECT_EQ(r.crash, "") << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_TRUE(r.waits.empty()) << c.name;
    // The screen was cleared and the message stands at its top.
    EXPECT_SHOWS(r.last, cells_at(0, 0, 34), "ziz.cfgの読み込みに失敗しました。 ") << c.name;
    EXPECT_SHOWS(r.last, whole_row(1), rep(" ", 80)) << c.name;
    std::string where = "C:\\ZIZ\\ZIZ.CFG (in " + d.start + ")";
    EXPECT_EQ(r.err.rfind(c.cfg ? "ziz: " + where : "ziz: could not read " + where, 0), 0u)
        << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(where + c.why), std::string::npos) << c.name << ": " << r.err;
  }
}

TEST(Startup, KeysTypedAheadAreDroppedAndOnlyTheFirstDuringStartUpCounts) {
  small_drive d(three_selectors);
  scenario sc = d.run();
  sc.ahead = keys("q q");  // before start-up: dropped
  sc.bursts_may_lose_keys = true;
  sc.then("help", keys("End q q")).then(keys("Escape")).then(keys("q"));
  run_result r = run_ziz(sc);
  ASSERT_EQ(r.crash, "");
  // End opened the help; the q after it was dropped; Escape closed the help.
  ASSERT_EQ(r.waits.size(), 3u);
  const screen_shot& help = r.screen("help");
  EXPECT_NE(row_text(help, 2).find("コマンドの解説"), std::string::npos) << screen_text(help, {2});
  EXPECT_EQ(r.status, 0);
}

// DOS names a directory of up to 66 bytes: the program starts in one, and
// says so of a longer one rather than missing its ZIZ.CFG.
TEST(Startup, StartDirectoriesAsLongAsDosAllows) {
  struct {
    int depth;  // names of 8 bytes below C:\ (9 bytes each)
    bool starts;
  } cases[] = {{6, true}, {7, true}, {8, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(2 + 9 * c.depth) + " bytes");
    temp_dir root;
    std::string rel, dos = "C:";
    for (int i = 0; i < c.depth; i++) {
      std::string name(8, (char)('A' + i));
      rel += (i ? "/" : "") + name;
      dos += "\\" + name;
    }
    root.write(rel + "/ZIZ.CFG", "C:\\\nTOP\nC:\\\\\n");
    scenario s;
    s.drives = {"C=" + root.path};
    s.start_dir = root.path + "/" + rel;
    run_result r = run_ziz(s.then(keys("q")));
    ASSERT_EQ(r.crash, "");
    if (c.starts) {
      ASSERT_EQ(r.waits.size(), 1u);
      EXPECT_SHOWS(r.screen("start"), cells_at(1, 3, 3), "TOP");
    } else {
      EXPECT_EQ(r.waits.size(), 0u);
      std::string shown = row_text(r.last, 0) + row_text(r.last, 1);
      EXPECT_NE(shown.find(dos + " is longer than"), std::string::npos) << screen_text(r.last);
      EXPECT_EQ(shown.find("ziz.cfg"), std::string::npos) << screen_text(r.last);
    }
  }
}

}  // namespace
