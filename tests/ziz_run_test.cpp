// ziz-run, the calling script: a copy of it beside a stand-in ziz that ends
// with the statuses it is given, a launch script of our own in the start
// directory, and a recorder that notes the arguments the launched command
// received.  And the command line of the real program: its errors and
// --host-path.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/dosbox.h"
#include "tests/fixtures.h"
#include "tests/harness.h"

#ifndef ZIZ_BINARY
#error "ZIZ_BINARY names the program under test"
#endif
#ifndef ZIZ_SOURCE_DIR
#error "ZIZ_SOURCE_DIR names the source tree"
#endif
#ifndef ZIZ_VERSION
#error "ZIZ_VERSION is the release, from the build"
#endif

namespace fs = std::filesystem;

namespace {

std::string q(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct outcome {
  int status = -1;
  std::string out, err;
};

// Bash that notes each `mount X "DIR"` line of the text `lines` as
// X=FOLDER in the file `mounted` of the tree, FOLDER the one DIR leads to.
std::string note_mounts(const std::string& lines, const std::string& mounted) {
  return "while IFS= read -r l; do l=${l%$'\\r'}\n"
         "  [[ $l =~ ^mount\\ (.)\\ \\\"(.*)\\\"$ ]] && printf '%s=%s\\n' \"${BASH_REMATCH[1]}\" "
         "\"$(readlink -f \"${BASH_REMATCH[2]}\")\"\n"
         "done <<< \"" +
         lines + "\" > " + q(mounted) + "\n";
}

// A tree with bin/ziz-run, bin/ziz (the stand-in), bin/show (the recorder),
// the drive folder drive/ with the start directory drive/ZIZ and drive/DATA,
// and a second drive folder other/.
struct run_tree {
  temp_dir t;
  std::string drive = t.mkdir("drive");
  std::string start = t.mkdir("drive/ZIZ");
  std::string other = t.mkdir("other");

  run_tree() {
    t.mkdir("drive/DATA");
    t.mkdir("bin");
    fs::copy_file(ZIZ_RUN_BINARY, t.path + "/bin/ziz-run");
    // The stand-in notes each start (folder and arguments, but the state
    // file ziz-run gives) and ends with the status on the line of its run in
    // `statuses`; at a launch (status 1) it records the launch script of the
    // start directory beside the state file, as ziz does.  --host-path,
    // --drives and --start-dir go to the real program.
    script("bin/ziz",
           "#!/bin/bash\n"
           "for a; do case $a in --host-path|--drives|--start-dir) exec " +
               q(ZIZ_BINARY) + " \"$@\";; esac; done\n" +
               "state=\n"
               "if [ \"$1\" = --state ]; then state=$2; shift 2; fi\n"
               "here=$(pwd -P)\n"
               "launch=$(ls -t [Vv][Aa][Dd][Uu][Zz][Uu].[Bb][Aa][Tt] 2>/dev/null | head -n 1)\n"
               "cd " +
               q(t.path) +
               " || exit 99\n"
               "n=$(( $(cat runs 2>/dev/null || echo 0) + 1 ))\n"
               "echo $n > runs\n"
               "{ printf 'run in %s:' \"$here\"; printf ' %s' \"$@\"; echo; } >> log\n"
               "s=$(sed -n \"${n}p\" statuses)\n"
               "if [ \"${s:-0}\" = 1 ] && [ -n \"$state\" ] && [ -n \"$launch\" ]; then\n"
               "  cp \"$here/$launch\" \"$state.bat\"\n"
               "fi\n"
               "exit \"${s:-0}\"\n");
    script("bin/show", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> " +
                           q(t.path + "/got") + "\n");
  }

  void script(const std::string& rel, const std::string& text) {
    std::string p = t.write(rel, text, true);
    chmod(p.c_str(), 0755);
  }

  // Launch script text in UTF-8, one line per "\n": CP932 with CR LF.
  void launch_script(const std::string& text, const std::string& name = "vaduzu.bat") {
    t.write("drive/ZIZ/" + name, text);
  }

  // The stand-in's statuses, one per start.
  void statuses(const std::vector<int>& s) {
    std::string text;
    for (int v : s) text += std::to_string(v) + "\n";
    t.write("statuses", text, true);
  }

  // Runs `args` (already quoted) in the start directory with bin/ first on
  // PATH and `input` on standard input; a wrapper that loops for ever is
  // stopped.
  std::string input;
  // More of the environment, NAME=VALUE words already quoted.
  std::string env;
  outcome run(const std::string& args) const {
    t.write("in", input, true);
    // No display: what ziz-run says of one does not hang on the machine's.
    std::string cmd = "cd " + q(start) + " && PATH=" + q(t.path + "/bin") +
                      ":\"$PATH\" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + env +
                      " timeout 30 " + args + " >" + q(t.path + "/out") + " 2>" +
                      q(t.path + "/err") + " <" + q(t.path + "/in");
    int w = std::system(cmd.c_str());
    outcome o;
    o.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    o.out = t.read("out");
    o.err = t.read("err");
    return o;
  }
  outcome wrapper(const std::string& args = "") const {
    return run(q(t.path + "/bin/ziz-run") + " --drive " + q("C=" + drive) + " " + args);
  }

  std::string got() const { return t.read("got"); }
  std::string log() const { return t.read("log"); }

  // Every file whose name begins with `prefix`, anywhere in the tree.
  std::vector<std::string> found(const std::string& prefix) const {
    std::vector<std::string> hits;
    for (const auto& e : fs::recursive_directory_iterator(t.path))
      if (e.path().filename().string().rfind(prefix, 0) == 0) hits.push_back(e.path());
    return hits;
  }
};

TEST(ZizRun, LaunchesThroughTheScriptAndStartsZizAgain) {
  run_tree r;
  r.t.write("drive/DATA/PLAN01.RUD", "x", true);
  r.t.write("other/B.RUD", "x", true);
  r.launch_script(
      "set zivedo=C:\\DATA\\PLAN01.RUD\n"
      "show %zivedo% \"%zivedo_host%\"\n"
      "cd ..\n"
      "show \"$PWD\"\n"
      "set zivedo=D:\\b.rud\n"
      "show %zivedo_host%\n");
  r.statuses({1, 5});
  outcome o = r.wrapper("--drive=D=" + q(r.other));

  EXPECT_EQ(o.status, 5) << o.err;
  std::string args = " --drive C=" + r.drive + " --drive=D=" + r.other + "\n";
  // Started again in the start directory, whatever the launch script did.
  EXPECT_EQ(r.log(), "run in " + r.start + ":" + args + "run in " + r.start + ":" + args);
  EXPECT_EQ(r.got(), "[C:\\DATA\\PLAN01.RUD]\n[" + r.drive + "/DATA/PLAN01.RUD]\n[" + r.drive +
                         "]\n[" + r.other + "/B.RUD]\n");
}

// Values set by the launch script arrive as they were written, as one
// argument, outside quotes and inside either kind; none of them runs.
TEST(ZizRun, NamesWithShellCharactersAreOnlyData) {
  const std::vector<std::string> values = {
      "C:\\DATA\\$(touch pwned1).RUD",
      "a;touch pwned2;b",
      "`touch pwned3`",
      "it's a 'quote'' ",
      "say \"hi\" \\\"there\\\" & echo pwned4 > pwned4 |",
      "  two  spaces  ",
      "C:\\DIR\\",
      "$HOME ${IFS} $1 * ? [a] ~ # ! 100%",
      "C:\\DATA\\ｱﾊﾟｰﾄ1.RUD 図面",
  };
  run_tree r;
  std::string text, want;
  for (const std::string& v : values) {
    text += "set zivedo=" + v + "\nshow %zivedo% \"<%zivedo%>\" '<%zivedo%>' x%zivedo%y\n";
    want += "[" + v + "]\n[<" + v + ">]\n[<" + v + ">]\n[x" + v + "y]\n";
  }
  r.launch_script(text);
  r.statuses({1, 0});
  outcome o = r.wrapper();

  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(r.got(), want);
  EXPECT_EQ(r.found("pwned"), std::vector<std::string>{});
}

// A set line's %NAME% takes the value, which stays data when it holds shell
// characters, in the variable set and in what a later line is given.
TEST(ZizRun, SetLinesExpandVariablesAsData) {
  run_tree r;
  r.t.write("drive/DATA/A.RUD", "x", true);
  const std::string name = "C:\\DATA\\$(touch pwned1);`touch pwned2`'\".RUD";
  r.launch_script("set zivedo=" + name +
                  "\n"
                  "set other=[%zivedo%] 100%% %nosuch%x %ZIVEDO% 5%\n"
                  "show %other%\n"
                  "set greet=hi\n"
                  "set greet=%GREET%+%greet%\n"
                  "show %greet%\n"
                  "set zivedo=C:\\DATA\\A.RUD\n"
                  "set host=%zivedo_host%\n"
                  "show %host%\n");
  r.statuses({1, 0});
  outcome o = r.wrapper();

  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(r.got(),
            "[[" + name + "] 100% x " + name + " 5%]\n[hi+hi]\n[" + r.drive + "/DATA/A.RUD]\n");
  EXPECT_EQ(r.found("pwned"), std::vector<std::string>{});
}

// The launch script as ziz writes it for a drawing whose name holds %: the
// launched command gets the name with one %, never a variable's value, and
// its host path.
TEST(ZizRun, PercentInADrawingsNameArrivesAsItIs) {
  for (const std::string name : {"50%OFF.RUD", "%PATH%.RUD"}) {
    SCOPED_TRACE(name);
    run_tree r;
    r.t.mkdir("drive/ZO_DUV");
    r.t.write("drive/ZIZ/ZIZ.CFG", one_selector);
    r.t.write("drive/ZIZ/ROZERE.DAT", "#0% 起動\nshow %zivedo% %zivedo_host%\n##\n");
    write_drawing(r.t, "drive/DATA/" + name, "", "");
    scenario s;
    s.drives = {"C=" + r.drive};
    s.start_dir = r.start;
    ASSERT_EQ(run_ziz(s.then(keys("Enter"))).status, 1);
    r.statuses({1, 0});
    outcome o = r.wrapper();

    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(r.got(), "[C:\\DATA\\" + name + "]\n[" + r.drive + "/DATA/" + name + "]\n");
  }
}

// pause shows DOS's prompt and takes one key, no more.
TEST(ZizRun, PauseTakesOneKey) {
  run_tree r;
  r.launch_script("show one\n@PAUSE\nshow two\ncat >rest\n");
  r.statuses({1, 0});
  r.input = "xy";
  outcome o = r.wrapper();

  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "Press any key to continue . . . \n");
  EXPECT_EQ(r.got(), "[one]\n[two]\n");
  EXPECT_EQ(r.t.read("drive/ZIZ/rest"), "y");
}

TEST(ZizRun, BatchLineRules) {
  run_tree r;
  r.launch_script(
      "@echo off\n"
      "@rem x; show no\n"
      "rem x; show no\n"
      "REM\n"
      ":: x; show no\n"
      "\n"
      "   \n"
      "@show at\n"
      "  @ show spaced\n"
      "show 100%% x%nosuch%y %%zivedo%% 5%\n"
      "@SET greet=hello\n"
      "show %GREET% %greet% ﾃｽﾄ図面 C:\\%greet% \"C:\\%greet%\"\n"
      "set greet=\n"
      "show x%greet%y\n"
      "show \"unterminated\n"
      "show after\n"
      "set bad name=1\n");
  r.statuses({1, 0});
  outcome o = r.wrapper();

  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(r.got(),
            "[at]\n[spaced]\n[100%]\n[xy]\n[%zivedo%]\n[5%]\n"
            "[hello]\n[hello]\n[ﾃｽﾄ図面]\n[C:\\hello]\n[C:\\hello]\n[xy]\n[after]\n");
  EXPECT_NE(o.err.find("\"bad name\""), std::string::npos) << o.err;
}

// Whatever becomes of the launch script, ziz is started again.
TEST(ZizRun, ZizStartsAgainAfterAnyLaunchScript) {
  struct {
    const char* what;
    const char* name;   // nullptr: no launch script
    const char* bytes;  // as they are in the file
    const char* got;
    std::vector<std::string> err;  // each reported
  } cases[] = {
      {"missing", nullptr, "", "", {"ziz left no record of its launch; nothing is run"}},
      {"failing commands",
       "VADUZU.BAT",
       "show one\r\nfalse\r\nno-such-command-here\r\nshow two\r\nexit 9\r\nshow three\r\n",
       "[one]\n[two]\n",
       {"VADUZU.BAT, line 2 failed (status 1)", "VADUZU.BAT, line 3 failed (status 127)",
        "the launch script VADUZU.BAT failed (status 9)"}},
      {"a failing line",
       "vaduzu.bat",
       "show one\r\nfalse\r\nshow two\r\n",
       "[one]\n[two]\n",
       {"VADUZU.BAT, line 2 failed (status 1)", "the launch script VADUZU.BAT failed (status 1)"}},
      {"not CP932", "Vaduzu.Bat", "show \x83\r\n", "", {"not CP932"}},
      // As in DOS, whatever follows is not the batch file's.
      {"ended by a Ctrl+Z",
       "vaduzu.bat",
       "show one\r\nshow two\x1a\r\nshow hidden\r\n",
       "[one]\n[two]\n",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run_tree r;
    if (c.name != nullptr) r.t.write(std::string("drive/ZIZ/") + c.name, c.bytes, true);
    r.statuses({1, 1, 3});
    outcome o = r.wrapper();
    EXPECT_EQ(o.status, 3) << o.err;
    EXPECT_EQ(r.t.read("runs"), "3\n");
    EXPECT_EQ(r.got(), std::string(c.got) + c.got);
    for (const std::string& e : c.err) EXPECT_NE(o.err.find(e), std::string::npos) << o.err;
    if (c.err.empty()) {
      EXPECT_EQ(o.err, "");
    }
  }
}

// The launch that ziz-run runs is the one its ziz recorded: another
// launcher's launch on the same start directory, which replaces VADUZU.BAT
// between this ziz's end and the run, changes nothing of it; a TMP.RUD that
// is replaced so is said, and the launch not run.
TEST(ZizRun, RunsWhatItsOwnZizWrote) {
  run_tree r;
  r.launch_script("show mine\n");
  // The other launcher, as this ziz ends.
  r.script("bin/other-launcher",
           "#!/bin/sh\nprintf 'show theirs\\r\\n' > " + q(r.start + "/vaduzu.bat") + "\n");
  std::string z = r.t.read("bin/ziz");
  r.script("bin/ziz", z.substr(0, z.rfind("exit")) + "other-launcher\nexit \"${s:-0}\"\n");
  r.statuses({1, 0});
  outcome o = r.wrapper();
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(r.got(), "[mine]\n");

  // TMP.RUD as ziz left it, then replaced.
  run_tree t;
  t.launch_script("show backup\n");
  t.t.write("drive/ZIZ/tmp.rud", "the backup", true);
  z = t.t.read("bin/ziz");
  t.script("bin/ziz",
           z.substr(0, z.rfind("exit")) +
               "if [ -n \"$state\" ] && [ \"${s:-0}\" = 1 ]; then\n"
               "  f=" +
               q(t.start + "/tmp.rud") +
               "\n"
               "  printf '%s\\t%s\\n' \"$f\" \"$(stat -c '%d:%i:%s:%.9Y:%.9Z' \"$f\")\" > "
               "\"$state.files\"\n"
               "  sleep 0.01; printf 'another' > \"$f.new\" && mv \"$f.new\" \"$f\"\n"
               "fi\n"
               "exit \"${s:-0}\"\n");
  t.statuses({1, 0});
  o = t.wrapper();
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(t.got(), "");
  EXPECT_NE(o.err.find(t.start + "/tmp.rud was replaced after ziz wrote it"), std::string::npos)
      << o.err;
}

// The backup's copy that ziz recorded is held under a lock from the check
// until the launch has ended, so that another launcher's copy over it
// waits; the next launch, which records no backup, is not held to the
// copy's old record, though the CAD program changed the copy meanwhile.
TEST(ZizRun, TheBackupsCopyIsHeldForItsLaunchOnly) {
  run_tree r;
  r.launch_script(
      "grep -q \"OFDLCK.*READ.*:$(stat -c %%i tmp.rud) \" /proc/locks && show held || show free\n"
      "echo edited >> tmp.rud\n");
  r.t.write("drive/ZIZ/tmp.rud", "the backup", true);
  std::string z = r.t.read("bin/ziz");
  r.script("bin/ziz",
           z.substr(0, z.rfind("exit")) +
               "if [ -n \"$state\" ] && [ \"$n\" = 1 ]; then\n"
               "  f=" +
               q(r.start + "/tmp.rud") +
               "\n"
               "  printf '%s\\t%s\\n' \"$f\" \"$(stat -c '%d:%i:%s:%.9Y:%.9Z' \"$f\")\" > "
               "\"$state.files\"\n"
               "fi\n"
               "exit \"${s:-0}\"\n");
  r.statuses({1, 1, 0});
  outcome o = r.wrapper();
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(r.got(), "[held]\n[free]\n") << o.err;
  EXPECT_EQ(o.err, "");
}

// SIGHUP (the terminal closed) and SIGTERM while ziz runs: passed on to it,
// and ziz-run ends by the same signal once it has ended, its run folder
// gone.
TEST(ZizRun, TheRunFolderGoesHoweverItEnds) {
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(strsignal(sig));
    run_tree r;
    std::string state = r.t.mkdir("state");
    r.script("bin/ziz", "#!/bin/sh\necho \"$2\" > " + q(r.t.path + "/state-file.new") + "\nmv " +
                            q(r.t.path + "/state-file.new") + " " + q(r.t.path + "/state-file") +
                            "\nexec sleep 30\n");
    std::string program = r.t.path + "/bin/ziz-run";
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(r.start.c_str()) != 0) _exit(126);
      setenv("XDG_STATE_HOME", state.c_str(), 1);
      execl(program.c_str(), "ziz-run", (char*)nullptr);
      _exit(127);
    }
    for (int i = 0; i < 1000 && !fs::exists(r.t.path + "/state-file"); i++) usleep(10000);
    std::string file = r.t.read("state-file");
    ASSERT_NE(file, "");
    std::string folder = file.substr(0, file.rfind('/'));
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
    kill(pid, sig);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 500 && ended == 0; i++) {
      ended = waitpid(pid, &status, WNOHANG);
      if (ended == 0) usleep(10000);
    }
    if (ended == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "ziz-run did not end within 5 s of the signal";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_FALSE(fs::exists(folder)) << folder;
  }
}

