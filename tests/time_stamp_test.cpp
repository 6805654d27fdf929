// D sets a drawing's date and time to the present; K makes a subdirectory.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "tests/fixtures.h"

namespace {

time_t mtime_of(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return -1;
  return st.st_mtime;
}

// The host file and the record both get the present moment, its seconds
// made even; the drawing's contents stay as they were.
TEST(TimeStamp, DStoresThePresentInTheFileAndTheRecord) {
  small_drive d(one_selector);
  std::string path = write_drawing(d.root, "DATA/OLD.RUD", "old", "", "1995-03-01 10:00:00");
  std::string before = d.root.read("DATA/OLD.RUD");
  time_t t0 = time(nullptr);
  run_result r = run_ziz(d.run()
                             .then("stamped", keys("D"))
                             .then("window", keys("P"))
                             .then(keys("Escape"))
                             .then(keys("q")));
  time_t t1 = time(nullptr);
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.waits.size(), 4u);
  time_t m = mtime_of(path);
  EXPECT_GE(m, t0 - 2);
  EXPECT_LE(m, t1);
  struct tm tm {};
  localtime_r(&m, &tm);
  EXPECT_EQ(tm.tm_sec % 2, 0);
  // The screen is not redrawn; the record's new time shows in the window.
  EXPECT_SAME_SCREEN(r.screen("stamped"), r.screen("start"));
  char date[32], when[32];
  snprintf(date, sizeof date, "%d/%d/%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  snprintf(when, sizeof when, "%d:%d:%d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  EXPECT_SHOWS(r.screen("window"), cells_at(40, 12, (int)strlen(date)), date);
  EXPECT_SHOWS(r.screen("window"), cells_at(40, 13, (int)strlen(when)), when);
  EXPECT_EQ(d.root.read("DATA/OLD.RUD"), before);
  EXPECT_EQ(r.out, "");
}

// K creates the typed name under the current data directory and changes
// nothing on the screen.  A drive alone and a root with its backslash both
// put it straight under the root; the name typed in CP932 arrives as the
// host's name.
TEST(TimeStamp, KCreatesASubdirectory) {
  struct row {
    const char* what;
    const char* selector_path;
    std::vector<uint16_t> typing;
    const char* made;  // host path under the drive, "" for nothing made
  };
  const row cases[] = {
      {"drive alone", "C:\\", typed("NEWDIR"), "NEWDIR"},
      {"root with its backslash", "C:\\\\", typed("TOP"), "TOP"},
      {"subdirectory", "C:\\DATA\\", typed("新規"), "DATA/新規"},
      {"a control byte is no byte of a name", "C:\\DATA\\", keys("Tab") + typed("X"), "DATA/X"},
      {"empty", "C:\\DATA\\", {}, ""},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.what);
    small_drive d(std::string("C:\\ZO_DUV\nSEL\n") + c.selector_path + "\n");
    run_result r = run_ziz(
        d.run().then("asked", keys("K")).then("made", c.typing + keys("Enter")).then(keys("q")));
    ASSERT_EQ(r.crash, "");
    ASSERT_EQ(r.waits.size(), 3u);
    const screen_shot& asked = r.screen("asked");
    EXPECT_SHOWS(asked, cells_at(27, 11, 26), "【作成ｻﾌﾞﾃﾞｨﾚｸﾄﾘ名の入力】");
    EXPECT_ATTR(asked, cell_at(35, 12), 0x1E);
    EXPECT_EQ(asked.cursor_col, 35);
    EXPECT_SAME_SCREEN(r.screen("made"), r.screen("start"));
    int entries = 0;
    for (const std::string& dir : {std::string(""), std::string("DATA")})
      for (auto& e : std::filesystem::directory_iterator(d.root.path + "/" + dir))
        entries += e.is_directory();
    // ZIZ, ZO_DUV, DATA and WORK are there from the start.
    EXPECT_EQ(entries, *c.made ? 5 : 4);
    if (*c.made) {
      EXPECT_TRUE(std::filesystem::is_directory(d.root.path + "/" + c.made));
    }
  }
}

// K's refusals, each with its reason: a name taken, a name DOS cannot have
// (in a folder that is there), a folder on the way that is not.
TEST(TimeStamp, KRefusesWithItsReason) {
  const struct {
    const char* typed;
    const char* path;
    const char* reason;
  } cases[] = {
      {"WORK", "C:\\WORK", "（同じ名前がすでにあります）"},
      {"A*B", "C:\\A*B", "（使えない名前です）"},
      {"TOOLONGNA", "C:\\TOOLONGNA", "（使えない名前です）"},
      {"NONE\\X", "C:\\NONE\\X", "（見つかりません）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    small_drive d("C:\\ZO_DUV\nROOT\nC:\\\n");
    run_result r = run_ziz(d.run()
                               .then(keys("K"))
                               .then("refused", typed(c.typed) + keys("Enter"))
                               .then("closed", keys("Space"))
                               .then(keys("q")));
    ASSERT_EQ(r.crash, "");
    ASSERT_EQ(r.waits.size(), 4u);
    const screen_shot& s = r.screen("refused");
    EXPECT_TRUE(shows_failure(s, "ｻﾌﾞﾃﾞｨﾚｸﾄﾘ作成に失敗しました。", c.path, c.reason))
        << screen_text(s);
    EXPECT_SHOWS(s, cells_at(25, 11, 30), "ｻﾌﾞﾃﾞｨﾚｸﾄﾘ作成に失敗しました。");
    EXPECT_ATTR(s, cell_at(25, 11), 0x71);
    EXPECT_ATTR(s, cell_at(24, 11), 0x79);
    EXPECT_SAME_SCREEN(r.screen("closed"), r.screen("start"));
  }
}

}  // namespace
