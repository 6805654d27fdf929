// A drive that others share: links planted where a rewrite would write,
// files shared through links, and two launchers working on the same files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/config_file.h"
#include "files/index_file.h"
#include "files/start_directory.h"
#include "platform/dos/drives.h"
#include "platform/platform.h"
#include "platform/saves/file_lock.h"
#include "platform/saves/save_lock.h"
#include "tests/fixtures.h"

namespace {

namespace fs = std::filesystem;

const char* const cfg_text =
    "C:\\ZO_DUV\n"
    "DATA\n"
    "C:\\DATA\\\n"
    "WORK\n"
    "C:\\WORK\\\n"
    "TOOLS\n"
    "C:\\TOOLS\\\n";

struct shared_drive : small_drive {
  temp_dir outside;  // files of the user's that no mapped folder holds
  shared_drive() : small_drive(cfg_text) {
    root.mkdir("TOOLS");
    root.write("ZO_DUV/ZE_RADA0.000", "ONE\nTWO\nTHREE\nFOUR\n");
    root.write("ZIZ/ROZERE.DAT", "#0% std\nrun %zivedo%\n##\n");
    write_drawing(root, "DATA/PLAN.RUD", "plan", "");
    root.write("DATA/PLAN.BAK", "the backup", true);
  }
  // A victim outside the drive, and a link to it at `rel` on the drive.
  void plant(const std::string& rel, const std::string& victim) const {
    outside.write(victim, "victim", true);
    fs::create_symlink(outside.path + "/" + victim, root.path + "/" + rel);
  }
};

std::string names(const std::string& dir) {
  std::string all;
  for (const auto& e : fs::directory_iterator(dir)) all += e.path().filename().string() + " ";
  return all;
}

// The names every rewrite once wrote through, and the 600 first that a name
// made of the process id and a count would have been: links at all of them
// lead outside, and none is written through or stands in a save's way.
TEST(SharedDrive, LinksPlantedAtTemporaryNamesAreNeverFollowed) {
  shared_drive d;
  const char* planted[] = {"ZIZ/ZIZ.$$$", "ZO_DUV/ZE_RADA0.$$$", "ZIZ/VADUZU.$$$", "DD.$$$"};
  for (const char* p : planted) d.plant(p, fs::path(p).filename().string() + ".victim");
  scenario s = d.run();
  const shared_drive* dp = &d;
  s.meanwhile("start", [dp] {
    // The unique names this very process would try first.
    const std::string targets[][2] = {{"ZIZ", "ZIZ.CFG"},
                                      {"ZO_DUV", "ZE_RADA0.000"},
                                      {"ZIZ", "vaduzu.bat"},
                                      {"", "dd.dd"},
                                      {"ZIZ", "tmp.rud"}};
    for (const auto& t : targets)
      for (int k = 0; k < 600; k++) {
        std::string name =
            ".ziz-" + std::to_string(getpid()) + "-" + std::to_string(k) + "-" + t[1];
        std::string victim = name + ".victim";
        dp->outside.write(victim, "victim", true);
        fs::create_symlink(dp->outside.path + "/" + victim,
                           dp->root.path + "/" + t[0] + (t[0].empty() ? "" : "/") + name);
      }
  });
  // T writes the listing, Ins rewrites ZIZ.CFG, Del changes the index, which
  // the launch saves; B and Enter copy the backup and write the script.
  run_result r = run_ziz(s.then(keys("Up"))
                             .then(keys("T"))
                             .then(keys("I"))
                             .then(keys("Left Ins"))
                             .then(typed("NEW") + keys("Enter"))
                             .then(keys("Right Up Del"))
                             .then(keys("Right B"))
                             .then(keys("Enter")));
  ASSERT_EQ(r.crash, "");
  EXPECT_EQ(r.status, 1);
  for (const auto& e : fs::directory_iterator(d.outside.path))
    EXPECT_EQ(d.outside.read(e.path().filename()), "victim") << e.path();
  EXPECT_NE(d.root.read("ZIZ/ZIZ.CFG").find(dos_lines({"NEW", "C:\\DATA\\"})), std::string::npos);
  EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), dos_lines({"TWO", "THREE", "FOUR"}));
  EXPECT_EQ(d.root.read("ZIZ/tmp.rud"), "the backup");
  EXPECT_EQ(d.root.read("ZIZ/vaduzu.bat").substr(0, 11), "set zivedo=");
  EXPECT_NE(d.root.read("dd.dd"), "");
  for (const char* p : planted) EXPECT_TRUE(fs::is_symlink(d.root.path + "/" + p)) << p;
}