// A run killed outright leaves its folder; the next run removes it, and
// never the folder of a run that still lives.
TEST(ZizRun, AKilledRunsFolderGoesAtTheNextRun) {
  run_tree r;
  std::string state = r.t.mkdir("state");
  std::string program = r.t.path + "/bin/ziz-run";
  // A stand-in ziz that names its state file, then waits or ends at once.
  r.script("bin/ziz",
           "#!/bin/sh\necho \"$2\" > \"$ZIZ_NOTE.new\"\nmv \"$ZIZ_NOTE.new\" \"$ZIZ_NOTE\"\n"
           "[ -n \"$ZIZ_WAIT\" ] && exec sleep 30\nexit 0\n");
  auto start = [&](const std::string& note, bool wait) {
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(r.start.c_str()) != 0) _exit(126);
      setenv("XDG_STATE_HOME", state.c_str(), 1);
      setenv("ZIZ_NOTE", note.c_str(), 1);
      if (wait) setenv("ZIZ_WAIT", "1", 1);
      execl(program.c_str(), "ziz-run", (char*)nullptr);
      _exit(127);
    }
    for (int i = 0; i < 1000 && !fs::exists(note); i++) usleep(10000);
    std::string file = r.t.read(note.substr(r.t.path.size() + 1));
    return std::make_pair(pid, file.substr(0, file.rfind('/')));
  };
  auto [killed, killed_folder] = start(r.t.path + "/killed", true);
  auto [living, living_folder] = start(r.t.path + "/living", true);
  ASSERT_NE(killed_folder, "");
  ASSERT_NE(living_folder, "");
  kill(killed, SIGKILL);
  waitpid(killed, nullptr, 0);
  EXPECT_TRUE(fs::is_directory(killed_folder)) << "SIGKILL leaves the folder";
  auto [next, next_folder] = start(r.t.path + "/next", false);
  int status = 0;
  waitpid(next, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(fs::exists(killed_folder)) << killed_folder;
  EXPECT_FALSE(fs::exists(next_folder)) << next_folder;
  EXPECT_TRUE(fs::is_directory(living_folder)) << living_folder;
  kill(living, SIGTERM);
  waitpid(living, nullptr, 0);
  EXPECT_FALSE(fs::exists(living_folder)) << living_folder;
}

