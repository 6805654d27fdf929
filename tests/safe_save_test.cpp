// Saves that cannot tear: a file written over in place (its folder takes no
// new file) is exactly its old or its new self after a kill at any moment
// and the next start, and after a disk that fails at any step; a journal
// never undoes what another launcher saved later; without a journal there is
// no in-place save.  The faults come from tests/fault_shim, preloaded into a
// process of these tests started for the purpose.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "files/config_file.h"
#include "files/index_file.h"
#include "files/start_directory.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/platform.h"
#include "platform/saves/state_dir.h"
#include "platform/saves/state_file.h"
#include "tests/dos_fixture.h"
#include "tests/fixtures.h"

namespace {

namespace fs = std::filesystem;

const uid_t nobody = 65534;

// ZIZ.CFG of 300 selectors (the list shows 49, the file keeps them all),
// some 150 KB: its overwrite takes several writes, and has room to tear.
std::vector<std::string> config_lines() {
  std::vector<std::string> lines = {"C:\\ZO_DUV"};
  for (int i = 1; i <= 300; i++) {
    lines.push_back("SELECTOR" + std::to_string(i));
    lines.push_back("C:\\DATA" + std::to_string(i) + "\\" + std::string(480, 'x'));
  }
  return lines;
}

// What the helper below does to the file, and the file it leaves when it
// is done.
struct operation {
  const char* what;
  const char* op;  // for the helper
  std::vector<std::string> after;
};

std::vector<operation> operations() {
  std::vector<std::string> grown = config_lines(), shrunk = config_lines();
  grown.insert(grown.begin() + 3, {"NEW", "C:\\NEW\\"});
  shrunk.erase(shrunk.begin() + 1, shrunk.begin() + 3);
  return {{"a selector added: the file grows", "insert", grown},
          {"a selector deleted: the file shrinks", "delete", shrunk}};
}

// The helper's process: the operation named in its environment on the
// drive named there, as the user nobody, so that the start directory takes
// no new file.  Started by run_helper with the faults preloaded.
TEST(SafeSaveHelper, DISABLED_Run) {
  const char* root = getenv("ZIZ_HELPER_ROOT");
  const char* op = getenv("ZIZ_HELPER_OP");
  if (root == nullptr || op == nullptr) GTEST_SKIP();
  if (geteuid() == 0) {
    use_private_state_dir(nobody);
    if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(3);
    host_user_changed();
  }
  if (const char* state = getenv("ZIZ_HELPER_STATE")) setenv("XDG_STATE_HOME", state, 1);
  char err[256];
  drives_reset();
  if (drive_map('C', root, err, sizeof err) != 0) _exit(4);
  set_start_directory("C:\\ZIZ");
  if (read_config() == 0) _exit(5);
  int r = -1;
  if (std::string(op) == "insert")
    r = insert_selector_into_config(1, selector_name(1), selector_path(1), "NEW", "C:\\NEW");
  else if (std::string(op) == "delete")
    r = delete_selector_from_config(1, selector_name(1), selector_path(1));
  else if (std::string(op) == "delete SELECTOR1")  // the first, whatever the list holds now
    r = delete_selector_from_config(1, "SELECTOR1",
                                    config_lines()[2].substr(0, CONFIG_LINE_SIZE - 1).c_str());
  // 1: the selector to delete was gone.
  _exit(r == 0 ? 0 : r == 1 ? 1 : 10 + (int)dos_extended_error());
}

struct helper_end {
  bool killed;
  int status;  // 0 done, 10 + the DOS error when the save failed
};

// Starts the test `filter` of this program, disabled in ordinary runs, as
// a helper with the environment `env` added and the faults preloaded; its pid.
pid_t spawn_helper(const char* filter, const std::map<std::string, std::string>& env) {
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    for (const auto& e : env) setenv(e.first.c_str(), e.second.c_str(), 1);
    std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (asan + ":verify_asan_link_order=0").c_str(), 1);
    setenv("LD_PRELOAD", ZIZ_FAULT_SHIM, 1);
    // The tests' own output is no file: it does not count as a write.
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    alarm(60);
    std::string only = std::string("--gtest_filter=") + filter;
    execl("/proc/self/exe", "ziz_tests", "--gtest_also_run_disabled_tests", only.c_str(),
          (char*)nullptr);
    _exit(127);
  }
  return pid;
}

// Starts the helper on `root` with the environment `env` added; its pid.
pid_t start_helper(const std::string& root, const std::string& op,
                   std::map<std::string, std::string> env) {
  env["ZIZ_HELPER_ROOT"] = root;
  env["ZIZ_HELPER_OP"] = op;
  return spawn_helper("SafeSaveHelper.DISABLED_Run", env);
}

helper_end wait_helper(pid_t pid) {
  int ws = 0;
  waitpid(pid, &ws, 0);
  if (WIFSIGNALED(ws)) return {WTERMSIG(ws) == SIGKILL, -WTERMSIG(ws)};
  return {false, WEXITSTATUS(ws)};
}

// Runs the helper on `root` with the environment `env` added.
helper_end run_helper(const std::string& root, const std::string& op,
                      const std::map<std::string, std::string>& env) {
  return wait_helper(start_helper(root, op, env));
}

