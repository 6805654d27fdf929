// The input windows of the commands: Escape cancels each of them, as it closes
// every other window, whatever was typed so far.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/fixtures.h"

namespace {

TEST(InputWindow, EscapeCancelsEveryInput) {
  struct input_case {
    const char* what;
    std::vector<std::string> before;  // bursts that lead to the command
    const char* key;
    const char* title;  // of the input window
  };
  const input_case cases[] = {
      {"the selector name of Ins", {"Left", "Left"}, "Ins", "【セレクタ名の入力】"},
      {"the directory name of K", {}, "K", "【作成ｻﾌﾞﾃﾞｨﾚｸﾄﾘ名の入力】"},
      {"the pattern of X", {}, "X", "【検索ファイル名の入力】"},
      {"the text of F", {}, "F", "【検索キーワードの入力】"},
  };
  for (const input_case& c : cases) {
    SCOPED_TRACE(c.what);
    small_drive d(one_selector);
    write_drawing(d.root, "DATA/PLAN.RUD", "平面", "");
    write_drawing(d.root, "DATA/NEW.RUD", "新", "");
    std::string cfg = d.root.read("ZIZ/ZIZ.CFG");
    scenario s = d.run();
    for (const std::string& b : c.before) s.then(keys(b));
    s.then("before", keys("Down"));
    s.then("asked", keys(c.key) + typed("NEW"));
    run_result r = run_ziz(s.then("cancelled", keys("Escape")).then(keys("q")));
    ASSERT_EQ(r.crash, "");
    EXPECT_FALSE(r.script_ended);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(screen_has(r.screen("asked"), c.title)) << screen_text(r.screen("asked"));
    EXPECT_SAME_SCREEN(r.screen("cancelled"), r.screen("before"));
    EXPECT_EQ(d.root.read("ZIZ/ZIZ.CFG"), cfg);
    EXPECT_FALSE(std::filesystem::exists(d.root.path + "/DATA/NEW"));
  }
}

}  // namespace