// A ZIZ.CFG and an index shared through links into another mapped drive
// stay shared, and keep their modes.
TEST(SharedDrive, FilesSharedThroughLinksStayShared) {
  shared_drive d;
  temp_dir share;  // drive S:, which every launcher maps
  share.write("shared.cfg", d.root.read("ZIZ/ZIZ.CFG"), true);
  share.write("shared.idx", dos_lines({"ONE", "TWO"}), true);
  chmod((share.path + "/shared.cfg").c_str(), 0600);
  chmod((share.path + "/shared.idx").c_str(), 0640);
  fs::remove(d.root.path + "/ZIZ/ZIZ.CFG");
  fs::remove(d.root.path + "/ZO_DUV/ZE_RADA0.000");
  fs::create_symlink(share.path + "/shared.cfg", d.root.path + "/ZIZ/ZIZ.CFG");
  fs::create_symlink(share.path + "/shared.idx", d.root.path + "/ZO_DUV/ZE_RADA0.000");
  scenario s = d.run();
  s.drives.push_back("S=" + share.path);
  run_result r = run_ziz(s.then(keys("Up"))
                             .then(keys("Right Ins"))
                             .then(typed("NEW") + keys("Enter"))
                             .then(keys("Right Del"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_symlink(d.root.path + "/ZIZ/ZIZ.CFG"));
  EXPECT_TRUE(fs::is_symlink(d.root.path + "/ZO_DUV/ZE_RADA0.000"));
  EXPECT_NE(share.read("shared.cfg").find(dos_lines({"NEW"})), std::string::npos);
  EXPECT_EQ(share.read("shared.idx"), dos_lines({"TWO"}));
  struct stat st;
  ASSERT_EQ(stat((share.path + "/shared.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((share.path + "/shared.idx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(names(d.root.path + "/ZIZ"), "ROZERE.DAT ZIZ.CFG ");
  for (const auto& e : fs::directory_iterator(share.path))
    EXPECT_NE(e.path().filename().string()[0], '.') << "left over: " << e.path();
}

// Links planted at every file ziz writes, each to a file of the user's
// outside every mapped folder: none of those is written.  The program's own
// files (the launch script, the backup's copy, the tree listing) take the
// links' places; the shared ones are refused and the user told why, on the
// screen and, for the index saved at the end, on standard error.
TEST(SharedDrive, LinksOutOfTheDrivesAreNeverWrittenThrough) {
  shared_drive d;
  fs::remove(d.root.path + "/ZIZ/ZIZ.CFG");
  d.outside.write("cfg", std::string(cfg_text), false);
  fs::create_symlink(d.outside.path + "/cfg", d.root.path + "/ZIZ/ZIZ.CFG");
  fs::remove(d.root.path + "/ZO_DUV/ZE_RADA0.000");
  d.outside.write("index", "ONE\nTWO\n");
  fs::create_symlink(d.outside.path + "/index", d.root.path + "/ZO_DUV/ZE_RADA0.000");
  d.plant("ZIZ/vaduzu.bat", "script");
  d.plant("ZIZ/tmp.rud", "copy");
  d.plant("dd.dd", "listing");
  // A directory reached through a link: its drawing and a new directory.
  d.outside.mkdir("away");
  write_drawing(d.outside, "away/FAR.RUD", "far", "");
  fs::create_symlink(d.outside.path + "/away", d.root.path + "/DATA/AWAY");
  std::string cfg = d.outside.read("cfg"), index = d.outside.read("index");
  std::string far = d.outside.read("away/FAR.RUD");
  auto far_time = fs::last_write_time(d.outside.path + "/away/FAR.RUD");

  scenario s = d.run();
  s.then("T", keys("T"))
      .then(keys("I"))
      .then(keys("Left Del"))
      .then("Del", keys("Enter"))
      .then(keys("Space"))
      .then(keys("Ins"))
      .then("Ins", typed("NEW") + keys("Enter"))
      .then(keys("Space"))
      .then(keys("Right Del"));
  run_result first = run_ziz(s.then(keys("Right B")).then(keys("Enter")));
  ASSERT_EQ(first.crash, "");
  EXPECT_EQ(first.status, 1);
  const char* saved = "次のファイルを保存できませんでした。";
  const char* refused = "（リンク先がドライブの外にあります）";
  EXPECT_TRUE(shows_failure(first.screen("Del"), saved, "C:\\ZIZ\\ZIZ.CFG", refused));
  EXPECT_TRUE(shows_failure(first.screen("Ins"), saved, "C:\\ZIZ\\ZIZ.CFG", refused));
  EXPECT_FALSE(screen_has(first.screen("T"), saved));
  EXPECT_EQ(first.err,
            "ziz: could not save C:\\ZO_DUV\\ZE_RADA0.000: refused link: it leads outside the "
            "mapped drives\n");
  EXPECT_EQ(d.outside.read("cfg"), cfg);
  EXPECT_EQ(d.outside.read("index"), index);
  for (const char* victim : {"script", "copy", "listing"})
    EXPECT_EQ(d.outside.read(victim), "victim") << victim;
  for (const char* own : {"ZIZ/vaduzu.bat", "ZIZ/tmp.rud", "dd.dd"})
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d.root.path + "/" + own))) << own;
  EXPECT_EQ(d.root.read("ZIZ/tmp.rud"), "the backup");

  // In a directory reached through a link: D and K are refused and said.
  fs::remove(d.root.path + "/ZIZ/ZIZ.CFG");
  d.root.write("ZIZ/ZIZ.CFG", "C:\\ZO_DUV\nAWAY\nC:\\DATA\\AWAY\\\n");
  run_result second = run_ziz(d.run()
                                  .then("D", keys("D"))
                                  .then(keys("Space"))
                                  .then(keys("K"))
                                  .then("K", typed("NEWDIR") + keys("Enter"))
                                  .then(keys("Space"))
                                  .then(keys("q")));
  ASSERT_EQ(second.crash, "");
  EXPECT_TRUE(shows_failure(second.screen("D"), "タイムスタンプ設定失敗", "C:\\DATA\\AWAY\\FAR.RUD",
                            refused));
  EXPECT_TRUE(shows_failure(second.screen("K"), "ｻﾌﾞﾃﾞｨﾚｸﾄﾘ作成に失敗しました。",
                            "C:\\DATA\\AWAY\\NEWDIR", refused));
  EXPECT_FALSE(fs::exists(d.outside.path + "/away/NEWDIR"));
  EXPECT_EQ(d.outside.read("away/FAR.RUD"), far);
  EXPECT_EQ(fs::last_write_time(d.outside.path + "/away/FAR.RUD"), far_time);
}

// A CAD directory that takes no new file, holding a writable index: the
// change is written in place.
TEST(SharedDrive, AReadOnlyDirectoryHasItsWritableIndexWrittenInPlace) {
  shared_drive d;
  open_to_all(d.root.path);
  fs::permissions(d.root.path + "/ZO_DUV", fs::perms::owner_read | fs::perms::owner_exec |
                                               fs::perms::others_read | fs::perms::others_exec |
                                               fs::perms::group_read | fs::perms::group_exec);
  scenario s = d.run();
  s.as_nobody = true;
  run_result r = run_ziz(s.then(keys("Up")).then(keys("Left Del")).then(keys("q")));
  open_to_all(d.root.path);
  ASSERT_EQ(r.crash, "");
  EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), dos_lines({"TWO", "THREE", "FOUR"}));
  EXPECT_EQ(names(d.root.path + "/ZO_DUV"), "ZE_RADA0.000 ");
}

