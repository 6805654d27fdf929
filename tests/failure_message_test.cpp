// A change that could not be saved is said: in a window while the screen is
// up, on standard error once the program is ending.  The panes then show
// the files as they are.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "tests/fixtures.h"

namespace {

namespace fs = std::filesystem;

const char* const cfg_text =
    "C:\\ZO_DUV\n"
    "DATA\n"
    "C:\\DATA\\\n"
    "WORK\n"
    "C:\\WORK\\\n";

const char* const saved = "次のファイルを保存できませんでした。";

// Another program holds the lock on `path` until the holder is destroyed.
struct lock_holder {
  pid_t pid = -1;
  explicit lock_holder(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid = fork();
    if (pid == 0) {
      int fd = open(path.c_str(), O_RDWR);
      struct flock fl = {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      if (fd < 0 || fcntl(fd, F_OFD_SETLK, &fl) != 0) _exit(1);
      if (write(ready[1], "x", 1) != 1) _exit(1);
      alarm(30);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char c;
    if (read(ready[0], &c, 1) != 1) pid = -1;
    close(ready[0]);
  }
  ~lock_holder() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

// A foreign lock that is not let go: after the wait, Del says who is in the
// way, and the file and the pane stay as they are.
TEST(FailureMessage, ALockHeldByAnotherLauncherIsSaid) {
  small_drive d(cfg_text);
  std::string before = d.root.read("ZIZ/ZIZ.CFG");
  lock_holder other(d.start + "/ZIZ.CFG");
  ASSERT_GT(other.pid, 0);
  auto started = std::chrono::steady_clock::now();
  run_result r = run_ziz(d.run()
                             .then(keys("Left"))
                             .then(keys("Left"))
                             .then("on it", keys("Down"))
                             .then(keys("Del"))
                             .then("told", keys("Enter"))
                             .then("closed", keys("Space"))
                             .then(keys("q")));
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(r.crash, "");
  EXPECT_TRUE(
      shows_failure(r.screen("told"), saved, "C:\\ZIZ\\ZIZ.CFG", "（他のランチャーが使用中です）"));
  EXPECT_SAME_SCREEN(r.screen("closed"), r.screen("on it"));
  EXPECT_EQ(d.root.read("ZIZ/ZIZ.CFG"), before);
  EXPECT_GE(seconds, 3.0) << "the lock is waited for first";
  EXPECT_LT(seconds, 10.0);
}

// The index that E was told to save cannot be: said, and E goes on to the
// other index.  At the end of the loop, and when the console closes, the
// same failure is an English line on standard error.
TEST(FailureMessage, AnIndexThatCannotBeSavedIsSaidAtEAndAtTheEnd) {
  struct end_case {
    const char* what;
    std::vector<std::string> bursts;  // after Left Del, which changes the index
    bool close_at_end;
    const char* screen;  // where the window shows, "" for none
    const char* err;
  };
  const std::string line =
      "ziz: could not save C:\\ZO_DUV\\ZE_RADA0.000: locked by another launcher\n";
  const end_case cases[] = {
      {"E, answered yes", {"E", "Enter", "Space", "q"}, false, "Enter", ""},
      {"the end of the loop", {"q"}, false, "", line.c_str()},
      {"the console closing while E asks", {"E"}, true, "", line.c_str()},
  };
  for (const end_case& c : cases) {
    SCOPED_TRACE(c.what);
    small_drive d(cfg_text);
    d.root.write("ZO_DUV/ZE_RADA0.000", "C:\\DATA\\A\nC:\\DATA\\B\n");
    d.root.write("DATA/ZE_RADA0.000", "C:\\DATA\\X\n");
    std::string before = d.root.read("ZO_DUV/ZE_RADA0.000");
    lock_holder other(d.root.path + "/ZO_DUV/ZE_RADA0.000");
    ASSERT_GT(other.pid, 0);
    scenario s = d.run();
    s.then(keys("Left")).then(keys("Del"));
    for (const std::string& b : c.bursts) s.then(b, keys(b));
    s.close_at_end = c.close_at_end;
    run_result r = run_ziz(s);
    ASSERT_EQ(r.crash, "");
    EXPECT_FALSE(r.script_ended);
    EXPECT_EQ(r.status, 0);
    if (*c.screen) {
      EXPECT_TRUE(shows_failure(r.screen(c.screen), saved, "C:\\ZO_DUV\\ZE_RADA0.000",
                                "（他のランチャーが使用中です）"));
      // E went on to the data directory's index.
      EXPECT_SHOWS(r.screen("Space"), cells_at(13, 3, 10), "C:\\DATA\\X");
    }
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), before);
  }
}

// After a save at E that failed, and a new index declined, the pane shows
// the index as its file holds it: the change that was not saved is gone, and
// no later save brings it in unsaid.
TEST(FailureMessage, AfterAFailedSaveAtETheListIsTheFilesAgain) {
  small_drive d(cfg_text);
  d.root.write("ZO_DUV/ZE_RADA0.000", "C:\\DATA\\A\nC:\\DATA\\B\n");
  std::string before = d.root.read("ZO_DUV/ZE_RADA0.000");
  lock_holder other(d.root.path + "/ZO_DUV/ZE_RADA0.000");
  ASSERT_GT(other.pid, 0);
  run_result r = run_ziz(d.run()
                             .then(keys("Left"))
                             .then("taken", keys("Del"))
                             .then(keys("E"))
                             .then("told", keys("Enter"))
                             .then("asked", keys("Space"))
                             .then("declined", keys("Escape"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  EXPECT_SHOWS(r.screen("taken"), cells_at(13, 3, 10), "C:\\DATA\\B");
  EXPECT_TRUE(shows_failure(r.screen("told"), saved, "C:\\ZO_DUV\\ZE_RADA0.000",
                            "（他のランチャーが使用中です）"));
  EXPECT_TRUE(screen_has(r.screen("asked"), "ｲﾝﾃﾞｯｸｽを作成しますか？"));
  EXPECT_SHOWS(r.screen("declined"), cells_at(13, 3, 10), "C:\\DATA\\A");
  EXPECT_SHOWS(r.screen("declined"), cells_at(13, 4, 10), "C:\\DATA\\B");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), before);
}

}  // namespace