// A disk too full for the run's owner file: no run folder stays behind
// without its owner (the next run would take it for a dead one's and remove
// it under this one); ziz runs without state, and that is said.
TEST(ZizRun, WithoutItsOwnerFileARunKeepsNoFolder) {
  run_tree r;
  std::string state = r.t.mkdir("state");
  r.script("bin/ziz", "#!/bin/sh\necho \"$@\" > " + q(r.t.path + "/args") + "\n");
  const char* asan = getenv("ASAN_OPTIONS");
  r.env = "LD_PRELOAD=" + q(ZIZ_FAULT_SHIM) + " ZIZ_FAULT_CREATE=owner XDG_STATE_HOME=" + q(state) +
          " ASAN_OPTIONS=" + q(std::string(asan ? asan : "") + ":verify_asan_link_order=0");
  outcome o = r.wrapper();
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("no state directory can be made"), std::string::npos) << o.err;
  std::string args = r.t.read("args");
  EXPECT_NE(args, "") << "ziz was not started";
  EXPECT_EQ(args.find("--state"), std::string::npos) << args;
  for (const auto& e : fs::recursive_directory_iterator(state))
    if (e.path().filename().string().rfind("run-", 0) == 0) ADD_FAILURE() << e.path();
}

// In DOS mode, what DOSBox is given: a configuration of the run's own after
// the user's, whose [autoexec] gives up any mount of ziz's letters, mounts
// every drive through a link of the run, the recorded launch script's
// folder at a free letter, makes the start directory current, calls the
// script and ends DOSBox.  Without --dos-conf, DOSBox's own choice of
// configuration is kept.  And what is said before it starts: no display,
// names DOSBox cannot show.  A stand-in dosbox notes its arguments, its
// configuration and the script it was given.
TEST(ZizRun, DosBoxIsGivenTheDrivesTheStartAndTheScript) {
  run_tree r;
  r.script("bin/dosbox",
           "#!/bin/bash\n"
           "printf '%s\\n' \"$@\" > " +
               q(r.t.path + "/dosbox-args") +
               "\n"
               "conf=${@: -1}\n"
               "cp \"$conf\" " +
               q(r.t.path + "/run.conf") + "\ncp \"${conf%/*}/VADUZU.BAT\" " +
               q(r.t.path + "/called.bat") + "\n" +
               note_mounts("$(cat \"$conf\")", r.t.path + "/mounted") + "exit 0\n");
  r.t.write("drive/DATA/PLAN01.RUD", "x", true);
  r.launch_script("set zivedo=C:\\DATA\\50%%OFF.RUD\nzo_duv %zivedo% 100%%\n");
  r.statuses({1, 1, 0});
  r.t.write("my.conf", "[sdl]\n", true);
  outcome o = r.wrapper("--dos=dosbox --dos-conf " + q(r.t.path + "/my.conf") + " --drive " +
                        q("D=" + r.other));
  EXPECT_EQ(o.status, 0) << o.err;
  std::string args = r.t.read("dosbox-args");
  std::string conf_arg = args.substr(args.rfind("-conf\n") + 6);
  conf_arg.pop_back();
  EXPECT_EQ(args, "-conf\n" + r.t.path + "/my.conf\n-conf\n" + conf_arg + "\n");
  std::string conf = r.t.read("run.conf");
  std::string links = conf.substr(conf.find("mount C \"") + 9);
  links = links.substr(0, links.find("/C\""));
  EXPECT_EQ(conf, "[autoexec]\r\nmount -u C\r\nmount C \"" + links +
                      "/C\"\r\nmount -u D\r\nmount D \"" + links +
                      "/D\"\r\nmount -u Y\r\nmount Y \"" + links +
                      "/Y\"\r\nC:\r\nCD \\ZIZ\r\nCALL Y:\\VADUZU.BAT\r\nexit\r\n");
  std::string mounted = r.t.read("mounted");
  EXPECT_EQ(mounted.substr(0, mounted.find("\nY=")), "C=" + r.drive + "\nD=" + r.other);
  // The drawing's % as DOSBox's SET needs it; the other lines as they are.
  EXPECT_EQ(r.t.read("called.bat"),
            "set zivedo=C:\\DATA\\50%%%%OFF.RUD\r\nzo_duv %zivedo% 100%%\r\n");
  // No display here, and no SDL driver named.
  EXPECT_NE(o.err.find("no display for DOSBox's window"), std::string::npos) << o.err;
  // ziz is started again with its own arguments only.
  EXPECT_EQ(r.log().find("--dos"), std::string::npos) << r.log();

  // Without --dos-conf: the user's configuration, and the start
  // directory's dosbox.conf, as DOSBox itself would read them.
  r.t.write("runs", "", true);
  o = r.wrapper("--dos=dosbox");
  EXPECT_EQ(o.status, 0) << o.err;
  args = r.t.read("dosbox-args");
  EXPECT_EQ(args.rfind("-userconf\n-conf\n", 0), 0u) << args;
  r.t.write("drive/ZIZ/dosbox.conf", "[sdl]\n", true);
  r.t.write("runs", "", true);
  o = r.wrapper("--dos=dosbox");
  args = r.t.read("dosbox-args");
  EXPECT_EQ(args.rfind("-userconf\n-conf\ndosbox.conf\n-conf\n", 0), 0u) << args;

  // Names that DOSBox cannot show as ziz does, said before it starts.
  run_tree n;
  n.script("bin/dosbox", "#!/bin/sh\nexit 0\n");
  n.t.write("drive/DATA/図面.RUD", "x", true);
  n.launch_script("set zivedo=C:\\DATA\\図面.RUD\n");
  n.statuses({1, 0});
  o = n.wrapper("--dos=dosbox");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("DOSBox cannot open C:\\DATA\\図面.RUD: the host name \"図面.RUD\" is "
                       "not ASCII"),
            std::string::npos)
      << o.err;
}