// A helper that writes the state file named in its environment, as a launch
// does; its status is 0, or 10 + the DOS error.  Started with the faults
// preloaded.
TEST(StateFileHelper, DISABLED_Run) {
  const char* path = getenv("ZIZ_HELPER_STATE_FILE");
  if (path == nullptr) GTEST_SKIP();
  state_file_use(path);
  _exit(dos_write_state("ZIZ-STATE new\n", 14) == 0 ? 0 : 10 + (int)dos_extended_error());
}

helper_end run_state_helper(const std::string& path, std::map<std::string, std::string> env) {
  env["ZIZ_HELPER_STATE_FILE"] = path;
  return wait_helper(spawn_helper("StateFileHelper.DISABLED_Run", env));
}

// The helper's file calls under strace: each as "call:file", the file one of
// target (ZIZ.CFG), new (the file beside it), lock, journal, dir (the start
// directory), state (the state folder); calls on other files are left out.
std::vector<std::string> traced_calls(const std::string& root, const std::string& op) {
  std::string log = root + ".strace";
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    setenv("ZIZ_HELPER_ROOT", root.c_str(), 1);
    setenv("ZIZ_HELPER_OP", op.c_str(), 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    alarm(60);
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = '\0';
    execlp("strace", "strace", "-f", "-qq", "-y", "-o", log.c_str(), "-e",
           "trace=write,pwrite64,fsync,fdatasync,ftruncate,fallocate,rename,renameat,"
           "renameat2,unlinkat",
           self, "--gtest_also_run_disabled_tests", "--gtest_filter=SafeSaveHelper.DISABLED_Run",
           (char*)nullptr);
    _exit(127);
  }
  int ws = 0;
  waitpid(pid, &ws, 0);
  std::vector<std::string> calls;
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    size_t paren = line.find('('), lt = line.find('<'), gt = line.find('>');
    if (paren == std::string::npos || lt == std::string::npos || gt < lt ||
        line.find(" = -1") != std::string::npos)
      continue;
    size_t space = line.rfind(' ', paren);
    std::string call = line.substr(space == std::string::npos ? 0 : space + 1,
                                   paren - (space == std::string::npos ? 0 : space + 1));
    std::string file = line.substr(lt + 1, gt - lt - 1);
    std::string base = fs::path(file).filename().string();
    std::string what;
    if (base == "ZIZ.CFG")
      what = "target";
    else if (base.rfind(".ziz-lock-", 0) == 0)
      what = "lock";
    else if (base.rfind(".ziz-", 0) == 0)
      what = "new";
    else if (base.rfind("rollback-", 0) == 0 || base.rfind("making-", 0) == 0)
      what = "journal";
    else if (file == root + "/ZIZ")
      what = call == "renameat" || call == "renameat2" || call == "unlinkat" ? "" : "dir";
    else if (base == "ziz")
      what = "state";
    // A rename or a removal names its file after the folder.
    if ((call == "renameat" || call == "renameat2" || call == "unlinkat") &&
        (what == "dir" || what.empty() || what == "state")) {
      size_t q = line.find('"');
      std::string name =
          q == std::string::npos ? "" : line.substr(q + 1, line.find('"', q + 1) - q - 1);
      what = name.rfind(".ziz-lock-", 0) == 0 || name.rfind(".ziz-stale-", 0) == 0 ? "lock"
             : name.rfind(".ziz-", 0) == 0                                         ? "new"
             : name.rfind("rollback-", 0) == 0 || name.rfind("making-", 0) == 0    ? "journal"
                                                                                   : "";
    }
    if (!what.empty()) calls.push_back(call + ":" + what);
  }
  unlink(log.c_str());
  return calls;
}

class SafeSave : public DosFixture {
 protected:
  std::string old_bytes = dos_lines(config_lines());

  // A start directory that takes no new file, with a ZIZ.CFG that nobody
  // may write.
  void set_up_drive() {
    // Journals of an earlier round go with it.
    fs::remove_all(std::string(getenv("ZIZ_TESTS_STATE_BASE")) + "/65534/ziz");
    fs::remove_all(host("ZIZ"));
    put("ZIZ/ZIZ.CFG", old_bytes);
    for (const auto& e : fs::recursive_directory_iterator(root))
      ASSERT_EQ(lchown(e.path().c_str(), nobody, nobody), 0);
    ASSERT_EQ(lchown(root.c_str(), nobody, nobody), 0);
    chmod(host("ZIZ").c_str(), 0555);
  }

  // The next start's recovery, as nobody.
  void start_again() {
    std::string r = in_child(
        30,
        [this] {
          char err[256];
          drives_reset();
          if (drive_map('C', root.c_str(), err, sizeof err) != 0) return std::string(err);
          dos_recover_files();
          return std::string();
        },
        true);
    ASSERT_EQ(r, "");
  }

  std::string config() const { return get("ZIZ/ZIZ.CFG"); }

  // How many calls the shim counts in the whole operation.
  int count_calls(const std::string& op) {
    set_up_drive();
    std::string count = host("calls");
    helper_end e = run_helper(root, op, {{"ZIZ_FAULT_COUNT", count}});
    EXPECT_EQ(e.status, 0);
    return atoi(get("calls").c_str());
  }

