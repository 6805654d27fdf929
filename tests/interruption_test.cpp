// A console that closes (SIGTERM, SIGHUP, a terminal that goes away) while
// any window is open: every read is Escape, an input ends empty, so the
// command loop ends as Escape ends it and writes the changed index file.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/fixtures.h"

namespace {

TEST(Interruption, ClosingConsoleEndsEveryWindowAndWritesTheIndex) {
  struct open_case {
    const char* what;
    std::vector<std::string> bursts;  // after Left Del in the index pane
  };
  const open_case cases[] = {
      {"the panes", {}},
      {"the pattern input (X), half typed", {"X", "A B"}},
      {"the comment search (F)", {"F", "p"}},
      {"the new directory (K)", {"K", "N E W"}},
      {"the selector name (Ins)", {"Right", "Ins", "N"}},
      {"the question (Del on a selector)", {"Right", "Down Del"}},
      {"the batch selection (Ctrl+M)", {"Ctrl+M"}},
      {"the application menu (M)", {"M", "Down"}},
      {"the help, second page", {"End", "PgDn"}},
      {"the information window (P)", {"Right", "P"}},
  };
  for (const open_case& c : cases) {
    SCOPED_TRACE(c.what);
    small_drive d("C:\\ZO_DUV\nDATA\nC:\\DATA\\\nWORK\nC:\\WORK\\\n");
    d.root.write("ZO_DUV/ZE_RADA0.000", "C:\\DATA\\A\nC:\\DATA\\B\n");
    d.root.write("ZIZ/ROZERE.DAT", "#0% std\nrun\n#1! app\nx\n##\n");
    write_drawing(d.root, "DATA/PLAN.RUD", "plan", "");
    scenario s = d.run();
    s.then(keys("Left")).then(keys("Del"));
    for (const std::string& b : c.bursts) s.then(keys(b));
    s.close_at_end = true;
    run_result r = run_ziz(s);
    ASSERT_EQ(r.crash, "");
    EXPECT_FALSE(r.script_ended) << "still waiting for keys";
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), dos_lines({"C:\\DATA\\B"}));
    // Nothing that a window was about to do is done.
    EXPECT_FALSE(std::filesystem::exists(d.root.path + "/DATA/NEW"));
    EXPECT_FALSE(std::filesystem::exists(d.start + "/vaduzu.bat"));
    EXPECT_EQ(d.root.read("ZIZ/ZIZ.CFG"),
              dos_lines({"C:\\ZO_DUV", "DATA", "C:\\DATA\\", "WORK", "C:\\WORK\\"}));
  }
}

}  // namespace
