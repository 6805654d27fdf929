// X, B, Z and Ctrl+Z: the search pattern, the rud/bak mode and the file list
// built anew, and what each shows when nothing matches.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/fixtures.h"

namespace {

const char* const cfg_text =
    "C:\\ZO_DUV\n"
    "DATA\n"
    "C:\\DATA\\\n"
    "AB\n"
    "C:\\WORK\\AB\n"
    "ONLYRUD\n"
    "C:\\ONLYRUD\\\n"
    "ONLYBAK\n"
    "C:\\ONLYBAK\\\n"
    "GONE\n"
    "C:\\NOWHERE\\\n";

struct filter_drive : small_drive {
  filter_drive() : small_drive(cfg_text) {
    for (const char* n : {"PLAN.RUD", "PLAN.BAK", "ALPHA.RUD", "ABC.RUD", "LONGNAME.RUD"})
      write_drawing(root, std::string("DATA/") + n, n, "");
    for (const char* n : {"AB1.RUD", "AB2.BAK", "W.RUD"})
      write_drawing(root, std::string("WORK/") + n, n, "");
    write_drawing(root, "ONLYRUD/R.RUD", "r", "");
    write_drawing(root, "ONLYBAK/K.BAK", "k", "");
  }
};

std::string trimmed(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The names in the file pane, sorted: the directory's order is the host's.
std::vector<std::string> files(const screen_shot& s) {
  std::vector<std::string> out;
  for (int row = 3; row <= 22; row++) {
    std::string t = trimmed(text_at(s, 41, row, 8));
    if (t.empty()) break;
    out.push_back(t);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The header's pattern field, columns 64 to 77.
std::string pattern(const screen_shot& s) {
  std::string t = text_at(s, 64, 1, 14);
  return t.substr(t.find_first_not_of(' ') == std::string::npos ? t.size()
                                                                : t.find_first_not_of(' '));
}

std::vector<uint16_t> line(const std::string& text) {
  std::vector<uint16_t> k = typed(text);
  k.push_back(keys("Enter")[0]);
  return k;
}

TEST(Filter, XListsTheTypedNameWithTheModesExtension) {
  struct {
    const char* before;  // a key before X, or ""
    const char* text;
    const char* pattern;
    std::vector<std::string> files;
  } cases[] = {
      {"", "PLAN", "PLAN.rud", {"PLAN"}},
      {"B", "PLAN", "PLAN.bak", {"PLAN"}},
      {"", "A*", "A*.rud", {"ABC", "ALPHA"}},
      // Eight bytes are taken, the ninth is not.
      {"", "LONGNAMEX", "LONGNAME.rud", {"LONGNAME"}},
  };
  for (const auto& c : cases) {
    filter_drive d;
    scenario sc = d.run();
    if (c.before[0]) sc.then(keys(c.before));
    sc.then("asked", keys("X")).then("listed", line(c.text)).then(keys("q"));
    run_result r = run_ziz(sc);
    ASSERT_EQ(r.crash, "") << c.text;
    const screen_shot& ask = r.screen("asked");
    const screen_shot& s = r.screen("listed");
    EXPECT_SHOWS(ask, cells_at(28, 11, 24), "【検索ファイル名の入力】");
    EXPECT_ATTR(ask, cell_at(36, 12), 0x1E);
    EXPECT_TRUE(ask.cursor_visible);
    EXPECT_EQ(ask.cursor_col, 36);
    EXPECT_EQ(pattern(s), c.pattern);
    EXPECT_EQ(files(s), c.files) << c.text;
    EXPECT_ATTR(s, cell_at(41, 3), 0x9B);
    EXPECT_FALSE(s.cursor_visible);
  }
}

TEST(Filter, XWithNothingOrAPathTypedChangesNothing) {
  // A name that leads elsewhere would list files that the launch and the
  // other commands then look for here.
  for (const char* text : {"", "..\\P*", "C:PLAN"}) {
    filter_drive d;
    d.root.write("P1.RUD", "x");
    run_result r = run_ziz(d.run().then(keys("X")).then("typed", line(text)).then(keys("q")));
    ASSERT_EQ(r.waits.size(), 3u) << text;
    EXPECT_SAME_SCREEN(r.screen("typed"), r.screen("start")) << text;
    EXPECT_FALSE(r.screen("typed").cursor_visible) << text;
  }
}

TEST(Filter, BSwitchesTheExtensionAndZReturnsToTheBase) {
  struct {
    int selector;  // Down presses from selector 1; 0 keeps the start
    const char* keys_;
    const char* pattern;
    std::vector<std::string> files;
  } cases[] = {
      {0, "B", "*.bak", {"PLAN"}},
      {0, "B B", "*.rud", {"ABC", "ALPHA", "LONGNAME", "PLAN"}},
      {0, "B Z", "*.rud", {"ABC", "ALPHA", "LONGNAME", "PLAN"}},
      {0, "B Ctrl+Z", "*.rud", {"ABC", "ALPHA", "LONGNAME", "PLAN"}},
      {1, "B", "AB*.bak", {"AB2"}},
  };
  for (const auto& c : cases) {
    filter_drive d;
    scenario sc = d.run();
    if (c.selector) {
      sc.then(keys("Right"));
      for (int i = 0; i < c.selector; i++) sc.then(keys("Down"));
      sc.then(keys("Enter"));
    }
    std::vector<uint16_t> each = keys(c.keys_);
    for (size_t k = 0; k < each.size(); k++)
      sc.then(k + 1 == each.size() ? "switched" : "", {each[k]});
    run_result r = run_ziz(sc.then(keys("q")));
    ASSERT_EQ(r.crash, "") << c.keys_;
    const screen_shot& s = r.screen("switched");
    EXPECT_EQ(pattern(s), c.pattern) << c.keys_;
    EXPECT_EQ(files(s), c.files) << c.keys_;
    // The cursor is on the first file, wherever it was.
    EXPECT_ATTR(s, cell_at(41, 3), 0x9B) << c.keys_;
    EXPECT_ATTR_BITS(s, cell_at(1, 3), 0x80, 0) << c.keys_;
  }
}

TEST(Filter, NothingFoundShowsDifferentlyForBXAndZ) {
  struct {
    int selector;
    std::vector<std::vector<uint16_t>> then;
    const char* first_row;
    const char* pattern;
    uint8_t selector_attr;  // the selector row: still the cursor, or left
  } cases[] = {
      // B: the message, no pattern, the cursor where it was.
      {2, {keys("B")}, "該当ファイルなし", "", 0x9B},
      // X: the same, but the cursor has gone to the file pane.
      {0, {keys("X"), line("NONE")}, "該当ファイルなし", "", 0x1B},
      // Z: a blank pane, the pattern, the cursor in the file pane.
      {3, {keys("Z")}, "", "*.rud", 0x1B},
  };
  for (const auto& c : cases) {
    filter_drive d;
    scenario sc = d.run();
    sc.then(keys("Right"));
    if (c.selector) {
      for (int i = 0; i < c.selector; i++) sc.then(keys("Down"));
      sc.then(keys("Enter"));
    }
    for (size_t k = 0; k < c.then.size(); k++)
      sc.then(k + 1 == c.then.size() ? "nothing found" : "", c.then[k]);
    run_result r = run_ziz(sc.then(keys("q")));
    ASSERT_EQ(r.crash, "") << c.pattern;
    const screen_shot& s = r.screen("nothing found");
    int row = 2 + 1 + c.selector;
    EXPECT_SHOWS(s, cells_at(41, 3, 20), c.first_row) << c.selector;
    EXPECT_SHOWS(s, cells_at(41, 4, 20), "") << c.selector;
    EXPECT_EQ(pattern(s), c.pattern) << c.selector;
    EXPECT_ATTR(s, cell_at(1, row), c.selector_attr) << c.selector;
  }
}

TEST(Filter, AfterAFailedDirectoryChangeOnlyZOrCtrlZBringXAndBBack) {
  for (const char* back : {"Z", "Ctrl+Z"}) {
    filter_drive d;
    scenario sc = d.run();
    sc.then(keys("Right")).then(keys("Down Down Down Down")).then("failed", keys("Enter"));
    sc.then("after X", keys("X")).then("after B", keys("B")).then("back", keys(back));
    sc.then("asked", keys("X")).then("listed", line("PLAN"));
    run_result r = run_ziz(sc.then(keys("q")));
    ASSERT_EQ(r.crash, "") << back;
    ASSERT_EQ(r.waits.size(), 9u) << back;
    const screen_shot& failed = r.screen("failed");
    EXPECT_SHOWS(failed, cells_at(41, 3, 20), "ディレクトリ選択失敗");
    // X and B do nothing at all.
    EXPECT_SAME_SCREEN(r.screen("after X"), failed) << back;
    EXPECT_SAME_SCREEN(r.screen("after B"), failed) << back;
    // Z lists the directory still current, and X asks again.
    EXPECT_EQ(files(r.screen("back")),
              (std::vector<std::string>{"ABC", "ALPHA", "LONGNAME", "PLAN"}))
        << back;
    EXPECT_SHOWS(r.screen("asked"), cells_at(28, 11, 24), "【検索ファイル名の入力】") << back;
    EXPECT_EQ(files(r.screen("listed")), (std::vector<std::string>{"PLAN"})) << back;
  }
}

TEST(Filter, ZKeepsABasePatternFromTheBatchSelectionAndCtrlZDropsIt) {
  filter_drive d;
  d.root.write("ZIZ/ROZERE.DAT", "#0% 標準\necho zero\n#1%DXF DXF\necho one\n##\n");
  write_drawing(d.root, "DATA/X.DXF", "", "");
  run_result r = run_ziz(d.run()
                             .then(keys("Ctrl+M"))
                             .then("DXF", keys("1"))
                             .then(keys("B"))
                             .then("Z", keys("Z"))
                             .then("Ctrl+Z", keys("Ctrl+Z"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 6u);
  EXPECT_EQ(files(r.screen("DXF")), (std::vector<std::string>{"X"}));
  EXPECT_EQ(pattern(r.screen("Z")), pattern(r.screen("DXF")));
  EXPECT_EQ(files(r.screen("Z")), (std::vector<std::string>{"X"}));
  EXPECT_EQ(pattern(r.screen("Ctrl+Z")), "*.rud");
  EXPECT_EQ(files(r.screen("Ctrl+Z")),
            (std::vector<std::string>{"ABC", "ALPHA", "LONGNAME", "PLAN"}));
}

}  // namespace