  // Journals left in nobody's state folder.
  static int journals() {
    int n = 0;
    std::string dir = std::string(getenv("ZIZ_TESTS_STATE_BASE")) + "/65534/ziz";
    if (!fs::exists(dir)) return 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string()[0] == 'r';
    return n;
  }
};

TEST_F(SafeSave, AKillAtAnyMomentLeavesTheFileOldOrNewAfterTheNextStart) {
  for (const operation& o : operations()) {
    SCOPED_TRACE(o.what);
    const std::string new_bytes = dos_lines(o.after);
    int calls = count_calls(o.op);
    ASSERT_GT(calls, 3);
    int torn = 0;
    for (int k = 1; k <= calls; k++) {
      set_up_drive();
      helper_end e = run_helper(root, o.op, {{"ZIZ_FAULT_AT", std::to_string(k)}});
      ASSERT_TRUE(e.killed) << "call " << k << " of " << calls;
      std::string left = config();
      if (left != old_bytes && left != new_bytes) torn++;
      start_again();
      std::string after = config();
      EXPECT_TRUE(after == old_bytes || after == new_bytes)
          << "killed at call " << k << ": " << after.size() << " bytes";
      EXPECT_EQ(journals(), 0) << "killed at call " << k;
    }
    // The file was torn at some of those moments, and put back each time.
    EXPECT_GT(torn, 0) << calls << " calls";
  }
}

TEST_F(SafeSave, AFailingDiskAtAnyStepLeavesTheFileOldOrNew) {
  for (const char* fault : {"ENOSPC", "EIO"}) {
    for (const operation& o : operations()) {
      SCOPED_TRACE(std::string(o.what) + ", " + fault);
      const std::string new_bytes = dos_lines(o.after);
      int calls = count_calls(o.op);
      for (int k = 1; k <= calls; k++) {
        set_up_drive();
        helper_end e =
            run_helper(root, o.op, {{"ZIZ_FAULT_AT", std::to_string(k)}, {"ZIZ_FAULT", fault}});
        ASSERT_FALSE(e.killed);
        // A save that failed left the old file, a save said done the new.
        if (e.status == 0) {
          EXPECT_EQ(config(), new_bytes) << "fault at call " << k;
        } else {
          EXPECT_EQ(config(), old_bytes) << "fault at call " << k << ", status " << e.status;
        }
        EXPECT_EQ(journals(), 0) << "fault at call " << k;
      }
    }
  }
}

TEST_F(SafeSave, AJournalNeverUndoesALaterSaveOfAnotherLaunchers) {
  const std::string later = dos_lines({"C:\\ZO_DUV", "OTHER", "C:\\OTHER\\"});
  // Killed in the middle of the overwrite: a torn file and its journal.
  std::string torn;
  for (int k = 1; k < 200 && torn.empty(); k++) {
    set_up_drive();
    helper_end e = run_helper(root, "insert", {{"ZIZ_FAULT_AT", std::to_string(k)}});
    ASSERT_TRUE(e.killed) << "no torn state before the end";
    std::string left = config();
    if (left != old_bytes && left != dos_lines(operations()[0].after)) torn = left;
  }
  ASSERT_FALSE(torn.empty());
  ASSERT_EQ(journals(), 1);
  // Another launcher saves the file in place, as it is.
  {
    FILE* f = fopen(host("ZIZ/ZIZ.CFG").c_str(), "r+");
    ASSERT_NE(f, nullptr);
    fwrite(later.data(), 1, later.size(), f);
    fflush(f);
    ASSERT_EQ(ftruncate(fileno(f), (off_t)later.size()), 0);
    fclose(f);
  }
  start_again();
  EXPECT_EQ(config(), later);
  EXPECT_EQ(journals(), 0);
}

// Killed once the write was whole but before its journal went: a later save
// by another launcher, even one that holds only bytes of the old and the new
// file, is left as it is.  The journal knows how far its write had come.
TEST_F(SafeSave, AJournalNeverUndoesALaterSaveThatLooksLikeATear) {
  const std::string new_bytes = dos_lines(operations()[1].after);
  int calls = count_calls("delete");
  set_up_drive();
  // Before the file's last sync: it holds the new contents, the journal is
  // still there.
  helper_end e = run_helper(root, "delete", {{"ZIZ_FAULT_AT", std::to_string(calls - 1)}});
  ASSERT_TRUE(e.killed);
  ASSERT_EQ(config(), new_bytes);
  ASSERT_EQ(journals(), 1);
  // Another launcher's save: the new contents' first half, the old
  // contents' second.
  std::string later =
      new_bytes.substr(0, new_bytes.size() / 2) +
      old_bytes.substr(new_bytes.size() / 2, old_bytes.size() - new_bytes.size() / 2);
  ASSERT_NE(later, old_bytes);
  {
    FILE* f = fopen(host("ZIZ/ZIZ.CFG").c_str(), "r+");
    ASSERT_NE(f, nullptr);
    fwrite(later.data(), 1, later.size(), f);
    fclose(f);
  }
  start_again();
  EXPECT_EQ(config(), later);
  EXPECT_EQ(journals(), 0);
}