// Another DOS through a template: its words as the user wrote them, the
// placeholders filled in as data, each a word whatever a folder's name
// holds.
TEST(ZizRun, ATemplateNamesAnotherDos) {
  run_tree r;
  std::string odd = r.t.mkdir("odd 100% \"q\"\nC=" + r.other);
  r.script("bin/fake-dos", "#!/bin/bash\nprintf '[%s]\\n' \"$@\" > " + q(r.t.path + "/fake-args") +
                               "\nfor a; do case $a in */VADUZU.BAT) cp \"$a\" " +
                               q(r.t.path + "/called.bat") + ";; esac; done\n" +
                               note_mounts("$(printf '%s\\n' \"$@\")", r.t.path + "/mounted"));
  r.launch_script("set zivedo=C:\\A%%B.RUD\necho hello\n");
  r.statuses({1, 0});
  std::string mounted;
  outcome o = r.wrapper("--drive " + q("E=" + odd) + " --dos-command " +
                        q("fake-dos --mount {drives} -- 'start here: {start}' \"$NOSUCH\"x "
                          "{commands} -b {batch} at {batch_drive}"));
  EXPECT_EQ(o.status, 0) << o.err;
  std::string args = r.t.read("fake-args");
  EXPECT_EQ(args.substr(0, args.find("[-b]")),
            "[--mount]\n[C=" + r.drive + "]\n[E=" + odd +
                "]\n[--]\n[start here: C:\\ZIZ]\n[x]\n[C:]\n[CD \\ZIZ]\n"
                "[CALL Y:\\VADUZU.BAT]\n")
      << args;
  EXPECT_NE(args.find("\n[at]\n[Y]\n"), std::string::npos) << args;
  // COMMAND.COM's form, as ziz wrote it.
  EXPECT_EQ(r.t.read("called.bat"), r.t.read("drive/ZIZ/vaduzu.bat"));

  // DOSBox-X's words, made for it: the folders through links.
  r.t.write("runs", "", true);
  o = r.wrapper("--drive " + q("E=" + odd) + " --dos-command " +
                q("fake-dos {dosbox_mounts} {dosbox_commands}"));
  EXPECT_EQ(o.status, 0) << o.err;
  args = r.t.read("fake-args");
  mounted = r.t.read("mounted");
  EXPECT_EQ(mounted.substr(0, mounted.find("\nY=")), "C=" + r.drive + "\nE=" + odd) << mounted;
  EXPECT_NE(args.find("[-c]\n[C:]\n[-c]\n[CD \\ZIZ]\n[-c]\n[CALL Y:\\VADUZU.BAT]\n[-c]\n[exit]\n"),
            std::string::npos)
      << args;

  // A template that would run a command of its own is refused.
  r.t.write("runs", "", true);
  o = r.wrapper("--dos-command " + q("fake-dos $(touch pwned)"));
  EXPECT_NE(o.err.find("--dos-command is not a command line"), std::string::npos) << o.err;
  EXPECT_EQ(r.found("pwned"), std::vector<std::string>{});
}

