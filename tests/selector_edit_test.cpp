// Del and Ins in the selector pane: the configuration file is rewritten and
// the pane follows it.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/fixtures.h"

namespace {

// The selector pane's rows, "" for a blank one.
std::vector<std::string> selectors(const screen_shot& s, int n = 5) {
  std::vector<std::string> out;
  for (int row = 3; row < 3 + n; row++) {
    std::string t = text_at(s, 1, row, 11);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    out.push_back(t);
  }
  return out;
}

TEST(SelectorEdit, DeletesSelectorTwoOfThree) {
  small_drive d("C:\\ZO_DUV\nDATA\nC:\\DATA\\\n図面データ\nC:\\WORK\\\nTOOLS\nC:\\TOOLS\\\n");
  run_result r = run_ziz(d.run()
                             .then(keys("Right"))
                             .then(keys("Down"))
                             .then("asked", keys("Del"))
                             .then("deleted", keys("Enter"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 5u);
  // A name of 10 bytes fills the 26 columns of the question exactly.
  const screen_shot& q = r.screen("asked");
  EXPECT_SHOWS(q, cells_at(26, 11, 28), "│\"図面データ\"を消去します。│");
  EXPECT_ATTR(q, cell_at(27, 11), 0x71);
  EXPECT_SHOWS(q, cells_at(27, 12, 24), "    OK > RET  NO >AnyKey");

  const screen_shot& s = r.screen("deleted");
  EXPECT_EQ(selectors(s), (std::vector<std::string>{"DATA", "TOOLS", "", "", ""}));
  EXPECT_ATTR(s, cell_at(1, 3), 0x1B);
  EXPECT_ATTR(s, cell_at(1, 4), 0x1B);
  EXPECT_SHOWS(s, cells_at(1, 1, 10), "ｾﾚｸﾀ :DATA");
  EXPECT_SHOWS(s, cells_at(21, 1, 14), "ｶﾚﾝﾄ : C:\\DATA");
  EXPECT_EQ(d.root.read("ZIZ/ZIZ.CFG"),
            dos_lines({"C:\\ZO_DUV", "DATA", "C:\\DATA\\", "TOOLS", "C:\\TOOLS\\"}));
  EXPECT_FALSE(std::filesystem::exists(d.start + "/ZIZ.$$$"));
}

// Deleting selector 1 leaves the header on the directory whose files are
// shown; deleting the last one moves the cursor onto the new last, so the
// next Del deletes that; the only selector left cannot be deleted.
TEST(SelectorEdit, HeaderStaysAndTheCursorNeverStandsPastTheLast) {
  small_drive d(
      "C:\\ZO_DUV\nDATA\nC:\\DATA\\\nWORK\nC:\\WORK\\\nTHREE\nC:\\T3\\\nFOUR\nC:\\T4\\\n");
  run_result r = run_ziz(d.run()
                             .then(keys("Right"))
                             .then(keys("Del"))
                             .then("first deleted", keys("Enter"))
                             .then(keys("Down Down Del"))
                             .then(keys("Enter"))
                             .then("asked for the new last", keys("Del"))
                             .then("one left", keys("Enter"))
                             .then("not asked", keys("Del"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 9u);
  const screen_shot& first = r.screen("first deleted");
  EXPECT_EQ(selectors(first), (std::vector<std::string>{"WORK", "THREE", "FOUR", "", ""}));
  EXPECT_SHOWS(first, cells_at(1, 1, 10), "ｾﾚｸﾀ :DATA");
  EXPECT_SHOWS(first, cells_at(21, 1, 14), "ｶﾚﾝﾄ : C:\\DATA");
  EXPECT_SHOWS(r.screen("asked for the new last"), cells_at(27, 11, 9), "\"THREE\"を");
  EXPECT_EQ(selectors(r.screen("one left")), (std::vector<std::string>{"WORK", "", "", "", ""}));
  // No question for the only selector.
  EXPECT_SAME_SCREEN(r.screen("not asked"), r.screen("one left"));
  EXPECT_EQ(d.root.read("ZIZ/ZIZ.CFG"), dos_lines({"C:\\ZO_DUV", "WORK", "C:\\WORK\\"}));
}

// A declined question and a rewrite that cannot write its new file (a full
// disk) both leave the file, the list and the screen as they were; the question
// for a long name is as wide as it needs and leaves nothing behind.
TEST(SelectorEdit, NothingChangesWithoutADeletion) {
  struct row {
    const char* what;
    bool disk_full;
    const char* answer;
  };
  for (const row& c : {row{"declined", false, "Escape"}, row{"disk full", true, "Enter"}}) {
    SCOPED_TRACE(c.what);
    small_drive d(three_selectors);
    std::string before = d.root.read("ZIZ/ZIZ.CFG");
    scenario s = d.run();
    if (c.disk_full) s.fsize_limit = 16;
    s.then(keys("Right")).then("on it", keys("Down")).then("asked", keys("Del"));
    // A rewrite that fails is said, and any key closes the message.
    if (c.disk_full) s.then("told", keys(c.answer));
    run_result r =
        run_ziz(s.then("answered", keys(c.disk_full ? "Space" : c.answer)).then(keys("q")));
    ASSERT_EQ(r.crash, "");
    ASSERT_EQ(r.waits.size(), c.disk_full ? 6u : 5u);
    if (c.disk_full) {
      EXPECT_TRUE(shows_failure(r.screen("told"), "次のファイルを保存できませんでした。",
                                "C:\\ZIZ\\ZIZ.CFG", "（ディスクがいっぱいです）"));
    }
    EXPECT_SHOWS(r.screen("asked"), cells_at(24, 11, 32), "\"ﾃﾞｰﾀ長い名前です\"を消去します。");
    EXPECT_SHOWS(r.screen("asked"), cells_at(56, 11, 1), "│");
    EXPECT_SAME_SCREEN(r.screen("answered"), r.screen("on it"));
    EXPECT_EQ(d.root.read("ZIZ/ZIZ.CFG"), before);
  }
}

TEST(SelectorEdit, AddsTheCurrentDirectoryAfterTheCursor) {
  struct row {
    const char* what;
    const char* cfg;
    std::vector<const char*> moves;  // one burst each
    const char* name;
    std::vector<std::string> file;
    std::vector<std::string> pane;
  };
  const row cases[] = {
      {"after selector 1",
       "C:\\ZO_DUV\nDATA\nC:\\DATA\\\nPLANS\nC:\\PLANS\\\nTOOLS\nC:\\TOOLS\\\n",
       {"Right"},
       "WORK",
       {"C:\\ZO_DUV", "DATA", "C:\\DATA\\", "WORK", "C:\\DATA\\", "PLANS", "C:\\PLANS\\", "TOOLS",
        "C:\\TOOLS\\"},
       {"DATA", "WORK", "PLANS", "TOOLS", ""}},
      // The bare drive becomes its root, written with two backslashes.
      {"after the last, at a root",
       "C:\\ZO_DUV\nROOT\nC:\\\nDATA\nC:\\DATA\\\n",
       {"Right", "Down"},
       "最上位",
       {"C:\\ZO_DUV", "ROOT", "C:\\", "DATA", "C:\\DATA\\", "最上位", "C:\\\\"},
       {"ROOT", "DATA", "最上位", "", ""}},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.what);
    small_drive d(c.cfg);
    scenario s = d.run();
    for (const char* m : c.moves) s.then(keys(m));
    run_result r = run_ziz(
        s.then("asked", keys("Ins")).then("added", typed(c.name) + keys("Enter")).then(keys("q")));
    ASSERT_EQ(r.crash, "");
    size_t n = c.moves.size();
    ASSERT_EQ(r.waits.size(), n + 3);
    const screen_shot& input = r.screen("asked");
    EXPECT_SHOWS(input, cells_at(26, 11, 20), "【セレクタ名の入力】");
    EXPECT_ATTR(input, cell_at(34, 12), 0x1E);
    EXPECT_TRUE(input.cursor_visible);
    const screen_shot& after = r.screen("added");
    EXPECT_EQ(selectors(after), c.pane);
    for (int row = 3; row <= 5; row++) EXPECT_ATTR_BITS(after, cell_at(1, row), 0x80, 0) << row;
    EXPECT_FALSE(after.cursor_visible);
    EXPECT_EQ(d.root.read("ZIZ/ZIZ.CFG"), dos_lines(c.file));
  }
}

// The name's 20 bytes are typed inside the window, so that closing it
// restores every cell they covered.
TEST(SelectorEdit, ALongNameStaysInsideTheWindow) {
  small_drive d(one_selector);
  run_result r = run_ziz(d.run()
                             .then("selectors", keys("Right"))
                             .then(keys("Ins"))
                             .then("typed", typed("ABCDEFGHIJKLMNOPQRSTUVWX"))
                             .then("added", keys("Enter"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 5u);
  EXPECT_SHOWS(r.screen("typed"), cells_at(34, 12, 21), "ABCDEFGHIJKLMNOPQRST│");
  EXPECT_SHOWS(r.screen("added"), cells_at(12, 12, 68), text_at(r.screen("selectors"), 12, 12, 68));
  EXPECT_EQ(d.root.read("ZIZ/ZIZ.CFG"),
            dos_lines({"C:\\ZO_DUV", "DATA", "C:\\DATA\\", "ABCDEFGHIJKLMNOPQRST", "C:\\DATA\\"}));
}

TEST(SelectorEdit, InsDoesNothingInAFullTableOrWithAnEmptyName) {
  std::string full = "C:\\ZO_DUV\n";
  for (int i = 1; i <= 49; i++) {
    full += "S";
    full += std::to_string(i) + "\nC:\\DATA\\\n";
  }
  struct row {
    std::string cfg;
    std::vector<uint16_t> typing;
  };
  for (const row& c : {row{full, {}}, row{one_selector, keys("Enter")}}) {
    small_drive d(c.cfg);
    std::string before = d.root.read("ZIZ/ZIZ.CFG");
    run_result r = run_ziz(d.run()
                               .then("selectors", keys("Right"))
                               .then("Ins", keys("Ins") + c.typing)
                               .then(keys("q")));
    ASSERT_EQ(r.crash, "");
    ASSERT_EQ(r.waits.size(), 3u);
    EXPECT_SAME_SCREEN(r.screen("Ins"), r.screen("selectors"));
    EXPECT_EQ(d.root.read("ZIZ/ZIZ.CFG"), before);
  }
}

}  // namespace

namespace {

// A control byte typed into a name or a pattern is not taken: a Ctrl+Z in
// ZIZ.CFG would end the file for its next reading, and the selectors after
// it with it.
TEST(SelectorEdit, ControlBytesTypedIntoNamesAreNotTaken) {
  small_drive d("C:\\ZO_DUV\nDATA\nC:\\DATA\\\nWORK\nC:\\WORK\\\n");
  write_drawing(d.root, "DATA/PLAN.RUD", "p", "");
  run_result r = run_ziz(
      d.run()
          .then(keys("Right"))
          .then(keys("Ins") + typed("N") + keys("Ctrl+Z Tab") + typed("M") + keys("Enter"))
          .then(keys("K") + typed("A") + keys("Ctrl+Z Tab") + typed("B") + keys("Enter"))
          .then("listed", keys("X") + typed("P") + keys("Ctrl+Z") + typed("L*") + keys("Enter"))
          .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 5u);
  EXPECT_EQ(d.root.read("ZIZ/ZIZ.CFG"), dos_lines({"C:\\ZO_DUV", "DATA", "C:\\DATA\\", "NM",
                                                   "C:\\DATA\\", "WORK", "C:\\WORK\\"}));
  EXPECT_TRUE(std::filesystem::is_directory(d.root.path + "/DATA/AB"));
  const screen_shot& listed = r.screen("listed");
  EXPECT_NE(row_text(listed, 1).find("PL*.rud"), std::string::npos) << screen_text(listed, {1});
  EXPECT_SHOWS(listed, cells_at(41, 3, 8), "PLAN    ");
}

}  // namespace