// A journal left behind, then two launchers of the same user deleting the
// same selector at the same moment, each write slowed down: their
// recoveries at start and their saves meet on the journal and the file, and
// still exactly one delete is kept, the other finding the selector gone.
TEST_F(SafeSave, TwoLaunchersOfOneUserDeletingOneSelectorAfterAKillKeepOneDelete) {
  const std::string deleted = dos_lines(operations()[1].after);
  // Killed in the middle of the overwrite: a torn file and its journal.
  int kill_at = 0;
  for (int k = 1; k < 200 && kill_at == 0; k++) {
    set_up_drive();
    helper_end e = run_helper(root, "delete", {{"ZIZ_FAULT_AT", std::to_string(k)}});
    ASSERT_TRUE(e.killed) << "no torn state before the end";
    if (config() != old_bytes && config() != deleted) kill_at = k;
  }
  ASSERT_NE(kill_at, 0);
  for (int round = 0; round < 30; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    set_up_drive();
    run_helper(root, "delete", {{"ZIZ_FAULT_AT", std::to_string(kill_at)}});
    ASSERT_EQ(journals(), 1);
    // A third launcher holds the file's lock a moment, so that both meet on
    // it: the recovery at the start of each waits there.
    int held = open(host("ZIZ/ZIZ.CFG").c_str(), O_RDWR | O_CLOEXEC);
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    ASSERT_EQ(fcntl(held, F_OFD_SETLK, &fl), 0);
    std::map<std::string, std::string> env = {{"ZIZ_WRITE_DELAY_MS", "5"}};
    pid_t a = start_helper(root, "delete SELECTOR1", env);
    pid_t b = start_helper(root, "delete SELECTOR1", env);
    usleep(100 * 1000);
    close(held);
    int first = wait_helper(a).status, second = wait_helper(b).status;
    EXPECT_EQ(std::min(first, second), 0) << first << " " << second;
    EXPECT_EQ(std::max(first, second), 1) << first << " " << second;
    std::string now = config();
    EXPECT_TRUE(now == deleted) << (now == old_bytes ? "the old file" : "other") << ", "
                                << now.size() << " bytes";
    EXPECT_EQ(journals(), 0);
  }
}

// However many journals a run of kills left, one start settles them all.
TEST_F(SafeSave, EveryJournalLeftBehindGoesAtTheNextStart) {
  set_up_drive();
  std::string dir = std::string(getenv("ZIZ_TESTS_STATE_BASE")) + "/65534/ziz";
  fs::create_directories(dir);
  ASSERT_EQ(chown(dir.c_str(), nobody, nobody), 0);
  chmod(dir.c_str(), 0700);
  for (int i = 0; i < 100; i++) {
    char name[80];
    snprintf(name, sizeof name, "/rollback-%016x-%016x-%016x", 1, i, i);
    std::ofstream(dir + name) << "never acted on";
    ASSERT_EQ(chown((dir + name).c_str(), nobody, nobody), 0);
  }
  ASSERT_EQ(journals(), 100);
  start_again();
  EXPECT_EQ(journals(), 0);
}

// Saves far below a drive's root, where the walk up to the root that bounds
// every change takes many steps: made, in a folder that takes new files and
// in one that does not (written in place).
TEST_F(SafeSave, SavesFarBelowADrivesRootAreMade) {
  for (bool read_only : {false, true}) {
    SCOPED_TRACE(read_only ? "written in place" : "replaced");
    fs::remove_all(host("A"));
    std::string deep = "A/B/C/D/E/F/ZIZ";
    put(deep + "/ZIZ.CFG", dos_lines({"C:\\ZO_DUV", "DATA", "C:\\DATA\\"}));
    if (read_only) chmod(host(deep).c_str(), 0555);
    std::string r = in_child(
        30,
        [&]() -> std::string {
          char err[256];
          drives_reset();
          if (drive_map('C', root.c_str(), err, sizeof err) != 0) return err;
          set_start_directory("C:\\A\\B\\C\\D\\E\\F\\ZIZ");
          if (read_config() != 1) return "not read";
          if (insert_selector_into_config(1, "DATA", "C:\\DATA\\", "NEW", "C:\\NEW") != 0)
            return "not saved: " + std::to_string((int)dos_extended_error());
          return "";
        },
        true);
    EXPECT_EQ(r, "");
    EXPECT_NE(get(deep + "/ZIZ.CFG").find(dos_lines({"NEW", "C:\\NEW\\"})), std::string::npos);
    chmod(host(deep).c_str(), 0755);
  }
}