// The same in DOSBox itself, headless, with a home and a state directory of
// the test's own.  The launch script stands in for the CAD program.
struct dosbox_tree : run_tree {
  std::string state = t.mkdir("state 100% ;'x");
  dosbox_tree() {
    t.mkdir("home");
    t.write("headless.conf", headless_dosbox_conf, true);
    env = "HOME=" + q(t.path + "/home") + " XDG_STATE_HOME=" + q(state) +
          " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
  }
  outcome dosbox(const std::string& args = "") {
    return wrapper("--dos=dosbox --dos-conf " + q(t.path + "/headless.conf") + " " + args);
  }
};

// Any number of drives, each mounted whatever its folder's name holds, and
// the script's folder in a state directory whose name DOS could not take:
// every drive is written to, DOSBox ends, ziz comes back.  The drawing's %
// arrives whole.
TEST(ZizRunInDosBox, EveryDriveMountsAndDosBoxEnds) {
  const char* names[] = {"a 100% b",  "q'\"uote",  "semi;colon", "カタカナ",
                         "line\nend", "tab\there", "plain"};
  for (int drives : {2, 4, 8}) {
    SCOPED_TRACE(std::to_string(drives) + " drives");
    dosbox_tree r;
    std::string args, script = "set zivedo=C:\\DATA\\%%X%%.RUD\necho %zivedo%> C:\\NAME.TXT\n";
    std::vector<std::string> folders = {r.drive};
    for (int i = 1; i < drives; i++) {
      folders.push_back(r.t.mkdir(names[i - 1]));
      args += " --drive " + q(std::string(1, (char)('C' + i)) + "=" + folders.back());
    }
    for (int i = 0; i < drives; i++)
      script += std::string("echo ") + (char)('C' + i) + "> " + (char)('C' + i) + ":\\OUT.TXT\n";
    r.launch_script(script);
    r.statuses({1, 0});
    outcome o = r.dosbox(args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(r.t.read("runs"), "2\n") << o.err;
    for (int i = 0; i < drives; i++)
      EXPECT_EQ(slurp(folders[i] + "/OUT.TXT"), std::string(1, (char)('C' + i)) + "\r\n")
          << folders[i] << "\n"
          << o.err;
    EXPECT_EQ(r.t.read("drive/NAME.TXT"), "C:\\DATA\\%X%.RUD\r\n");
  }
}

// A folder whose name holds a line end and a drive table's line: without
// --drive, C: is that folder, and nothing lands in the folder the name
// names.
TEST(ZizRunInDosBox, ALineEndInAFolderNameAddsNoDrive) {
  dosbox_tree r;
  std::string victim = r.t.mkdir("victim");
  r.start = r.t.mkdir("proj\nC=" + victim);
  r.t.write("proj\nC=" + victim + "/vaduzu.bat", dos_lines({"echo owned> C:\\OWNED.TXT"}), true);
  r.statuses({1, 0});
  outcome o = r.run(q(r.t.path + "/bin/ziz-run") + " --dos=dosbox --dos-conf " +
                    q(r.t.path + "/headless.conf"));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(slurp(r.start + "/OWNED.TXT"), "owned\r\n") << o.err;
  EXPECT_FALSE(fs::exists(victim + "/OWNED.TXT"));
}

// DOSBox's messages go to the last run's log in the state directory, kept;
// its standard output stays on the terminal where SDL draws DOS there; a
// failure shows the log's end.
TEST(ZizRun, DosBoxsOwnLogStaysOutOfTheTerminal) {
  struct {
    const char* what;
    const char* env;
    int status;
    bool output_shown, log_shown;
  } cases[] = {
      {"ended well", "", 0, false, false},
      {"failed", "", 3, false, true},
      {"killed", "", -9, false, true},
      {"DOS in the terminal", "SDL_VIDEODRIVER=caca", 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run_tree r;
    std::string state = r.t.mkdir("state");
    r.env = "XDG_STATE_HOME=" + q(state) + " " + c.env;
    r.script("bin/dosbox",
             "#!/bin/sh\necho 'CONFIG:Loading the screen'\necho 'ALSA:no sound' >&2\n" +
                 std::string(c.status < 0 ? "kill -9 $$\n" : "") + "exit " +
                 std::to_string(c.status < 0 ? 0 : c.status) + "\n");
    r.launch_script("echo hello\n");
    r.statuses({1, 0});
    outcome o = r.wrapper("--dos=dosbox");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.find("CONFIG:") != std::string::npos, c.output_shown) << o.out;
    EXPECT_EQ(o.err.find("ALSA:no sound") != std::string::npos, c.log_shown) << o.err;
    EXPECT_EQ(o.err.find("dosbox ended with status 3") != std::string::npos, c.status == 3)
        << o.err;
    EXPECT_EQ(o.err.find("dosbox was ended by signal 9") != std::string::npos, c.status < 0)
        << o.err;
    std::string log = r.t.read("state/ziz/dosbox.log");
    EXPECT_NE(log.find("ALSA:no sound"), std::string::npos) << log;
    EXPECT_EQ(log.find("CONFIG:") != std::string::npos, !c.output_shown) << log;
  }
}

// Without DOSBox, ziz-run says how to have it, and ziz comes back.
TEST(ZizRun, WithoutDosBoxItSaysHowToInstallIt) {
  run_tree r;
  // A PATH with every program of the system but dosbox.
  std::string bin = r.t.mkdir("nodosbox");
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      std::string name = e.path().filename();
      if (name != "dosbox" && !fs::exists(bin + "/" + name))
        fs::create_symlink(e.path(), bin + "/" + name, ec);
    }
  }
  r.launch_script("echo hello\n");
  r.statuses({1, 0});
  std::string cmd = "cd " + q(r.start) + " && PATH=" + q(r.t.path + "/bin:" + bin) +
                    " timeout 30 " + q(r.t.path + "/bin/ziz-run") + " --dos=dosbox --drive " +
                    q("C=" + r.drive) + " </dev/null 2>" + q(r.t.path + "/err") + " >/dev/null";
  int w = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(w) && WEXITSTATUS(w) == 0);
  EXPECT_NE(r.t.read("err").find("DOSBox is not installed: sudo apt install dosbox"),
            std::string::npos)
      << r.t.read("err");
  EXPECT_EQ(r.t.read("runs"), "2\n");
}

