// The readers and writers of the index file, the drawing header and the
// configuration file, on real files.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "files/config_file.h"
#include "files/drawing_comments.h"
#include "files/index_file.h"
#include "files/start_directory.h"
#include "platform/dos/drives.h"
#include "tests/fixtures.h"

namespace {

// Drive C: over a fresh folder, current at its root.
struct drive_fixture : ::testing::Test {
  // Tests write files through `d` by host path, such as IDX/ZE_RADA0.000, and hand the code under
  // test the DOS path of the same file, C:\IDX\ZE_RADA0.000.
  temp_dir d;
  void SetUp() override {
    char err[256];
    drives_reset();
    // A fatal failure here makes gtest skip the test body, so no test runs without its drive.
    ASSERT_EQ(drive_map('C', d.path.c_str(), err, sizeof err), 0) << err;
    ASSERT_EQ(drive_start(d.path.c_str(), err, sizeof err), 0) << err;
    // The configuration calls take no path: they look for ZIZ.CFG in this directory, which is why
    // the tests write it at the root of `d`.
    set_start_directory("C:\\");
  }
  void TearDown() override { drives_reset(); }
};

using IndexFile = drive_fixture;
using DrawingHeader = drive_fixture;
using ConfigFile = drive_fixture;

// Files the program may write to on a full disk: a write past `bytes` fails
// (SIGXFSZ ignored) until the object goes.
struct file_size_limit {
  struct rlimit saved;
  void (*old_handler)(int);
  explicit file_size_limit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default the signal would end the whole test process; ignored, it leaves the write to fail
    // with an error that the code under test can handle.
    old_handler = signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit goes down. The hard limit stays, because an ordinary process could not
    // raise it again in the destructor.
    struct rlimit lim = {bytes, saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~file_size_limit() {
    // The limit is lifted before the signal gets its old handler back, so no write can meet the
    // low limit with the default action in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
  }
};

// The names in a host folder, hidden ones too: a rewrite leaves nothing.
std::set<std::string> names_in(const std::string& dir) {
  // A directory iterator gives names in no fixed order; the set makes the comparison independent
  // of it.
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

TEST_F(IndexFile, ReadsEntriesWholeAndSkipsEmptyLines) {
  std::string long_entry = "C:\\" + std::string(200, 'L');
  d.write("IDX/ZE_RADA0.000",
          "C:\\DATA\\ONE\r\n\r\nC:\\DATA\\TWO\r\n" + long_entry + "\r\nC:\\DATA\\LAST", true);
  int n = read_index("C:\\IDX", CAD_PROGRAMS_INDEX);
  ASSERT_EQ(n, 4);
  EXPECT_STREQ(index_entry(1), "C:\\DATA\\ONE");
  EXPECT_STREQ(index_entry(2), "C:\\DATA\\TWO");
  EXPECT_EQ(std::string(index_entry(3)), long_entry);
  EXPECT_STREQ(index_entry(4), "C:\\DATA\\LAST");  // no line end: nothing dropped
  EXPECT_STREQ(index_file_path(), "C:\\IDX\\ZE_RADA0.000");

  // Written back unchanged: the file stays as it is, byte for byte.
  std::string before = d.read("IDX/ZE_RADA0.000");
  save_index();
  EXPECT_EQ(d.read("IDX/ZE_RADA0.000"), before);

  // Every entry taken out: only the line that was no entry stays.
  char taken[INDEX_LINE_SIZE];
  // Entries behind a taken one move up, so taking number 1 n times empties the list; `i` only
  // counts.
  for (int i = n; i >= 1; i--) take_index_entry(1, taken, sizeof taken);
  save_index();
  // The four entries go with their line ends, and the blank second line is what remains.
  EXPECT_EQ(d.read("IDX/ZE_RADA0.000"), "\r\n");
  EXPECT_EQ(names_in(d.path + "/IDX"), std::set<std::string>{"ZE_RADA0.000"});
}

TEST_F(IndexFile, EditsGoInByTextAndEveryOtherByteStays) {
  // LF-only lines, a blank line and a line no entry holds stay as they are.
  std::string over = "C:\\" + std::string(300, 'X');
  d.write("IDX/ZE_RADA0.000", "C:\\A\nC:\\B\r\n\r\n" + over + "\r\nC:\\C\r\nC:\\B\r\n", true);
  int n = read_index("C:\\IDX", CAD_PROGRAMS_INDEX);
  ASSERT_EQ(n, 4);  // A, B, C, B: the long line is no entry
  char taken[INDEX_LINE_SIZE];
  // The list goes from A, B, C, B to A, C, B here, then to A, C, B, B and at last to NEW, A, C, B,
  // B.
  take_index_entry(2, taken, sizeof taken);  // the first B
  put_index_entry(3, taken);                 // put back behind C
  put_index_entry(1, "C:\\NEW");             // at the start
  save_index();
  // The blank line and the overlong one keep their place between A and C. A keeps its bare LF,
  // while the inserted lines end in CR LF.
  EXPECT_EQ(d.read("IDX/ZE_RADA0.000"),
            "C:\\NEW\r\nC:\\A\n\r\n" + over + "\r\nC:\\C\r\nC:\\B\r\nC:\\B\r\n");
}

TEST_F(IndexFile, AMissingFileIsNamedSoThatAWriteCreatesIt) {
  d.mkdir("NEW");
  // The return value is 0 entries, yet the path is remembered, so the save below knows which file
  // to make.
  EXPECT_EQ(read_index("C:\\NEW", CAD_PROGRAMS_INDEX), 0);
  put_index_entry(1, "C:\\A\\B");
  save_index();
  EXPECT_EQ(d.read("NEW/ZE_RADA0.000"), "C:\\A\\B\r\n");
}

TEST_F(IndexFile, WhichIndexIsInUseGoesWithTheList) {
  d.write("IDX/ZE_RADA0.000", "C:\\A\r\n", true);
  // Both kinds of index are read from the same file name, so the path cannot tell which is in use;
  // that has to be kept beside the list.
  read_index("C:\\IDX", DIRECTORY_INDEX);
  reread_index();  // the same index, read again
  EXPECT_EQ(index_in_use(), DIRECTORY_INDEX);
  read_index("C:\\IDX", CAD_PROGRAMS_INDEX);  // the same file, as the CAD program's
  EXPECT_EQ(index_in_use(), CAD_PROGRAMS_INDEX);
  // This takes the path of the file itself, where read_index takes its folder, and it turns the
  // use back to the directory index although the CAD program's was the last one read.
  start_new_index("C:\\NEW\\ZE_RADA0.000");
  EXPECT_EQ(index_in_use(), DIRECTORY_INDEX);
  EXPECT_STREQ(index_file_path(), "C:\\NEW\\ZE_RADA0.000");
}

TEST_F(IndexFile, AFileLargerThanTheListKeepsWhatTheListCannotHold) {
  std::string big;
  for (int i = 1; i <= INDEX_MAX + 5; i++) big += "C:\\D\\F" + std::to_string(i) + "\r\n";
  d.write("IDX/ZE_RADA0.000", big, true);
  EXPECT_EQ(read_index("C:\\IDX", CAD_PROGRAMS_INDEX), INDEX_MAX);
  save_index();
  EXPECT_EQ(d.read("IDX/ZE_RADA0.000"), big);

  // An edit of the list is saved, and the entries past it stay.
  char taken[INDEX_LINE_SIZE];
  // The list now has a free place, but the five entries it never held must still be carried over
  // from the file. The expected text is the old one less its first 9 bytes, the line of F1.
  take_index_entry(1, taken, sizeof taken);
  save_index();
  EXPECT_EQ(d.read("IDX/ZE_RADA0.000"), big.substr(strlen("C:\\D\\F1\r\n")));
}

TEST_F(IndexFile, AFailedWriteLeavesTheOldFileWhole) {
  d.write("IDX/ZE_RADA0.000", "C:\\OLD\\ONE\r\n", true);
  ASSERT_EQ(read_index("C:\\IDX", CAD_PROGRAMS_INDEX), 1);
  put_index_entry(1, ("C:\\NEW\\ONE" + std::string(40, 'N')).c_str());
  {
    // The new contents would take 64 bytes, 52 for the new line and 12 for the old, so the write
    // fails at 16. The inner block lifts the limit before the checks.
    file_size_limit full(16);
    save_index();
  }
  EXPECT_EQ(d.read("IDX/ZE_RADA0.000"), "C:\\OLD\\ONE\r\n");
  EXPECT_EQ(names_in(d.path + "/IDX"), std::set<std::string>{"ZE_RADA0.000"});
}

std::string comment_line_of(const std::string& path) {
  char c[COMMENT_LINE_LEN + 1];
  read_comment_line(path.c_str(), c);
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value. The length is checked before the conversion, as it is counted in CP932 bytes.
  EXPECT_EQ(strlen(c), (size_t)COMMENT_LINE_LEN);
  return to_utf8(c);
}

std::string pad(const std::string& utf8) {
  // The width counts CP932 bytes: 平面図 takes 6 of them but 9 in UTF-8. A text longer than the line
  // would make the unsigned subtraction wrap.
  return utf8 + std::string(COMMENT_LINE_LEN - to_cp932(utf8).size(), ' ');
}

TEST_F(DrawingHeader, TwoCommentsJoinedAndPadded) {
  // The comments begin after 40 bytes of header. Comment 1 takes up to 32 bytes, stopping after a
  // line feed, and comment 2 up to 31 from there on. With 40 x and 40 y that gives 32 x, a slash,
  // 8 x and 23 y, which fills the 64 columns.
  std::string head(40, 'h');
  struct {
    const char* name;
    // The case with NUL bytes gives its length, 21, because a plain literal would be cut at the
    // first NUL. There the NUL ends the text shown, but comment 2 still starts behind the line
    // feed.
    std::string bytes;
    std::string comment_line;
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
      {"CR LF as the last of comment 1 is one byte", head + std::string(31, 'A') + "\r\nB\r\n",
       pad(std::string(31, 'A') + "\n/B\n")},
      {"a lone CR stays, Ctrl+Z ends the file", head + "A\rB\r\nC\x1a" + "D\r\n", pad("A\rB\n/C")},
      {"Ctrl+Z in comment 1: comment 2 empty too", head + "AB\x1a" + "C\r\nD\r\n", pad("AB/")},
  };
  for (const auto& c : cases) {
    std::string p = d.write("DRAW.RUD", c.bytes, true);
    EXPECT_EQ(comment_line_of("C:\\DRAW.RUD"), c.comment_line) << c.name;
  }
}

TEST_F(DrawingHeader, AReadOnlyDrawingShowsItsComments) {
  std::string p = write_drawing(d, "RO.RUD", "読取専用", "図面");
  // Without write permission, a reader that asked for more than read access would be refused,
  // unless the tests run as root.
  chmod(p.c_str(), 0444);
  EXPECT_EQ(comment_line_of("C:\\RO.RUD"), pad("読取専用\n/図面\n"));
  // A missing drawing gives the same line as one with two empty comments.
  EXPECT_EQ(comment_line_of("C:\\GONE.RUD"), pad("/"));
}

TEST_F(ConfigFile, SelectorsPairNamesAndPathsWhateverTheLineLengths) {
  std::string long_name = std::string(100, 'N');
  d.write("ZIZ.CFG",
          "C:\\ZO_DUV\r\n" + long_name + "\r\nC:\\DATA\\\r\n\r\nC:\\WORK\\\r\nLAST\r\nC:\\X", true);
  // The first line is the CAD directory and each two lines after it are a name and a path.
  ASSERT_EQ(read_config(), 3);
  EXPECT_STREQ(cad_directory(), "C:\\ZO_DUV");
  EXPECT_EQ(std::string(selector_name(1)), long_name);
  EXPECT_STREQ(selector_path(1), "C:\\DATA\\");
  // A blank line counts here, as an empty name; skipping it as the index reader does would shift
  // all later pairs.
  EXPECT_STREQ(selector_name(2), "");
  EXPECT_STREQ(selector_path(2), "C:\\WORK\\");
  EXPECT_STREQ(selector_name(3), "LAST");
  EXPECT_STREQ(selector_path(3), "C:\\X");  // no line end: its last character stays
}

TEST_F(ConfigFile, CountsOnlyCompleteSelectorsAndAtMostTheTable) {
  // A file of 1 + 2k lines holds k selectors. A name without its path adds none, so four lines
  // still give 1.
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
    EXPECT_EQ(read_config(), c.selectors) << c.text;
  }
  std::string many = "C:\\Z\r\n";
  for (int i = 1; i <= 60; i++) {
    many += "S";
    many += std::to_string(i) + "\r\nC:\\S\\\r\n";
  }
  d.write("ZIZ.CFG", many, true);
  EXPECT_EQ(read_config(), SELECTOR_MAX);
  // Selector i is named S followed by i, so this also fixes the table's size at 49; the other 11
  // are left out.
  EXPECT_STREQ(selector_name(SELECTOR_MAX), "S49");
}

TEST_F(ConfigFile, RewriteDeletesAndInsertsCopyingEveryOtherLineByteForByte) {
  // Line 4's name is longer than any buffer; line 5 ends in a bare LF.
  std::string odd_name = std::string(300, 'W');
  std::string cfg = "C:\\ZO_DUV\r\nONE\r\nC:\\ONE\\\r\n" + odd_name + "\r\nC:\\TWO\\\n" +
                    "THREE\r\nC:\\THREE\\\r\n";
  d.write("ZIZ.CFG", cfg, true);

  // The selector is given by its place together with its name and path, and both of its lines go.
  ASSERT_EQ(delete_selector_from_config(1, "ONE", "C:\\ONE\\"), 0);
  EXPECT_EQ(d.read("ZIZ.CFG"),
            "C:\\ZO_DUV\r\n" + odd_name + "\r\nC:\\TWO\\\nTHREE\r\nC:\\THREE\\\r\n");

  // The table holds the long name's first 255 bytes.
  ASSERT_EQ(insert_selector_into_config(1, std::string(255, 'W').c_str(), "C:\\TWO\\", "WORK",
                                        "C:\\WORK"),
            0);
  // The 255 bytes are enough to find the selector, but its line is copied from the file with all
  // 300. The new path gains a closing backslash, C:\WORK becoming C:\WORK\.
  EXPECT_EQ(d.read("ZIZ.CFG"), "C:\\ZO_DUV\r\n" + odd_name +
                                   "\r\nC:\\TWO\\\nWORK\r\nC:\\WORK\\\r\nTHREE\r\nC:\\THREE\\\r\n");

  // After the last selector, also when the last line has no line end; a
  // root directory gives two backslashes.
  d.write("ZIZ.CFG", "C:\\ZO_DUV\r\nONE\r\nC:\\ONE\\", true);
  ASSERT_EQ(insert_selector_into_config(1, "ONE", "C:\\ONE\\", "ROOT", "D:\\"), 0);
  // The old last line is given its missing CR LF first, or ROOT would run on from C:\ONE\.
  EXPECT_EQ(d.read("ZIZ.CFG"), "C:\\ZO_DUV\r\nONE\r\nC:\\ONE\\\r\nROOT\r\nD:\\\\\r\n");
  ASSERT_EQ(read_config(), 2);
  EXPECT_STREQ(selector_path(2), "D:\\\\");
  EXPECT_EQ(names_in(d.path), std::set<std::string>{"ZIZ.CFG"});
}

TEST_F(ConfigFile, RewriteFindsTheSelectorByItsLines) {
  // The selectors are A, B, A, C at places 1 to 4, with the two A alike in name and path.
  const std::string cfg =
      "C:\\Z\r\nA\r\nC:\\A\\\r\nB\r\nC:\\B\\\r\nA\r\nC:\\A\\\r\nC\r\nC:\\C\\\r\n";
  struct {
    const char* what;
    bool insert;
    // The place is tried first and counts only if name and path match there; otherwise the first
    // match in the file is taken. C asked for at 2 meets B and is found at 4.
    int k;
    const char* name;
    const char* path;
    // 0 means the file was rewritten and 1 that the selector to delete was not found; an insert
    // without a match still gives 0, as it appends.
    int result;
    std::string after;
  } cases[] = {
      {"moved down by another's insert: the one of those lines goes", false, 2, "C", "C:\\C\\", 0,
       "C:\\Z\r\nA\r\nC:\\A\\\r\nB\r\nC:\\B\\\r\nA\r\nC:\\A\\\r\n"},
      {"of two alike, the one at its place", false, 3, "A", "C:\\A\\", 0,
       "C:\\Z\r\nA\r\nC:\\A\\\r\nB\r\nC:\\B\\\r\nC\r\nC:\\C\\\r\n"},
      {"not at its place: the first alike", false, 2, "A", "C:\\A\\", 0,
       "C:\\Z\r\nB\r\nC:\\B\\\r\nA\r\nC:\\A\\\r\nC\r\nC:\\C\\\r\n"},
      {"a name with another path is another selector", false, 1, "A", "C:\\X\\", 1, cfg},
      {"deleted by another launcher: nothing changes", false, 4, "D", "C:\\D\\", 1, cfg},
      {"insert behind the one shown, wherever it is now", true, 1, "B", "C:\\B\\", 0,
       "C:\\Z\r\nA\r\nC:\\A\\\r\nB\r\nC:\\B\\\r\nN\r\nC:\\N\\\r\nA\r\nC:\\A\\\r\nC\r\nC:\\C\\\r\n"},
      {"insert behind one that is gone: at the end", true, 4, "D", "C:\\D\\", 0,
       cfg + "N\r\nC:\\N\\\r\n"},
  };
  for (const auto& c : cases) {
    d.write("ZIZ.CFG", cfg, true);
    int r = c.insert ? insert_selector_into_config(c.k, c.name, c.path, "N", "C:\\N")
                     : delete_selector_from_config(c.k, c.name, c.path);
    EXPECT_EQ(r, c.result) << c.what;
    EXPECT_EQ(d.read("ZIZ.CFG"), c.after) << c.what;
  }
}

TEST_F(ConfigFile, AFailedRewriteLeavesTheOldFile) {
  std::string cfg = "C:\\ZO_DUV\r\nONE\r\nC:\\ONE\\\r\n";
  d.write("ZIZ.CFG", cfg, true);
  {
    // The old file has 25 bytes, so even a plain copy of it would pass this limit.
    file_size_limit full(8);
    EXPECT_EQ(insert_selector_into_config(1, "ONE", "C:\\ONE\\", "X", "C:\\X"), -1);
  }
  EXPECT_EQ(d.read("ZIZ.CFG"), cfg);
  EXPECT_EQ(names_in(d.path), std::set<std::string>{"ZIZ.CFG"});
  set_start_directory("C:\\GONE");
  // With no file to read the result is -1, distinct from the 1 for a selector that is not in the
  // file.
  EXPECT_EQ(delete_selector_from_config(1, "ONE", "C:\\ONE\\"), -1);
}

}  // namespace