// A journal whose old contents do not hold their checksum any more (a bad
// block, a change by hand) is not put back: the file stays as the kill left
// it, rather than take bytes that were never its own.
TEST_F(SafeSave, AJournalWhoseOldContentsFailTheirChecksumIsNotUsed) {
  // Killed the latest it can be with the file torn: overwritten in part.
  int calls = count_calls("insert"), last_torn = 0;
  for (int k = 1; k <= calls; k++) {
    set_up_drive();
    run_helper(root, "insert", {{"ZIZ_FAULT_AT", std::to_string(k)}});
    std::string left = config();
    if (left != old_bytes && left != dos_lines(operations()[0].after)) last_torn = k;
  }
  ASSERT_NE(last_torn, 0);
  set_up_drive();
  run_helper(root, "insert", {{"ZIZ_FAULT_AT", std::to_string(last_torn)}});
  std::string torn = config();
  std::string dir = std::string(getenv("ZIZ_TESTS_STATE_BASE")) + "/65534/ziz";
  std::string journal;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string()[0] == 'r') journal = e.path();
  ASSERT_NE(journal, "");
  {
    // The old contents end the journal: their first byte, where the torn
    // file already holds new bytes.
    std::fstream f(journal, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(-(std::streamoff)old_bytes.size(), std::ios::end);
    char c = (char)f.get();
    f.seekp(-(std::streamoff)old_bytes.size(), std::ios::end);
    f.put((char)(c ^ 0x20));
  }
  start_again();
  EXPECT_TRUE(config() == torn) << config().size() << " bytes";
}