// The mark of a write over a file in place, as anyone who may write the
// shared file can set it (setfattr -n user.ziz.rollback): one that ziz
// cannot have written, or the user's own with no journal behind it, is
// stale and goes with the next save; another user's is put to the user at
// start, naming that user and host: Enter goes on with the file (the mark
// goes with the save), any other key shows it and saves nothing of it.
TEST(SharedDrive, AMarkNeverStopsALauncherForGood) {
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  const std::string own = "uid=65534 host=" + std::string(host) + " pid=1";
  const std::string other = "uid=1001 host=elsewhere pid=77";
  const char *cfg = "ZIZ/ZIZ.CFG", *index = "ZO_DUV/ZE_RADA0.000";
  struct mark_case {
    const char* what;
    const char* file;
    std::string mark;
    const char* answer;  // the key that answers the question; "": none asked
    bool saved;
  } cases[] = {
      {"forged", cfg, "x", "", true},
      {"the user's own, no journal behind it", cfg, own, "", true},
      {"the user's own on the index", index, own, "", true},
      {"a host no launcher has", cfg, "uid=1001 host=a\x1b[2Jb pid=1", "", true},
      {"another user's, gone on with", cfg, other, "Enter", true},
      {"another user's, left alone", cfg, other, "Space", false},
      {"another user's on the index, left alone", index, other, "Space", false},
  };
  for (const mark_case& c : cases) {
    SCOPED_TRACE(c.what);
    shared_drive d;
    open_to_all(d.root.path);
    std::string marked = d.root.path + "/" + c.file;
    ASSERT_EQ(setxattr(marked.c_str(), "user.ziz.rollback", c.mark.data(), c.mark.size(), 0), 0);
    std::string before = d.root.read(c.file);
    scenario s = d.run();
    s.as_nobody = true;
    if (c.answer[0] != '\0') s.then(keys(c.answer));
    run_result r = run_ziz(s.then(keys("Up"))
                               .then(keys("Right Ins"))
                               .then("ins", typed("NEW") + keys("Enter"))
                               .then(keys("Space Right Del"))
                               .then(keys("q")));
    open_to_all(d.root.path);
    ASSERT_EQ(r.crash, "");
    EXPECT_EQ(r.status, 0);
    bool asked = screen_has(r.screen("start"), "このまま使いますか？");
    EXPECT_EQ(asked, c.answer[0] != '\0') << screen_text(r.screen("start"));
    if (asked) {
      EXPECT_TRUE(
          screen_has(r.screen("start"), "利用者 uid 1001（ホスト elsewhere）のランチャーが"))
          << screen_text(r.screen("start"));
      EXPECT_TRUE(screen_has(r.screen("start"), "書き込み中なら、ファイルは書きかけです。"));
    }
    bool cfg_saved = d.root.read(cfg).find(dos_lines({"NEW", "C:\\DATA\\"})) != std::string::npos;
    // Whatever the answer, the list shows what the file holds.
    EXPECT_TRUE(screen_has(r.screen("ins"), "TOOLS"));
    EXPECT_EQ(screen_has(r.screen("ins"), "NEW"), cfg_saved) << screen_text(r.screen("ins"));
    bool index_saved = d.root.read(index) == dos_lines({"TWO", "THREE", "FOUR"});
    EXPECT_EQ(cfg_saved, c.file != cfg || c.saved);
    EXPECT_EQ(index_saved, c.file != index || c.saved);
    if (!c.saved) {
      EXPECT_EQ(d.root.read(c.file), before);
    }
    char value[256];
    ssize_t n = getxattr(marked.c_str(), "user.ziz.rollback", value, sizeof value);
    if (c.saved) {
      EXPECT_EQ(n, -1) << "the mark is still there";
    } else {
      EXPECT_EQ(std::string(value, n > 0 ? (size_t)n : 0), c.mark);
    }
    const char* reason = "（書き込み途中かもしれないランチャーのしるしがあります）";
    EXPECT_EQ(shows_failure(r.screen("ins"), "次のファイルを保存できませんでした。",
                            "C:\\ZIZ\\ZIZ.CFG", reason),
              c.file == cfg && !c.saved);
    EXPECT_EQ(r.err, c.file == index && !c.saved
                         ? "ziz: could not save C:\\ZO_DUV\\ZE_RADA0.000: another launcher's mark "
                           "is on it: that launcher may still be writing it, and this run leaves "
                           "it as it stands\n"
                         : "");
  }
}

