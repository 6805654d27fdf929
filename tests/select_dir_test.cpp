// Enter on a selector and Enter on a tree entry: the current directory, the
// header row, the file list and the tree read anew.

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
    "CADDATA\n"
    "D:\\CAD\\DATA\\\n"
    "CAD\n"
    "D:\\CAD\\\n"
    "ROOT\n"
    "D:\\\n"
    "GONE\n"
    "D:\\NOWHERE\\\n"
    "EMPTY\n"
    "E:\\\n";

// D: holds ROOTP.RUD and CAD\DATA with two drawings and OLD below it; E: is
// empty.
struct two_drives : small_drive {
  temp_dir d, e;
  two_drives() : small_drive(cfg_text) {
    write_drawing(d, "ROOTP.RUD", "root", "");
    write_drawing(d, "CAD/DATA/P1.RUD", "one", "");
    write_drawing(d, "CAD/DATA/P2.RUD", "two", "");
    d.mkdir("CAD/DATA/OLD");
  }
  scenario run() const {
    scenario s = small_drive::run();
    s.drives.push_back("D=" + d.path);
    s.drives.push_back("E=" + e.path);
    return s;
  }
};

std::string trimmed(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The header's directory and selector fields.
const cells header_dir = cells_at(28, 1, 36);
const cells header_selector = cells_at(1, 1, 19);

std::vector<std::string> tree_rows(const screen_shot& s) {
  std::vector<std::string> out;
  for (int row = 3; row <= 22; row++) {
    std::string t = trimmed(text_at(s, 13, row, 27));
    if (t.empty()) break;
    out.push_back(t);
  }
  return out;
}

// Down pressed n times, in one burst.
std::vector<uint16_t> downs(int n) {
  std::vector<uint16_t> k;
  for (int i = 0; i < n; i++) k.push_back(keys("Down")[0]);
  return k;
}

TEST(SelectDir, ASelectorShowsItsDirectoryFromTheFirstRecord) {
  two_drives t;
  for (int i = 1; i <= 25; i++)
    write_drawing(t.root, "DATA/D" + std::to_string(100 + i) + ".RUD", "", "");
  run_result r = run_ziz(t.run()
                             .then(keys("PgDn"))   // the file pane scrolled
                             .then(keys("Right"))  // selector 1
                             .then(keys("Down"))   // CADDATA
                             .then("chosen", keys("Enter"))
                             .then("files", keys("Left"))  // into the file pane, row 2
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 6u);
  const screen_shot& s = r.screen("chosen");
  EXPECT_SHOWS(s, header_selector, "ｾﾚｸﾀ :CADDATA");
  EXPECT_SHOWS(s, header_dir, "D:\\CAD\\DATA");
  EXPECT_SHOWS(s, cells_at(73, 1, 5), "*.rud");
  std::vector<std::string> files = {trimmed(text_at(s, 41, 3, 8)), trimmed(text_at(s, 41, 4, 8))};
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"P1", "P2"}));
  EXPECT_ATTR(s, cell_at(41, 3), 0x1B);
  EXPECT_ATTR(s, cell_at(41, 4), 0x1B);
  EXPECT_SHOWS(s, cells_at(41, 5, 8), std::string(8, ' '));
  // The cursor stays on the selector.
  EXPECT_ATTR(s, cell_at(1, 4), 0x9B);
  const screen_shot& files_pane = r.screen("files");
  EXPECT_ATTR(files_pane, cell_at(41, 4), 0x9B);
  EXPECT_SHOWS(files_pane, cells_at(41, 4, 38), text_at(s, 41, 4, 38));
  EXPECT_ATTR(files_pane, cell_at(41, 3), 0x1B);
}