// A state folder that others may write in is not the user's own: another
// user could plant a journal (or a launch record) there for ziz to act on.
// It is passed over for the next folder, ~/.local/state/ziz.
TEST_F(SafeSave, AStateFolderOthersMayWriteInIsNotUsed) {
  int calls = count_calls("insert");
  const struct {
    const char* what;
    mode_t mode;
    bool used;
  } cases[] = {
      {"private", 0700, true},
      {"group-writable", 0720, false},
      {"world-writable", 0702, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_up_drive();
    std::string state = host("state"), home = host("home");
    fs::remove_all(state);
    fs::remove_all(home);
    fs::create_directories(state + "/ziz");
    fs::create_directories(home);
    for (const std::string& d : {state, state + "/ziz", home})
      ASSERT_EQ(chown(d.c_str(), nobody, nobody), 0);
    chmod((state + "/ziz").c_str(), c.mode);
    // Killed half way: the journal stays where it was kept.
    helper_end e = run_helper(
        root, "insert",
        {{"ZIZ_HELPER_STATE", state}, {"HOME", home}, {"ZIZ_FAULT_AT", std::to_string(calls / 2)}});
    ASSERT_TRUE(e.killed);
    auto count = [](const std::string& dir) {
      int n = 0;
      if (fs::exists(dir))
        for (const auto& f : fs::directory_iterator(dir))
          n += f.path().filename().string()[0] == 'r';
      return n;
    };
    EXPECT_EQ(count(state + "/ziz"), c.used ? 1 : 0);
    EXPECT_EQ(count(home + "/.local/state/ziz"), c.used ? 0 : 1);
  }
}

// A copy keeps the time of the file it copies, also when it is written over
// in place (a read-only start directory holding a writable TMP.RUD).
TEST_F(SafeSave, ACopyKeepsItsSourcesTimeAlsoInPlace) {
  for (bool read_only : {false, true}) {
    SCOPED_TRACE(read_only ? "written in place" : "replaced");
    fs::remove_all(host("ZIZ"));
    fs::remove_all(host("DATA"));
    put("DATA/PLAN.BAK", "the backup");
    put("ZIZ/TMP.RUD", "an older copy");
    struct timespec times[2] = {{0, UTIME_OMIT}, {946684800, 123456789}};  // 2000-01-01
    ASSERT_EQ(utimensat(AT_FDCWD, host("DATA/PLAN.BAK").c_str(), times, 0), 0);
    if (read_only) chmod(host("ZIZ").c_str(), 0555);
    std::string r = in_child(
        30,
        [&]() -> std::string {
          char err[256];
          drives_reset();
          if (drive_map('C', root.c_str(), err, sizeof err) != 0) return err;
          if (dos_copy("C:\\DATA\\PLAN.BAK", "C:\\ZIZ\\TMP.RUD") != 0)
            return "not copied: " + std::to_string((int)dos_extended_error());
          return "";
        },
        true);
    chmod(host("ZIZ").c_str(), 0755);
    EXPECT_EQ(r, "");
    EXPECT_EQ(get("ZIZ/TMP.RUD"), "the backup");
    struct stat st;
    ASSERT_EQ(stat(host("ZIZ/TMP.RUD").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 946684800);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
  }
}

// The state file is written whole: its new bytes, their sync, the rename
// over the old one, in that order; a failure at any of them is reported,
// and the old state stays as it was, with nothing left beside it.
TEST_F(SafeSave, AStateFileThatCannotBeWrittenIsReported) {
  std::string path = host("state");
  put("state", "ZIZ-STATE old\n");
  helper_end e = run_state_helper(path, {{"ZIZ_FAULT_COUNT", host("calls")}});
  ASSERT_EQ(e.status, 0);
  EXPECT_EQ(get("state"), "ZIZ-STATE new\n");
  EXPECT_EQ(get("calls"), "3\n") << "the write, its sync and the rename";
  for (int k = 1; k <= 3; k++) {
    SCOPED_TRACE("call " + std::to_string(k));
    put("state", "ZIZ-STATE old\n");
    e = run_state_helper(path, {{"ZIZ_FAULT_AT", std::to_string(k)}, {"ZIZ_FAULT", "EIO"}});
    EXPECT_EQ(e.status, 10 + (int)DOS_ERR_IO);
    EXPECT_EQ(get("state"), "ZIZ-STATE old\n");
    int beside = 0;
    for (const auto& f : fs::directory_iterator(root))
      beside += f.path().filename().string().rfind("state.new-", 0) == 0;
    EXPECT_EQ(beside, 0);
  }
}

// The order of each save's writes and syncs, as strace sees them: a file
// replaced is written and synced before it takes the old one's name, and
// the folder synced after; a file written in place is changed only once its
// journal and the state folder are synced, and its journal goes only once
// the file is synced.
TEST_F(SafeSave, EachSaveWritesAndSyncsInItsOrder) {
  if (system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  auto first = [](const std::vector<std::string>& v, const std::string& c) {
    for (size_t i = 0; i < v.size(); i++)
      if (v[i] == c) return (int)i;
    return -1;
  };
  auto last = [](const std::vector<std::string>& v, const std::string& c) {
    for (size_t i = v.size(); i-- > 0;)
      if (v[i] == c) return (int)i;
    return -1;
  };
  auto all = [](const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& c : v) out += c + " ";
    return out;
  };
  // Replaced: the start directory takes new files.
  set_up_drive();
  chmod(host("ZIZ").c_str(), 0777);
  std::vector<std::string> v = traced_calls(root, "insert");
  int rename_at = std::max(first(v, "renameat:new"), first(v, "rename:new"));
  ASSERT_GE(rename_at, 0) << all(v);
  EXPECT_GE(first(v, "write:new"), 0) << all(v);
  EXPECT_LT(last(v, "write:new"), last(v, "fsync:new")) << all(v);
  EXPECT_LT(last(v, "fsync:new"), rename_at) << all(v);
  EXPECT_GT(last(v, "fsync:dir"), rename_at) << all(v);
  EXPECT_EQ(config(), dos_lines(operations()[0].after));

  // In place: the start directory takes no new file.
  set_up_drive();
  v = traced_calls(root, "insert");
  int changed =
      std::min({first(v, "pwrite64:target") < 0 ? INT32_MAX : first(v, "pwrite64:target"),
                first(v, "fallocate:target") < 0 ? INT32_MAX : first(v, "fallocate:target"),
                first(v, "ftruncate:target") < 0 ? INT32_MAX : first(v, "ftruncate:target")});
  ASSERT_NE(changed, INT32_MAX) << all(v);
  int journal_synced = first(v, "fsync:journal"), state_synced = first(v, "fsync:state");
  EXPECT_GE(journal_synced, 0) << all(v);
  EXPECT_LT(journal_synced, changed) << all(v);
  EXPECT_GE(state_synced, 0) << all(v);
  EXPECT_LT(state_synced, changed) << all(v);
  int target_synced = last(v, "fsync:target"), dropped = last(v, "unlinkat:journal");
  EXPECT_LT(last(v, "pwrite64:target"), target_synced) << all(v);
  EXPECT_LT(target_synced, dropped) << all(v);
  EXPECT_EQ(config(), dos_lines(operations()[0].after));
}

// Another launcher of the same user starts while one is mid-way through a
// journalled in-place save, before that journal is whole: the journal, held
// by its live writer, is not taken for a dead one's, so when the writer is
// killed later in its overwrite the next start still puts the file back.
TEST_F(SafeSave, AStartMeanwhileLeavesALiveSavesJournalAlone) {
  const std::string new_bytes = dos_lines(operations()[0].after);
  int calls = count_calls("insert"), last_torn = 0;
  for (int k = 1; k <= calls; k++) {
    set_up_drive();
    run_helper(root, "insert", {{"ZIZ_FAULT_AT", std::to_string(k)}});
    if (config() != old_bytes && config() != new_bytes) last_torn = k;
  }
  ASSERT_NE(last_torn, 0);
  set_up_drive();
  pid_t a = start_helper(
      root, "insert", {{"ZIZ_FAULT_AT", std::to_string(last_torn)}, {"ZIZ_WRITE_DELAY_MS", "30"}});
  // Its journal has its name; its new contents are still being written.
  bool named = false;
  for (int waited = 0; waited < 10000 && !named; waited++) {
    named = journals() > 0;
    if (!named) usleep(1000);
  }
  ASSERT_TRUE(named);
  start_again();
  EXPECT_TRUE(wait_helper(a).killed);
  start_again();
  EXPECT_TRUE(config() == old_bytes || config() == new_bytes) << config().size() << " bytes";
  EXPECT_EQ(journals(), 0);
}

TEST_F(SafeSave, WithoutAnywhereForAJournalThereIsNoInPlaceSave) {
  set_up_drive();
  // The state folder, the home and the temporary folder all refuse it.
  std::string closed = host("closed");
  fs::create_directories(closed);
  chmod(closed.c_str(), 0555);
  helper_end e = run_helper(root, "insert",
                            {{"ZIZ_HELPER_STATE", closed}, {"HOME", closed}, {"TMPDIR", closed}});
  EXPECT_EQ(e.status, 10 + (int)DOS_ERR_NO_JOURNAL);
  EXPECT_EQ(config(), old_bytes);
}

// A real full disk: a small tmpfs of the test's own (a mount namespace of
// its own).  The in-place write of a ZIZ.CFG that grows into a page the disk
// no longer has fails before it changes a byte; with the room there, it
// succeeds.
TEST_F(SafeSave, AFullDiskStopsAnInPlaceWriteBeforeItChangesAByte) {
  std::string disk = host("disk");
  fs::create_directories(disk);
  chmod(root.c_str(), 0755);
  std::string out = in_child(30, [&]() -> std::string {
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return "skip: no mount namespace (" + std::string(strerror(errno)) + ")";
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0)
      return "skip: no tmpfs (" + std::string(strerror(errno)) + ")";
    // 4090 bytes: one page; a selector more needs a second.
    std::string cfg = dos_lines({"C:\\ZO_DUV", "A", "C:\\A\\"});
    cfg += std::string(4090 - cfg.size() - 2, 'x') + "\r\n";
    fs::create_directories(disk + "/ZIZ");
    fs::create_directories(disk + "/state");
    std::ofstream(disk + "/ZIZ/ZIZ.CFG", std::ios::binary) << cfg;
    // Every other page of the disk taken.
    std::ofstream filler(disk + "/filler", std::ios::binary);
    std::string page(4096, 'f');
    while (filler.write(page.data(), (std::streamsize)page.size()) && filler.flush()) {
    }
    filler.close();
    if (chown((disk + "/ZIZ/ZIZ.CFG").c_str(), nobody, nobody) != 0 ||
        chown((disk + "/state").c_str(), nobody, nobody) != 0 ||
        chmod((disk + "/ZIZ").c_str(), 0555) != 0)
      return std::string("set-up failed");
    use_private_state_dir(nobody);
    if (setgid(nobody) != 0 || setuid(nobody) != 0) return std::string("could not become nobody");
    host_user_changed();
    char err[256];
    drives_reset();
    if (drive_map('C', disk.c_str(), err, sizeof err) != 0) return std::string(err);
    set_start_directory("C:\\ZIZ");
    if (read_config() != 1) return std::string("no selector read");
    std::string result;
    int r = insert_selector_into_config(1, "A", "C:\\A\\", "NEW", "C:\\NEW");
    if (r != -1 || dos_extended_error() != DOS_ERR_DISK_FULL)
      result += "the full disk was not said; ";
    std::ifstream in(disk + "/ZIZ/ZIZ.CFG", std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(in)), {});
    if (now != cfg) result += "the file changed to " + std::to_string(now.size()) + " bytes; ";
    // The journal on the full disk too: it cannot be written, and the full
    // disk is what is said.
    std::string own_state = getenv("XDG_STATE_HOME");
    setenv("XDG_STATE_HOME", (disk + "/state").c_str(), 1);
    r = insert_selector_into_config(1, "A", "C:\\A\\", "NEW", "C:\\NEW");
    if (r != -1 || dos_extended_error() != DOS_ERR_DISK_FULL)
      result += "a journal on the full disk was not said as a full disk; ";
    setenv("XDG_STATE_HOME", own_state.c_str(), 1);
    // Room again: the same save goes through.
    unlink((disk + "/filler").c_str());
    if (insert_selector_into_config(1, "A", "C:\\A\\", "NEW", "C:\\NEW") != 0)
      result += "no save with room on the disk; ";
    std::ifstream again(disk + "/ZIZ/ZIZ.CFG", std::ios::binary);
    std::string saved((std::istreambuf_iterator<char>(again)), {});
    if (saved.find(dos_lines({"NEW", "C:\\NEW\\"})) == std::string::npos)
      result += "the new selector is not in the file; ";
    return result;
  });
  if (out.rfind("skip: ", 0) == 0) GTEST_SKIP() << out;
  EXPECT_EQ(out, "");
}

