// Enter on a drawing or an index entry: the launch script in the start
// directory, byte for byte, and the exit status that tells the calling batch
// file to run it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "tests/fixtures.h"

namespace {

// Section 0 with two body lines, section 1 with one, then the end line.
const char* const two_sections =
    "#0% 標準\n"
    "zo_duv %zivedo%\n"
    "echo 起動\n"
    "#1% 別\n"
    "other\n"
    "##\n";

std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename());
  return out;
}

struct launch_drive : small_drive {
  explicit launch_drive(const std::string& rozere = two_sections, const char* cfg = one_selector)
      : small_drive(cfg) {
    if (!rozere.empty()) root.write("ZIZ/ROZERE.DAT", rozere);
  }
  std::string script() const { return root.read("ZIZ/vaduzu.bat"); }
  bool has_script() const { return std::filesystem::exists(start + "/vaduzu.bat"); }
};

// What Enter launches, from either pane: the set line names it, the section's
// body follows, and the exit status tells the calling batch file to run it.
TEST(Launch, TheSetLineNamesWhatEnterLaunches) {
  struct {
    const char* what;
    const char* cfg;
    std::function<void(const launch_drive&)> put;
    std::vector<std::vector<uint16_t>> keys;
    std::string set_line;
  } cases[] = {
      {"a drawing in the file pane",
       one_selector,
       [](const launch_drive& d) { write_drawing(d.root, "DATA/PLAN01.RUD", "平面", ""); },
       {keys("Enter")},
       "set zivedo=C:\\DATA\\PLAN01.RUD"},
      {"an index entry, with the drawings' extension",
       one_selector,
       [](const launch_drive& d) {
         d.root.write("ZO_DUV/ZE_RADA0.000", "C:\\DATA\\PLAN01\nC:\\DATA\\PLAN02\n");
       },
       {keys("Left"), keys("Down Enter")},
       "set zivedo=C:\\DATA\\PLAN02.rud"},
      {"a backup, through its copy in the start directory",
       one_selector,
       [](const launch_drive& d) {
         write_drawing(d.root, "DATA/P.RUD", "", "");
         write_drawing(d.root, "DATA/OLD.BAK", "古い", "版");
       },
       {keys("B"), keys("Enter")},
       "set zivedo=C:\\ZIZ\\tmp.rud"},
      {"a drawing in a root directory, one backslash",
       "C:\\ZO_DUV\nROOT\nC:\\\n",
       [](const launch_drive& d) { write_drawing(d.root, "TOP.RUD", "", ""); },
       {keys("Enter")},
       "set zivedo=C:\\TOP.RUD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    launch_drive d(two_sections, c.cfg);
    c.put(d);
    scenario s = d.run();
    for (const auto& k : c.keys) s.then(k);
    run_result r = run_ziz(s);
    ASSERT_EQ(r.crash, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.waits.size(), c.keys.size());
    EXPECT_EQ(d.script(), dos_lines({c.set_line, "zo_duv %zivedo%", "echo 起動"}));
    if (std::filesystem::exists(d.root.path + "/DATA/OLD.BAK")) {
      EXPECT_EQ(d.root.read("ZIZ/tmp.rud"), d.root.read("DATA/OLD.BAK"));
    } else {
      // Only the finished script is left behind.
      EXPECT_EQ(names_in(d.start), (std::set<std::string>{"ZIZ.CFG", "ROZERE.DAT", "vaduzu.bat"}));
    }
  }
}

// An older copy, or another launcher's, must not be opened in its place:
// neither what stands in the copy's place, nor the copy another launcher's
// CAD program has open (its ziz-run holds a lock on it while it runs,
// which the copy waits 3 s for).
TEST(Launch, BackupThatCannotBeCopiedIsNotLaunched) {
  struct {
    const char* what;
    bool held;
    const char* heading;
    const char* reason;
  } cases[] = {
      {"a directory in the copy's place", false, "次のファイルを保存できませんでした。",
       "（普通のファイルではありません）"},
      {"the copy held by another launcher", true,
       "バックアップを次のファイルへ写せないため起動できません。",
       "（他のランチャーのCADが開いています）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    launch_drive d;
    write_drawing(d.root, "DATA/OLD.BAK", "", "");
    int fd = -1;
    if (c.held) {
      d.root.write("ZIZ/tmp.rud", "theirs", true);
      fd = open((d.start + "/tmp.rud").c_str(), O_RDONLY);
      struct flock fl = {};
      fl.l_type = F_RDLCK;
      ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
    } else {
      d.root.mkdir("ZIZ/tmp.rud");
    }
    run_result r = run_ziz(
        d.run().then(keys("B")).then("told", keys("Enter")).then(keys("Space")).then(keys("q")));
    if (fd >= 0) close(fd);
    ASSERT_EQ(r.crash, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.waits.size(), 4u);
    EXPECT_TRUE(shows_failure(r.screen("told"), c.heading, "C:\\ZIZ\\tmp.rud", c.reason));
    EXPECT_FALSE(d.has_script());
    if (c.held) {
      EXPECT_EQ(d.root.read("ZIZ/tmp.rud"), "theirs");
    }
  }
}

TEST(Launch, PercentSignsInThePathAreDoubled) {
  // % is a DOS name character, but the calling batch file reads %X% in a set
  // line as a variable and %% as one %.  The longest entry, all %, still fits.
  const std::string longest = "C:\\" + std::string(251, '%');
  struct {
    const char* why;
    std::string drawing;  // in DATA, from the file pane; "": the index entry
    std::string entry;
    std::string set_line;
  } cases[] = {
      {"a drawing", "50%OFF.RUD", "", "set zivedo=C:\\DATA\\50%%OFF.RUD"},
      {"two, beside double-byte characters", "図面%%1.RUD", "",
       "set zivedo=C:\\DATA\\図面%%%%1.RUD"},
      {"an index entry", "", "C:\\DATA\\%X%", "set zivedo=C:\\DATA\\%%X%%.rud"},
      {"the longest index entry", "", longest, "set zivedo=C:\\" + std::string(502, '%') + ".rud"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    launch_drive d;
    scenario s = d.run();
    if (c.drawing.empty()) {
      d.root.write("ZO_DUV/ZE_RADA0.000", c.entry + "\n");
      s.then(keys("Left"));
    } else {
      write_drawing(d.root, "DATA/" + c.drawing, "", "");
    }
    run_result r = run_ziz(s.then(keys("Enter")));
    ASSERT_EQ(r.crash, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(d.script(), dos_lines({c.set_line, "zo_duv %zivedo%", "echo 起動"}));
  }
}

TEST(Launch, EmptyPanesTouchNothingAndTheLoopGoesOn) {
  // No drawing and an empty index: Enter in either pane does nothing.
  for (const char* first : {"Enter", "Left"}) {
    launch_drive d;
    run_result r = run_ziz(d.run().then(keys(first)).then(keys("Enter")).then(keys("q")));
    ASSERT_EQ(r.crash, "");
    EXPECT_EQ(r.status, 0) << first;
    EXPECT_EQ(r.waits.size(), 3u) << first;
    EXPECT_FALSE(d.has_script()) << first;
  }
}

TEST(Launch, SectionsAreLookedUpFromTheTop) {
  struct {
    const char* why;
    const char* rozere;
    const char* body;  // the bytes that follow the set line
  } cases[] = {
      {"begins with the end line", "##\n#0% a\nA\n", ""},
      {"no section 0", "#1% a\nA\n##\n", ""},
      {"the upper of two", "#0% a\nA\n#0% b\nB\n##\n", "A\r\n"},
      {"lines above the first header", "top\n#0% a\nA\n##\n", "A\r\n"},
      {"an application's section", "#1% x\nX\n#0! a\nA\n#2% y\nY\n##\n", "A\r\n"},
      {"no end line", "#0% a\nA\n", "A\r\n"},
      {"ends in the section, no line end", "#0% a\nA\nB", "A\r\nB"},
  };
  for (const auto& c : cases) {
    launch_drive d(c.rozere);
    write_drawing(d.root, "DATA/P.RUD", "", "");
    run_result r = run_ziz(d.run().then(keys("Enter")));
    EXPECT_EQ(r.status, 1) << c.why;
    EXPECT_EQ(d.script(), dos_lines({"set zivedo=C:\\DATA\\P.RUD"}) + c.body) << c.why;
  }
}

TEST(Launch, LongBodyLinesArriveWholeAndNeverEndASection) {
  // The second pieces of these lines begin with "#0" and "##": still body.
  std::string in_one = "echo " + std::string(249, 'a') + "#0% not a header";
  std::string in_zero = "echo " + std::string(249, 'b') + "## not the end";
  launch_drive d("#1% x\n" + in_one + "\n#0% y\n" + in_zero + "\nlast\n##\n");
  write_drawing(d.root, "DATA/P.RUD", "", "");
  run_result r = run_ziz(d.run().then(keys("Enter")));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(d.script(), dos_lines({"set zivedo=C:\\DATA\\P.RUD", in_zero, "last"}));
}

TEST(Launch, FailuresLeaveTheOldScriptAndTheSystemRunning) {
  const std::string old = dos_lines({"set zivedo=C:\\DATA\\OLD.RUD", "old"});
  {
    // No batch template: no new script.
    launch_drive d("");
    d.root.write("ZIZ/vaduzu.bat", old, true);
    write_drawing(d.root, "DATA/P.RUD", "", "");
    run_result r = run_ziz(d.run().then("told", keys("Enter")).then(keys("Space")).then(keys("q")));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.waits.size(), 3u);
    EXPECT_TRUE(shows_failure(r.screen("told"), "次のファイルを読めないため起動できません。",
                              "C:\\ZIZ\\rozere.dat", "（見つかりません）"));
    EXPECT_EQ(d.script(), old);
    EXPECT_EQ(names_in(d.start), (std::set<std::string>{"ZIZ.CFG", "vaduzu.bat"}));
  }
  {
    // The script's name is taken by a folder: it cannot be written.
    launch_drive d;
    d.root.mkdir("ZIZ/vaduzu.bat");
    write_drawing(d.root, "DATA/P.RUD", "", "");
    run_result r = run_ziz(d.run().then("told", keys("Enter")).then(keys("Space")).then(keys("q")));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(shows_failure(r.screen("told"), "次のファイルを保存できませんでした。",
                              "C:\\ZIZ\\vaduzu.bat", "（普通のファイルではありません）"));
    EXPECT_EQ(names_in(d.start), (std::set<std::string>{"ZIZ.CFG", "ROZERE.DAT", "vaduzu.bat"}));
  }
}

// Run by ziz-run (a state file given), a launch is recorded beside the
// state file: the launch script byte for byte, and the backup's copy as it
// was left, for ziz-run to run exactly what this launcher wrote.
TEST(Launch, IsRecordedBesideTheStateFile) {
  launch_drive d;
  write_drawing(d.root, "DATA/OLD.BAK", "古い", "版");
  temp_dir state;
  scenario s = d.run();
  s.state_file = state.path + "/state";
  run_result r = run_ziz(s.then(keys("B")).then(keys("Enter")));
  ASSERT_EQ(r.crash, "");
  ASSERT_EQ(r.status, 1);
  EXPECT_EQ(state.read("state.bat"), d.script());
  struct stat st;
  ASSERT_EQ(stat((d.start + "/tmp.rud").c_str(), &st), 0);
  char identity[160];
  snprintf(identity, sizeof identity, "%llu:%llu:%lld:%lld.%09ld:%lld.%09ld",
           (unsigned long long)st.st_dev, (unsigned long long)st.st_ino, (long long)st.st_size,
           (long long)st.st_mtim.tv_sec, st.st_mtim.tv_nsec, (long long)st.st_ctim.tv_sec,
           st.st_ctim.tv_nsec);
  EXPECT_EQ(state.read("state.files"), d.start + "/tmp.rud\t" + identity + "\n");
  EXPECT_NE(state.read("state").find("pattern=*.bak"), std::string::npos) << state.read("state");
}

}  // namespace