// A Del while ZIZ.CFG has become something that can be neither rewritten nor
// read (a folder at its name): both are said, and the list stays as it was
// last read whole.
TEST(SharedDrive, ASelectorFileThatCannotBeReadBackIsSaid) {
  shared_drive d;
  scenario s = d.run();
  const shared_drive* dp = &d;
  s.meanwhile("start", [dp] {
    fs::remove(dp->root.path + "/ZIZ/ZIZ.CFG");
    dp->root.mkdir("ZIZ/ZIZ.CFG");
  });
  run_result r = run_ziz(s.then(keys("Up"))
                             .then(keys("Left Left Down Del"))
                             .then("save", keys("Enter"))
                             .then("read", keys("Space"))
                             .then("after", keys("Space"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  EXPECT_TRUE(shows_failure(r.screen("save"), "次のファイルを保存できませんでした。",
                            "C:\\ZIZ\\ZIZ.CFG", "（普通のファイルではありません）"));
  EXPECT_TRUE(shows_failure(r.screen("read"), "次のファイルを読めませんでした。",
                            "C:\\ZIZ\\ZIZ.CFG", "（普通のファイルではありません）"))
      << screen_text(r.screen("read"));
  EXPECT_SHOWS(r.screen("after"), cells_at(1, 4, 4), "WORK");
}

// The second launcher of the test below, run by the first one's child as a
// process of its own while the first one waits for a key.
TEST(SharedDrive, DISABLED_SecondLauncher) {
  const char* root = getenv("ZIZ_SECOND_LAUNCHER_ROOT");
  if (root == nullptr) GTEST_SKIP();
  scenario s;
  s.drives = {std::string("C=") + root};
  s.start_dir = std::string(root) + "/ZIZ";
  // A selector after DATA; TWO taken from the index.
  run_result r = run_ziz(s.then(keys("Up"))
                             .then(keys("Right Ins"))
                             .then(typed("BEE") + keys("Enter"))
                             .then(keys("Right Down Del"))
                             .then(keys("q")));
  EXPECT_EQ(r.crash, "");
  EXPECT_EQ(r.status, 0);
}

TEST(SharedDrive, TwoLaunchersOnOneDriveLoseNothingOfEither) {
  shared_drive d;
  scenario s = d.run();
  std::string root = d.root.path;
  // Once the first launcher has read both files, the second does its work.
  s.meanwhile("start", [root] {
    pid_t pid = fork();
    if (pid == 0) {
      setenv("ZIZ_SECOND_LAUNCHER_ROOT", root.c_str(), 1);
      execl("/proc/self/exe", "ziz_tests", "--gtest_also_run_disabled_tests",
            "--gtest_filter=SharedDrive.DISABLED_SecondLauncher", (char*)nullptr);
      _exit(127);
    }
    int ws = 0;
    waitpid(pid, &ws, 0);
    FILE* f = fopen((root + "/second.status").c_str(), "w");
    if (f) {
      fprintf(f, "%d", WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws));
      fclose(f);
    }
  });
  // The first deletes WORK, which the second's new selector moved down a
  // line; then it adds one after the selector its cursor is on, and takes
  // ONE from the index.
  run_result r = run_ziz(s.then(keys("Up"))
                             .then(keys("Right Down Del"))
                             .then("deleted", keys("Enter"))
                             .then(keys("Ins"))
                             .then(typed("AYE") + keys("Enter"))
                             .then(keys("Right Up Del"))
                             .then(keys("q")));
  ASSERT_EQ(r.crash, "");
  EXPECT_EQ(d.root.read("second.status"), "0");
  EXPECT_EQ(d.root.read("ZIZ/ZIZ.CFG"),
            dos_lines({"C:\\ZO_DUV", "DATA", "C:\\DATA\\", "BEE", "C:\\DATA\\", "AYE", "C:\\DATA\\",
                       "TOOLS", "C:\\TOOLS\\"}));
  EXPECT_EQ(d.root.read("ZO_DUV/ZE_RADA0.000"), dos_lines({"THREE", "FOUR"}));
  // The first launcher's pane showed the file as it was after its delete.
  EXPECT_SHOWS(r.screen("deleted"), cells_at(1, 4, 3), "BEE");
}

// Two launchers making the same new index at the same moment (E in the same
// data directory): the one that loses the race waits for the other's lock,
// and the file holds what both put in.
TEST(SharedDrive, TwoLaunchersMakingOneNewFileTakeTurns) {
  for (int round = 0; round < 40; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    temp_dir d;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t pids[2];
    for (int who = 0; who < 2; who++) {
      pids[who] = fork();
      if (pids[who] == 0) {
        close(go[1]);
        char err[256];
        drives_reset();
        if (drive_map('C', d.path.c_str(), err, sizeof err) != 0) _exit(2);
        start_new_index("C:\\ZE_RADA0.000");
        put_index_entry(1, who == 0 ? "C:\\FIRST" : "C:\\SECOND");
        char c;
        if (read(go[0], &c, 1) != 0) _exit(3);  // both set off when the pipe closes
        _exit(save_index() == 0 ? 0 : 4);
      }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t pid : pids) {
      int ws = 0;
      waitpid(pid, &ws, 0);
      EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0);
    }
    std::string index = d.read("ZE_RADA0.000");
    EXPECT_NE(index.find("C:\\FIRST\r\n"), std::string::npos) << index;
    EXPECT_NE(index.find("C:\\SECOND\r\n"), std::string::npos) << index;
    EXPECT_EQ(names(d.path), "ZE_RADA0.000 ");
  }
}

// The first line of a file of /proc.
std::string proc_line(const std::string& path) {
  std::ifstream f(path);
  std::string line;
  std::getline(f, line);
  return line;
}

// A lock file's words, as a launcher of process `pid` on `host` writes them.
std::string lock_words(const std::string& host, long pid) {
  std::string stat = proc_line("/proc/" + std::to_string(pid) + "/stat");
  std::string start = "1";
  size_t p = stat.rfind(')');
  for (int field = 2; p != std::string::npos && field < 22; field++) p = stat.find(' ', p + 1);
  if (p != std::string::npos) start = stat.substr(p + 1, stat.find(' ', p + 1) - p - 1);
  char ns[64] = "";
  ssize_t n = readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
  ns[n > 0 ? n : 0] = '\0';
  return "ziz-lock\nhost=" + host + "\nboot=" + proc_line("/proc/sys/kernel/random/boot_id") +
         "\npidns=" + ns + "\npid=" + std::to_string(pid) + "\nstart=" + start +
         "\nnonce=0123456789abcdef\n";
}

// A lock file that another launcher left beside ZIZ.CFG: a live one's is
// waited for and then said; a dead one's (its process gone, or of another
// host and old) and anything planted there that is no lock file are taken
// away, and the save goes on.  Nothing else is touched.
TEST(SharedDrive, ALockFileStopsASaveOnlyWhileItsLauncherLives) {
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  pid_t alive = fork();
  if (alive == 0) {
    pause();
    _exit(0);
  }
  usleep(50 * 1000);
  const long hour = 3600;
  std::string gone_at_zero = lock_words(host, dead);
  gone_at_zero.replace(gone_at_zero.find("\nstart="), std::string::npos,
                       "\nstart=0\nnonce=0123456789abcdef\n");
  struct lock_case {
    const char* what;
    std::string words;
    long age;   // seconds since it was written (negative: ahead)
    bool link;  // a link to a file outside, in place of a lock file
    bool kept;  // the save is made
  } cases[] = {
      {"a live launcher's of this host", lock_words(host, alive), hour, false, false},
      {"another host's, a moment ago", lock_words("elsewhere", 1), 5, false, false},
      {"one of a process that is gone", lock_words(host, dead), 0, false, true},
      {"one of a process that is gone, its start 0", gone_at_zero, 0, false, true},
      {"init's with its real start, an hour old", lock_words(host, 1), hour, false, true},
      {"one naming this very process", lock_words(host, getpid()), 0, false, true},
      {"another host's, two minutes old", lock_words("elsewhere", 1), 120, false, true},
      {"no words, an hour ahead", "", -hour, false, true},
      {"a link to a file outside", "", 0, true, true},
  };
  for (const lock_case& c : cases) {
    SCOPED_TRACE(c.what);
    shared_drive d;
    std::string lock = d.root.path + "/ZIZ/.ziz-lock-ZIZ.CFG";
    if (c.link) {
      d.outside.write("victim", "victim", true);
      fs::create_symlink(d.outside.path + "/victim", lock);
    } else {
      d.root.write("ZIZ/.ziz-lock-ZIZ.CFG", c.words, true);
      struct timeval t[2];
      gettimeofday(&t[0], nullptr);
      t[0].tv_sec -= c.age;
      t[1] = t[0];
      ASSERT_EQ(utimes(lock.c_str(), t), 0);
    }
    std::string before = d.root.read("ZIZ/ZIZ.CFG");
    char err[256];
    drives_reset();
    ASSERT_EQ(drive_map('C', d.root.path.c_str(), err, sizeof err), 0) << err;
    set_start_directory("C:\\ZIZ");
    ASSERT_EQ(read_config(), 3);
    auto t0 = std::chrono::steady_clock::now();
    int r = insert_selector_into_config(1, "DATA", "C:\\DATA\\", "NEW", "C:\\NEW");
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    drives_reset();
    if (c.kept) {
      EXPECT_EQ(r, 0);
      EXPECT_NE(d.root.read("ZIZ/ZIZ.CFG").find(dos_lines({"NEW", "C:\\NEW\\"})),
                std::string::npos);
      EXPECT_FALSE(fs::exists(fs::symlink_status(lock)));
      EXPECT_LT(waited, 1.0);
    } else {
      EXPECT_EQ(r, -1);
      EXPECT_EQ(dos_extended_error(), DOS_ERR_LOCK_FILE);
      EXPECT_EQ(d.root.read("ZIZ/ZIZ.CFG"), before);
      EXPECT_EQ(d.root.read("ZIZ/.ziz-lock-ZIZ.CFG"), c.words);
      EXPECT_GT(waited, 2.5);
    }
    if (c.link) {
      EXPECT_EQ(d.outside.read("victim"), "victim");
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(d.root.path + "/ZIZ"))
      left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> want = {"ROZERE.DAT", "ZIZ.CFG"};
    if (!c.kept) want.insert(want.begin(), ".ziz-lock-ZIZ.CFG");
    EXPECT_EQ(left, want);
  }
  kill(alive, SIGKILL);
  waitpid(alive, nullptr, 0);
}

// A lock file that stands all along is said as such, so that the user can
// find it and, when no launcher is saving, remove it.
TEST(SharedDrive, ALockFileThatStaysIsNamed) {
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  shared_drive d;
  d.root.write("ZIZ/.ziz-lock-ZIZ.CFG", lock_words(host, getppid()), true);
  std::string before = d.root.read("ZIZ/ZIZ.CFG");
  run_result r = run_ziz(d.run()
                             .then(keys("Up"))
                             .then(keys("Right Ins"))
                             .then("ins", typed("NEW") + keys("Enter"))
                             .then(keys("Space q")));
  ASSERT_EQ(r.crash, "");
  EXPECT_TRUE(shows_failure(r.screen("ins"), "次のファイルを保存できませんでした。",
                            "C:\\ZIZ\\ZIZ.CFG",
                            "（他のランチャーのロックファイル .ziz-lock-ファイル名 があります）"))
      << screen_text(r.screen("ins"));
  EXPECT_EQ(d.root.read("ZIZ/ZIZ.CFG"), before);
}

// Launchers that meet the same dead lock file at once take it away one at a
// time: none of them moves aside the new lock of another (whose save would
// then be refused as unguarded), and no two hold the lock together.
TEST(SharedDrive, DeadLocksMetAtOnceNeverCostALiveOne) {
  temp_dir d;
  const int launchers = 6, rounds = 300;
  std::vector<pid_t> pids;
  for (int p = 0; p < launchers; p++) {
    pid_t pid = fork();
    if (pid == 0) {
      int dir = open(d.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      int failed = 0;
      for (int i = 0; i < rounds; i++) {
        if (i % 2 == p % 2) {
          // A dead launcher's lock: no words, an hour old.
          int fd = openat(dir, ".ziz-lock-F.TXT", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
          if (fd >= 0) {
            struct timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
            futimens(fd, old);
            close(fd);
          }
        }
        save_lock l;
        if (take_save_lock(dir, "F.TXT", LOCK_WAIT_MS, &l) != 0) {
          failed++;
          continue;
        }
        // Alone while it holds the lock.
        int inside = openat(dir, "inside", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        usleep(200);
        if (inside < 0) failed++;
        if (inside >= 0) {
          close(inside);
          unlinkat(dir, "inside", 0);
        }
        if (!save_lock_still_held(&l)) failed++;
        drop_save_lock(&l);
      }
      _exit(failed > 99 ? 99 : failed);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int ws = 0;
    waitpid(pid, &ws, 0);
    EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0)
        << (WIFEXITED(ws) ? WEXITSTATUS(ws) : -1) << " rounds went wrong";
  }
  EXPECT_EQ(names(d.path), "");
}

// Under the lock: a rewrite that another process holds is waited for, and
// then made on what that one wrote.
TEST(SharedDrive, ARewriteWaitsForAnotherProcesssLock) {
  temp_dir d;
  d.write("ZIZ.CFG", dos_lines({"C:\\Z", "A", "C:\\A\\"}), true);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    char err[256];
    drives_reset();
    if (drive_map('C', d.path.c_str(), err, sizeof err) != 0) _exit(2);
    dos_rewrite w;
    if (dos_rewrite_begin("C:\\ZIZ.CFG", "wb", DOS_REWRITE_SHARED, &w) != 0) _exit(3);
    dos_fputs(dos_lines({"C:\\Z", "A", "C:\\A\\", "X", "C:\\X\\"}).c_str(), w.file);
    if (write(ready[1], "x", 1) != 1) _exit(4);
    usleep(300 * 1000);
    _exit(dos_rewrite_end(&w, true) == 0 ? 0 : 5);
  }
  close(ready[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  char err[256];
  drives_reset();
  ASSERT_EQ(drive_map('C', d.path.c_str(), err, sizeof err), 0) << err;
  set_start_directory("C:\\");
  EXPECT_EQ(insert_selector_into_config(1, "A", "C:\\A\\", "Y", "C:\\Y"), 0);
  int ws = 0;
  waitpid(pid, &ws, 0);
  EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0);
  drives_reset();
  EXPECT_EQ(d.read("ZIZ.CFG"),
            dos_lines({"C:\\Z", "A", "C:\\A\\", "Y", "C:\\Y\\", "X", "C:\\X\\"}));
}

}  // namespace