// What only an in-place write keeps: a file with other names (hard links,
// which may lie outside the drives) is not written over; one that this user
// does not own is, so that its owner, group and access stay.
TEST_F(SafeSave, WritesInPlaceKeepWhatTheFileIsAndTouchNoOtherName) {
  set_up_drive();
  std::string outside = root + "-outside";
  ASSERT_EQ(link(host("ZIZ/ZIZ.CFG").c_str(), outside.c_str()), 0);
  helper_end e = run_helper(root, "insert", {});
  EXPECT_EQ(e.status, 10 + (int)DOS_ERR_HARD_LINKED);
  EXPECT_EQ(config(), old_bytes);
  unlink(outside.c_str());

  // Owned by another user, writable by all, in a folder that takes new
  // files: still the other user's file afterwards.
  set_up_drive();
  chmod(host("ZIZ").c_str(), 0777);
  ASSERT_EQ(chown(host("ZIZ/ZIZ.CFG").c_str(), 1001, 1001), 0);
  chmod(host("ZIZ/ZIZ.CFG").c_str(), 0666);
  e = run_helper(root, "insert", {});
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(config(), dos_lines(operations()[0].after));
  struct stat st;
  ASSERT_EQ(stat(host("ZIZ/ZIZ.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1001u);
  EXPECT_EQ(st.st_gid, 1001u);
  EXPECT_EQ(st.st_mode & 0777, 0666u);
}

// The file of another user's launcher that was stopped half way through
// writing it over (its mark on the file, its journal out of this user's
// sight), where nobody is asked whether to go on with it: read, never
// written, and said.
TEST_F(SafeSave, AFileAnotherUsersLauncherLeftHalfWrittenIsLeftAlone) {
  set_up_drive();
  chmod(host("ZIZ").c_str(), 0777);
  const char mark[] = "uid=1001 host=elsewhere pid=1";
  ASSERT_EQ(setxattr(host("ZIZ/ZIZ.CFG").c_str(), "user.ziz.rollback", mark, sizeof mark - 1, 0),
            0);
  helper_end e = run_helper(root, "insert", {});
  EXPECT_EQ(e.status, 10 + (int)DOS_ERR_TORN) << "read, and not saved";
  std::string r = in_child(
      30,
      [this] {
        char err[256];
        drives_reset();
        if (drive_map('C', root.c_str(), err, sizeof err) != 0) return std::string(err);
        set_start_directory("C:\\ZIZ");
        int result = insert_selector_into_config(1, "SELECTOR1", "x", "NEW", "C:\\NEW");
        return std::to_string(result) + " " + std::to_string((int)dos_extended_error());
      },
      true);
  EXPECT_EQ(r, "-1 " + std::to_string((int)DOS_ERR_TORN));
  EXPECT_EQ(config(), old_bytes);
}

// A drive's folder renamed while ziz runs, and a link to another folder put
// in its place: what the link leads to is no drive, and nothing is written
// there.
TEST_F(SafeSave, ADriveFolderReplacedByALinkIsNoDrive) {
  std::string victim = root + "-victim";
  std::filesystem::create_directories(victim);
  std::ofstream(victim + "/DD.DD") << "victim";
  std::string r = in_child(30, [&]() -> std::string {
    char err[256];
    drives_reset();
    std::filesystem::create_directories(host("drive"));
    if (drive_map('C', host("drive").c_str(), err, sizeof err) != 0) return err;
    std::filesystem::rename(host("drive"), host("drive.moved"));
    std::filesystem::create_directory_symlink(victim, host("drive"));
    dos_rewrite w;
    if (dos_rewrite_begin("C:\\DD.DD", "w", DOS_REWRITE_OWN, &w) == 0) {
      dos_rewrite_end(&w, true);
      return "written";
    }
    return std::to_string((int)dos_extended_error());
  });
  EXPECT_EQ(r, std::to_string((int)DOS_ERR_OUTSIDE_DRIVES));
  std::ifstream in(victim + "/DD.DD");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "victim");
  std::filesystem::remove_all(victim);
}

// The new file of a rewrite killed half way is nobody's by the next rewrite
// of the file, which takes it away.
TEST_F(SafeSave, ANewFileLeftByAKilledRewriteGoesWithTheNext) {
  set_up_drive();
  chmod(host("ZIZ").c_str(), 0777);
  put("ZIZ/.ziz-0123456789abcdef-ZIZ.CFG", "left behind");
  put("ZIZ/.ziz-0123456789abcdef-OTHER.CFG", "another file's");
  helper_end e = run_helper(root, "insert", {});
  EXPECT_EQ(e.status, 0);
  EXPECT_FALSE(exists("ZIZ/.ziz-0123456789abcdef-ZIZ.CFG"));
  EXPECT_TRUE(exists("ZIZ/.ziz-0123456789abcdef-OTHER.CFG"));
}

// The journals are looked up from the state folder's last listing while the
// folder shows no change: a journal made, renamed or gone right after a
// listing, in the same tick of the clock, is seen at the next look all the
// same.
TEST(StateFolderNames, AChangeRightAfterAListingIsSeen) {
  temp_dir home;
  std::string saved = getenv("XDG_STATE_HOME") ? getenv("XDG_STATE_HOME") : "";
  bool was_set = getenv("XDG_STATE_HOME") != nullptr;
  setenv("XDG_STATE_HOME", home.path.c_str(), 1);
  std::string dir = home.path + "/ziz";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  auto names = [] {
    state_dir_names found[STATE_DIR_CHOICES];
    int n = list_existing_state_dirs(found);
    std::set<std::string> all;
    for (int i = 0; i < n; i++) all.insert(found[i].names->begin(), found[i].names->end());
    return all;
  };
  for (int round = 0; round < 50; round++) {
    SCOPED_TRACE(round);
    std::string a = "making-" + std::to_string(round), b = "rollback-" + std::to_string(round);
    names();
    { std::ofstream(dir + "/" + a) << "x"; }
    EXPECT_EQ(names().count(a), 1u);
    ASSERT_EQ(rename((dir + "/" + a).c_str(), (dir + "/" + b).c_str()), 0);
    std::set<std::string> now = names();
    EXPECT_EQ(now.count(a), 0u);
    EXPECT_EQ(now.count(b), 1u);
    ASSERT_EQ(unlink((dir + "/" + b).c_str()), 0);
    EXPECT_EQ(names().count(b), 0u);
    // Every other round, a pause: the listing taken then is one kept.
    if (round % 2) usleep(20000);
  }
  if (was_set)
    setenv("XDG_STATE_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
}

}  // namespace
