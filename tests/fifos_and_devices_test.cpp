// FIFOs and devices where the program looks for its files: a FIFO with no
// writer would block an open for good, a link to /dev/zero would feed an
// endless read.  Each is taken as a file that cannot be read, and the
// program goes on.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/fixtures.h"

namespace {

namespace fs = std::filesystem;

// More drawings than the file pane shows, so that some comments are read
// only when F asks for them.
struct special_drive : small_drive {
  special_drive() : small_drive(one_selector) {
    root.write("ZIZ/ROZERE.DAT", "#0% std\nrun %zivedo%\n##\n");
    for (int i = 10; i < 35; i++)
      write_drawing(root, "DATA/P" + std::to_string(i) + ".RUD", "c", "");
    root.write("DATA/OLD.BAK", "backup", true);
  }
  std::string host(const std::string& rel) const { return root.path + "/" + rel; }
  void fifo(const std::string& rel) const {
    fs::remove(host(rel));
    ASSERT_EQ(mkfifo(host(rel).c_str(), 0666), 0) << rel;
  }
  void zero(const std::string& rel) const {
    fs::remove(host(rel));
    ASSERT_EQ(symlink("/dev/zero", host(rel).c_str()), 0) << rel;
  }
  bool has(const std::string& rel) const { return fs::exists(fs::symlink_status(host(rel))); }
};

TEST(SpecialFiles, FifosAndDevicesAreUnreadableAndNothingWaitsForThem) {
  struct special_case {
    const char* what;
    std::function<void(const special_drive&)> before;  // before the start
    std::vector<std::string> bursts;                   // each names the screen it leaves
    std::function<void(const special_drive&, const run_result&)> check;
    std::function<void(const special_drive&)> meanwhile;  // while a screen is up
    const char* meanwhile_at = "start";
  };
  auto failed_start = [](const special_drive&, const run_result& r) {
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(screen_has(r.last, "ziz.cfgの読み込みに失敗しました。"));
  };
  // The launch is refused and the template named.
  auto no_launch = [](const special_drive& d, const run_result& r) {
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(shows_failure(r.screen("Enter"), "次のファイルを読めないため起動できません。",
                              "C:\\ZIZ\\rozere.dat", "（普通のファイルではありません）"));
    EXPECT_FALSE(d.has("ZIZ/vaduzu.bat"));
  };
  auto no_index = [](const special_drive&, const run_result& r) {
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(screen_has(r.screen("start"), "zo_duvで作って"));  // as for a missing index
  };
  const special_case cases[] = {
      {"ZIZ.CFG a FIFO",
       [](const special_drive& d) { d.fifo("ZIZ/ZIZ.CFG"); },
       {},
       failed_start,
       nullptr},
      {"ZIZ.CFG a link to /dev/zero",
       [](const special_drive& d) { d.zero("ZIZ/ZIZ.CFG"); },
       {},
       failed_start,
       nullptr},
      {"the index a FIFO",
       [](const special_drive& d) { d.fifo("ZO_DUV/ZE_RADA0.000"); },
       {"q"},
       no_index,
       nullptr},
      {"the index a link to /dev/zero",
       [](const special_drive& d) { d.zero("ZO_DUV/ZE_RADA0.000"); },
       {"q"},
       no_index,
       nullptr},
      {"ROZERE.DAT a FIFO",
       [](const special_drive& d) { d.fifo("ZIZ/ROZERE.DAT"); },
       {"Enter", "Space", "q"},
       no_launch,
       nullptr},
      {"ROZERE.DAT a link to /dev/zero",
       [](const special_drive& d) { d.zero("ZIZ/ROZERE.DAT"); },
       {"Enter", "Space", "q"},
       no_launch,
       nullptr},
      {"drawings become FIFOs after the scan; F reads the comments not yet shown",
       [](const special_drive&) {},
       {"F", "x Enter", "q"},
       [](const special_drive&, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_TRUE(screen_has(r.screen("x Enter"), "該当ファイルなし"));
       },
       [](const special_drive& d) {
         for (int i = 10; i < 35; i++) d.fifo("DATA/P" + std::to_string(i) + ".RUD");
       }},
      {"a backup becomes a FIFO after the scan: its copy for the launch fails",
       [](const special_drive&) {},
       {"B", "Enter", "Space", "q"},
       [](const special_drive& d, const run_result& r) {
         EXPECT_EQ(r.status, 0);
         EXPECT_TRUE(shows_failure(r.screen("Enter"), "次のファイルを読めないため起動できません。",
                                   "C:\\DATA\\OLD.BAK", "（普通のファイルではありません）"));
         EXPECT_FALSE(d.has("ZIZ/tmp.rud"));
         EXPECT_FALSE(d.has("ZIZ/vaduzu.bat"));
       },
       [](const special_drive& d) { d.fifo("DATA/OLD.BAK"); },
       "B"},
  };
  for (const special_case& c : cases) {
    SCOPED_TRACE(c.what);
    special_drive d;
    c.before(d);
    scenario s = d.run();
    for (const std::string& b : c.bursts) s.then(b, keys(b));
    s.time_limit = 30;
    if (c.meanwhile) {
      auto act = c.meanwhile;
      const special_drive* dp = &d;
      s.meanwhile(c.meanwhile_at, [act, dp] { act(*dp); });
    }
    run_result r = run_ziz(s);
    ASSERT_EQ(r.crash, "");
    ASSERT_FALSE(r.script_ended) << "the program was still waiting for keys";
    c.check(d, r);
  }
}

}  // namespace
