// The readers and writers of the index file, the drawing header and the
// configuration file, on real files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "files/config.h"
#include "files/drawing.h"
#include "files/index_file.h"
#include "panes/pane.h"
#include "platform/drives.h"
#include "tests/fixtures.h"

namespace {

// Drive C: over a fresh folder, current at its root.
struct drive_fixture : ::testing::Test {
  temp_dir d;
  void SetUp() override {
    char err[256];
    drives_reset();
    ASSERT_EQ(drive_map('C', d.path.c_str(), err, sizeof err), 0) << err;
    ASSERT_EQ(drive_start(d.path.c_str(), err, sizeof err), 0) << err;
    dir_index_flag = 0;
  }
  void TearDown() override { drives_reset(); }
};

using IndexFile = drive_fixture;
using DrawingHeader = drive_fixture;
using ConfigFile = drive_fixture;

TEST_F(IndexFile, ReadsEntriesWholeAndSkipsEmptyLines) {
  std::string long_entry = "C:\\" + std::string(200, 'L');
  d.write("IDX/ZE_RADA0.000", "C:\\DATA\\ONE\r\n\r\nC:\\DATA\\TWO\r\n" + long_entry +
                                  "\r\nC:\\DATA\\LAST", true);
  int n = read_index_file("C:\\IDX");
  ASSERT_EQ(n, 4);
  EXPECT_STREQ(index_path[1], "C:\\DATA\\ONE");
  EXPECT_STREQ(index_path[2], "C:\\DATA\\TWO");
  EXPECT_EQ(std::string(index_path[3]), long_entry);
  EXPECT_STREQ(index_path[4], "C:\\DATA\\LAST");  // no line end: nothing dropped
  EXPECT_STREQ(index_file_name, "C:\\IDX\\ZE_RADA0.000");

  // Written back: exactly the entries, each with CR LF.
  g_f_max[2] = n;
  save_index_file();
  EXPECT_EQ(d.read("IDX/ZE_RADA0.000"),
            "C:\\DATA\\ONE\r\nC:\\DATA\\TWO\r\n" + long_entry + "\r\nC:\\DATA\\LAST\r\n");
  EXPECT_EQ(d.read("IDX/ZE_RADA0.$$$"), "");

  g_f_max[2] = 0;
  save_index_file();
  EXPECT_EQ(d.read("IDX/ZE_RADA0.000"), "");
}

TEST_F(IndexFile, AMissingFileIsNamedSoThatAWriteCreatesIt) {
  d.mkdir("NEW");
  EXPECT_EQ(read_index_file("C:\\NEW"), 0);
  strcpy(index_path[1], "C:\\A\\B");
  g_f_max[2] = 1;
  save_index_file();
  EXPECT_EQ(d.read("NEW/ZE_RADA0.000"), "C:\\A\\B\r\n");
}

TEST_F(IndexFile, AFileLargerThanTheListIsNeverWrittenBackShortened) {
  std::string big;
  for (int i = 1; i <= INDEX_MAX + 5; i++) big += "C:\\D\\F" + std::to_string(i) + "\r\n";
  d.write("IDX/ZE_RADA0.000", big, true);
  EXPECT_EQ(read_index_file("C:\\IDX"), INDEX_MAX);
  g_f_max[2] = INDEX_MAX;
  save_index_file();
  EXPECT_EQ(d.read("IDX/ZE_RADA0.000"), big);
}

TEST_F(IndexFile, AFailedWriteLeavesTheOldFileWhole) {
  if (geteuid() == 0) {
    // root writes into read-only folders; fill the name of the temporary
    // file with a folder instead, so that it cannot be created.
    d.mkdir("IDX/ZE_RADA0.$$$");
  }
  d.write("IDX/ZE_RADA0.000", "C:\\OLD\\ONE\r\n", true);
  ASSERT_EQ(read_index_file("C:\\IDX"), 1);
  if (geteuid() != 0) chmod((d.path + "/IDX").c_str(), 0555);
  strcpy(index_path[1], "C:\\NEW\\ONE");
  g_f_max[2] = 1;
  save_index_file();
  chmod((d.path + "/IDX").c_str(), 0755);
  EXPECT_EQ(d.read("IDX/ZE_RADA0.000"), "C:\\OLD\\ONE\r\n");
}

std::string coment_of(const std::string& path) {
  char c[COMENT_LEN + 1];
  read_coment(path.c_str(), c);
  EXPECT_EQ(strlen(c), (size_t)COMENT_LEN);
  return to_utf8(c);
}

std::string pad(const std::string& utf8) {
  return utf8 + std::string(COMENT_LEN - to_cp932(utf8).size(), ' ');
}

TEST_F(DrawingHeader, TwoCommentsJoinedAndPadded) {
  std::string head(40, 'h');
  struct {
    const char* name;
    std::string bytes;
    std::string coment;
  } cases[] = {
      {"a short drawing", "RUD1", pad("/")},
      {"CR LF lines", head + to_cp932("平面図") + "\r\n" + to_cp932("1階") + "\r\nrest",
       pad("平面図\n/1階\n")},
      {"comment 1 without a line feed", head + std::string(32, 'A') + "BBBB\r\n",
       pad(std::string(32, 'A') + "/BBBB\n")},
      {"NUL bytes end the texts", head + std::string("PLAN\0\0\0\r\nFLOOR 2\0xx\r\n", 21),
       pad("PLAN/FLOOR 2")},
      {"both at their limits", head + std::string(40, 'x') + std::string(40, 'y'),
       std::string(32, 'x') + "/" + std::string(8, 'x') + std::string(23, 'y')},
  };
  for (const auto& c : cases) {
    std::string p = d.write("DRAW.RUD", c.bytes, true);
    EXPECT_EQ(coment_of("C:\\DRAW.RUD"), c.coment) << c.name;
  }
}

TEST_F(DrawingHeader, AReadOnlyDrawingShowsItsComments) {
  std::string p = write_drawing(d, "RO.RUD", "読取専用", "図面");
  chmod(p.c_str(), 0444);
  EXPECT_EQ(coment_of("C:\\RO.RUD"), pad("読取専用\n/図面\n"));
  EXPECT_EQ(coment_of("C:\\GONE.RUD"), pad("/"));
}

TEST_F(ConfigFile, SelectorsPairNamesAndPathsWhateverTheLineLengths) {
  std::string long_name = std::string(100, 'N');
  d.write("ZIZ.CFG", "C:\\ZO_DUV\r\n" + long_name + "\r\nC:\\DATA\\\r\n\r\nC:\\WORK\\\r\nLAST\r\nC:\\X",
          true);
  char dir[50] = "C:\\";
  ASSERT_EQ(read_kzfcfg(dir), 3);
  EXPECT_STREQ(zo_duv_path, "C:\\ZO_DUV");
  EXPECT_EQ(std::string(select_dir[1]), long_name);
  EXPECT_STREQ(select_dir[2], "C:\\DATA\\");
  EXPECT_STREQ(select_dir[3], "");
  EXPECT_STREQ(select_dir[4], "C:\\WORK\\");
  EXPECT_STREQ(select_dir[5], "LAST");
  EXPECT_STREQ(select_dir[6], "C:\\X");  // no line end: its last character stays
}

TEST_F(ConfigFile, CountsOnlyCompleteSelectorsAndAtMostTheTable) {
  struct {
    std::string text;
    int selectors;
  } cases[] = {
      {"", 0},
      {"C:\\Z\r\n", 0},
      {"C:\\Z\r\nA\r\n", 0},
      {"C:\\Z\r\nA\r\nC:\\A\\\r\n", 1},
      {"C:\\Z\r\nA\r\nC:\\A\\\r\nB\r\n", 1},
      {"C:\\Z\r\nA\r\nC:\\A\\\r\nB\r\nC:\\B\\\r\n", 2},
  };
  for (const auto& c : cases) {
    d.write("ZIZ.CFG", c.text, true);
    char dir[50] = "C:\\";
    EXPECT_EQ(read_kzfcfg(dir), c.selectors) << c.text;
  }
  std::string many = "C:\\Z\r\n";
  for (int i = 1; i <= 60; i++) {
    many += "S";
    many += std::to_string(i) + "\r\nC:\\S\\\r\n";
  }
  d.write("ZIZ.CFG", many, true);
  char dir[50] = "C:\\";
  EXPECT_EQ(read_kzfcfg(dir), SELECT_MAX);
  EXPECT_STREQ(select_dir[2 * SELECT_MAX - 1], "S49");
}

TEST_F(ConfigFile, RewriteDeletesAndInsertsCopyingEveryOtherLineByteForByte) {
  // Line 2's name is longer than any buffer; line 5 ends in a bare LF.
  std::string odd_name = std::string(300, 'W');
  std::string cfg = "C:\\ZO_DUV\r\nONE\r\nC:\\ONE\\\r\n" + odd_name + "\r\nC:\\TWO\\\n" +
                    "THREE\r\nC:\\THREE\\\r\n";
  d.write("ZIZ.CFG", cfg, true);

  ASSERT_EQ(cfg_delete_selector("C:\\", 1), 0);
  EXPECT_EQ(d.read("ZIZ.CFG"),
            "C:\\ZO_DUV\r\n" + odd_name + "\r\nC:\\TWO\\\nTHREE\r\nC:\\THREE\\\r\n");

  ASSERT_EQ(cfg_insert_selector("C:\\", 1, "WORK", "C:\\WORK"), 0);
  EXPECT_EQ(d.read("ZIZ.CFG"), "C:\\ZO_DUV\r\n" + odd_name +
                                   "\r\nC:\\TWO\\\nWORK\r\nC:\\WORK\\\r\nTHREE\r\nC:\\THREE\\\r\n");

  // After the last selector, also when the last line has no line end; a
  // root directory gives two backslashes.
  d.write("ZIZ.CFG", "C:\\ZO_DUV\r\nONE\r\nC:\\ONE\\", true);
  ASSERT_EQ(cfg_insert_selector("C:\\", 1, "ROOT", "D:\\"), 0);
  EXPECT_EQ(d.read("ZIZ.CFG"), "C:\\ZO_DUV\r\nONE\r\nC:\\ONE\\\r\nROOT\r\nD:\\\\\r\n");
  char dir[50] = "C:\\";
  ASSERT_EQ(read_kzfcfg(dir), 2);
  EXPECT_STREQ(select_dir[4], "D:\\\\");
  EXPECT_EQ(d.read("ZIZ.$$$"), "");
}

TEST_F(ConfigFile, AFailedRewriteLeavesTheOldFile) {
  std::string cfg = "C:\\ZO_DUV\r\nONE\r\nC:\\ONE\\\r\n";
  d.write("ZIZ.CFG", cfg, true);
  d.mkdir("ZIZ.$$$");  // the temporary file cannot be created
  EXPECT_EQ(cfg_insert_selector("C:\\", 1, "X", "C:\\X"), -1);
  EXPECT_EQ(d.read("ZIZ.CFG"), cfg);
  EXPECT_EQ(cfg_delete_selector("C:\\GONE", 1), -1);
}

}  // namespace