TEST(SelectDir, TheRootOfADriveAndADirectoryThatIsNotThere) {
  struct {
    int down;
    const char* header;
    const char* first_row;
    uint8_t attr;
  } cases[] = {
      {3, "D:", "ROOTP    root /", 0x1B},
      {4, "D:\\NOWHERE", "ディレクトリ選択失敗", 0x1C},
  };
  for (const auto& c : cases) {
    two_drives t;
    run_result r = run_ziz(t.run()
                               .then(keys("Right"))
                               .then(downs(c.down))
                               .then("chosen", keys("Enter"))
                               .then(keys("q")));
    ASSERT_EQ(r.crash, "");
    ASSERT_EQ(r.waits.size(), 4u);
    const screen_shot& s = r.screen("chosen");
    EXPECT_SHOWS(s, header_dir, c.header);
    EXPECT_SHOWS(s, cells_at(41, 3, 20), c.first_row) << c.header;
    EXPECT_ATTR(s, cell_at(41, 3), c.attr) << c.header;
    EXPECT_SHOWS(s, cells_at(41, 4, 20), std::string(20, ' ')) << c.header;
  }
}

TEST(SelectDir, EnterInTheTreeGoesThereAndReadsTheTreeAround) {
  struct {
    int selector;           // Down presses from selector 1
    std::string tree_keys;  // after T
    std::string header;
    std::string first_file;
    std::vector<std::string> tree;
    int cursor_row;
  } cases[] = {
      // The parent entry climbs one level.
      {1,
       "Up",
       "D:\\CAD",
       "該当ファイルなし",
       {"＜親ディレクトリ＞", "  CAD", "    DATA", "      OLD"},
       4},
      // An entry without drawings: the message, and the tree around it.
      {1, "Down", "D:\\CAD\\DATA\\OLD", "該当ファイルなし", {"＜親ディレクトリ＞", "  OLD"}, 4},
      // In the narrowed tree the parent entry still stands for the
      // directory above the tree's own.
      {2, "T Up", "D:\\", "ROOTP    root /", {"D:\\", "    CAD", "      DATA", "        OLD"}, 4},
      // A root without subdirectories: its one entry leads to itself.
      {5, "", "E:\\", "該当ファイルなし", {"E:\\"}, 3},
  };
  for (const auto& c : cases) {
    two_drives t;
    scenario sc = t.run();
    sc.then(keys("Right")).then(downs(c.selector)).then(keys("Enter")).then(keys("T"));
    std::vector<uint16_t> moves = keys(c.tree_keys);
    for (uint16_t k : moves) sc.then({k});
    run_result r = run_ziz(sc.then("entered", keys("Enter")).then(keys("q")));
    ASSERT_EQ(r.crash, "") << c.header;
    ASSERT_EQ(r.waits.size(), 6u + moves.size()) << c.header;
    const screen_shot& s = r.screen("entered");
    EXPECT_SHOWS(s, header_selector, "ｾﾚｸﾀ :") << c.header;
    EXPECT_SHOWS(s, header_dir, c.header);
    EXPECT_SHOWS(s, cells_at(41, 3, 20), c.first_file) << c.header;
    EXPECT_EQ(tree_rows(s), c.tree) << c.header;
    EXPECT_ATTR(s, cell_at(13, c.cursor_row), 0x9A) << c.header;
  }
}

TEST(SelectDir, ASelectorChosenInTheTreeDisplayBringsItsTree) {
  two_drives t;
  run_result r = run_ziz(t.run()
                             .then("tree", keys("T"))  // the tree of C:\DATA
                             .then(keys("Left"))       // selector 2, CADDATA
                             .then("chosen", keys("Enter"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 4u);
  const screen_shot& s = r.screen("chosen");
  EXPECT_EQ(tree_rows(r.screen("tree")),
            (std::vector<std::string>{"＜親ディレクトリ＞", "  DATA"}));
  EXPECT_EQ(tree_rows(s), (std::vector<std::string>{"＜親ディレクトリ＞", "  DATA", "    OLD"}));
  EXPECT_ATTR(s, cell_at(13, 4), 0x9C);  // DATA holds drawings
  EXPECT_ATTR(s, cell_at(1, 4), 0x1B);
  EXPECT_SHOWS(s, header_dir, "D:\\CAD\\DATA");
  EXPECT_EQ(t.d.read("dd.dd"),
            dos_lines({"no:1 name:＜親ディレクトリ＞", "no:2 name:D:\\CAD\\DATA\\",
                       "no:3 name:D:\\CAD\\DATA\\OLD\\"}));
}

}  // namespace