// ziz-run's own usage, and an answer of ziz's own passed on: its status 1
// is no launch.
TEST(ZizRun, AnswersAreNoLaunches) {
  struct {
    const char* args;
    int status;
    const char* out;  // the beginning of standard output
  } cases[] = {
      {"--help", 0, "usage: ziz-run"},
      {"--drive C=/x -h", 0, "usage: ziz-run"},
      {"--host-path 'C:\\NOPE\\X.RUD'", 1, ""},
      {"--host-path --help", 0, ""},  // the host path of C:\ZIZ\--HELP
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    run_tree r;
    r.launch_script("show must not run\n");
    r.statuses({1, 0});
    outcome o = r.run(q(r.t.path + "/bin/ziz-run") + " " + c.args);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_EQ(o.out.rfind(c.out, 0), 0u) << o.out;
    EXPECT_EQ(r.log(), "");
    EXPECT_EQ(r.got(), "");
  }
}

// A wrong command line is one line on standard error that names what is
// wrong, and status 2; -- ends the options.
TEST(ZizArguments, ErrorsSayWhatIsWrong) {
  run_tree r;
  struct {
    std::string args;
    int status;
    std::string out, err;
  } cases[] = {
      {"--drive", 2, "", "ziz: --drive needs X=DIR\n"},
      {"--drive C", 2, "", "ziz: --drive needs X=DIR, X a drive letter: 'C'\n"},
      {"--drive=1=/tmp", 2, "", "ziz: --drive needs X=DIR, X a drive letter: '1=/tmp'\n"},
      {"--drive C=/tmp --drive=c=/var --version", 2, "",
       "ziz: --drive C= is given twice: 'C=/tmp' and 'c=/var'\n"},
      {"--drive C=/tmp --drive D=/tmp --version", 0, "ziz " ZIZ_VERSION "\n", ""},
      {"--host-path", 2, "", "ziz: --host-path needs DOSPATH\n"},
      {"--colour", 2, "", "ziz: unknown option '--colour' (see ziz --help)\n"},
      {"--colours=blue", 2, "", "ziz: --colours takes readable or pc: 'blue'\n"},
      {"--colors= --version", 2, "", "ziz: --colors takes readable or pc: ''\n"},
      {"--colours=pc --colors=readable --version", 0, "ziz " ZIZ_VERSION "\n", ""},
      {"-x --help", 2, "", "ziz: unknown option '-x' (see ziz --help)\n"},
      {"'C:\\ZIZ'", 2, "", "ziz: unexpected argument 'C:\\ZIZ' (see ziz --help)\n"},
      {"-- --help", 2, "", "ziz: unexpected argument '--help' (see ziz --help)\n"},
      {"--version", 0, "ziz " ZIZ_VERSION "\n", ""},
      {"--host-path 'C:\\X.RUD' --drive " + q("C=" + r.drive) + " --", 0, r.drive + "/X.RUD\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    outcome o = r.run(q(ZIZ_BINARY) + " " + c.args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
  }
}

// --drives prints a line a drive, and no table at all where a folder's name
// would make more lines than drives.
TEST(ZizArguments, DrivesAreOneLineEach) {
  run_tree r;
  std::string odd = r.t.path + "/proj\nC=" + r.other;
  std::filesystem::create_directories(odd);
  struct {
    std::string args;
    int status;
    std::string out, err;
  } cases[] = {
      {"--drives --drive " + q("C=" + r.drive) + " --drive " + q("D=" + r.other), 0,
       "C=" + r.drive + "\nD=" + r.other + "\n", ""},
      {"--drives --drive " + q("C=" + r.drive) + " --drive " + q("D=" + odd), 1, "",
       "ziz: the folder of drive D: has a control character in its name; --drives prints no "
       "table that it would break\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    outcome o = r.run(q(ZIZ_BINARY) + " " + c.args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
  }
}

TEST(HostPath, DosPathsThroughTheDriveTable) {
  run_tree r;
  r.t.write("drive/DATA/PLAN01.RUD", "x", true);
  r.t.write("drive/DATA/ｱﾊﾟｰﾄ1.RUD", "x", true);
  std::string drives = " --drive " + q("C=" + r.drive) + " --drive " + q("D=" + r.other);
  struct {
    const char* dos;
    int status;
    std::string host;
  } cases[] = {
      {"C:\\DATA\\PLAN01.RUD", 0, r.drive + "/DATA/PLAN01.RUD"},
      {"c:\\data\\plan01.rud", 0, r.drive + "/DATA/PLAN01.RUD"},
      {"C:\\DATA\\ｱﾊﾟｰﾄ1.RUD", 0, r.drive + "/DATA/ｱﾊﾟｰﾄ1.RUD"},
      {"C:\\DATA\\NEW.RUD", 0, r.drive + "/DATA/NEW.RUD"},
      {"..\\DATA\\PLAN01.RUD", 0, r.drive + "/DATA/PLAN01.RUD"},  // from C:\ZIZ
      {"D:\\X.RUD", 0, r.other + "/X.RUD"},
      {"C:\\NOPE\\X.RUD", 1, ""},
      {"E:\\X.RUD", 1, ""},
      {"", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dos);
    outcome o = r.run(q(ZIZ_BINARY) + " --host-path " + q(c.dos) + drives);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_EQ(o.out, c.status == 0 ? c.host + "\n" : "");
  }
}

}  // namespace
