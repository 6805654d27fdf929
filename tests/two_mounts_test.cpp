// Two PCs on one share whose fcntl locks do not meet: one folder reached
// through two FUSE mounts of it (bindfs), as two clients of a drive mounted
// without shared locks (NFS `nolock`, sshfs, some SMB setups) reach it.
// Launchers on both mounts edit ZIZ.CFG and the index at once, every write
// slowed down by the fault shim so that their steps interleave: no file is
// ever deleted, cut or torn, and no edit is lost.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "files/config_file.h"
#include "files/index_file.h"
#include "files/start_directory.h"
#include "platform/dos/drives.h"
#include "platform/platform.h"
#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> base_config = {"C:\\ZO_DUV", "DATA", "C:\\DATA\\", "WORK",
                                              "C:\\WORK\\"};
const std::vector<std::string> base_index = {"C:\\ONE", "C:\\TWO", "C:\\THREE"};

// One launcher's work, run in a process of its own on the mount it is given:
// each round adds a selector and an index entry of its own and takes the
// previous round's away again.  Every save's result goes into its log, one
// line each: "cfg+ NAME 0", "cfg- NAME 0", "idx NAME 0" (0 kept, else the
// DOS error; a delete of a selector no longer there logs 1).
TEST(TwoMountsLauncher, DISABLED_Run) {
  const char* root = getenv("ZIZ_LAUNCHER_ROOT");
  const char* who = getenv("ZIZ_LAUNCHER_ID");
  const char* go = getenv("ZIZ_LAUNCHER_GO");
  if (root == nullptr || who == nullptr || go == nullptr) GTEST_SKIP();
  int rounds = atoi(getenv("ZIZ_LAUNCHER_ROUNDS"));
  char err[256];
  drives_reset();
  if (drive_map('C', root, err, sizeof err) != 0) _exit(2);
  set_start_directory("C:\\ZIZ");
  if (read_config() == 0 || read_index("C:\\ZO_DUV", CAD_PROGRAMS_INDEX) == 0) _exit(3);
  FILE* log = fopen(getenv("ZIZ_LAUNCHER_LOG"), "w");
  if (log == nullptr) _exit(4);
  char c;
  if (read(atoi(go), &c, 1) != 0) _exit(5);  // all set off when the pipe closes
  std::string previous;
  for (int r = 0; r < rounds; r++) {
    std::string name = std::string("W") + who + "R" + std::to_string(r);
    std::string dir = "C:\\" + name;
    int res = insert_selector_into_config(1, selector_name(1), selector_path(1), name.c_str(),
                                          dir.c_str());
    fprintf(log, "cfg+ %s %d\n", name.c_str(), res == 0 ? 0 : (int)dos_extended_error());
    if (!previous.empty()) {
      int k = 1;
      while (k <= selector_count() && previous != selector_name(k)) k++;
      std::string path = "C:\\" + previous + "\\";
      res = delete_selector_from_config(k, previous.c_str(), path.c_str());
      fprintf(log, "cfg- %s %d\n", previous.c_str(), res < 0 ? (int)dos_extended_error() : res);
    }
    put_index_entry(1, dir.c_str());
    if (!previous.empty()) {
      std::string old = "C:\\" + previous;
      for (int i = 1; i <= index_count(); i++)
        if (old == index_entry(i)) {
          char out[INDEX_LINE_SIZE];
          take_index_entry(i, out, sizeof out);
          break;
        }
    }
    res = save_index();
    fprintf(log, "idx %s %d\n", name.c_str(), res == 0 ? 0 : (int)dos_extended_error());
    fflush(log);
    previous = name;
  }
  fclose(log);
  _exit(0);
}

bool have_bindfs() { return system("command -v bindfs >/dev/null 2>&1") == 0; }

// A FUSE mount of `from` at `at`, undone at the end.
struct bind_mount {
  std::string at, why_not;
  bind_mount(const std::string& from, const std::string& to) {
    std::string out = to + ".err";
    // No attribute or entry caching: what one mount changes the other sees
    // at once, as a network drive's clients do.
    std::string cmd = "bindfs '" + from + "' '" + to + "' 2>'" + out + "'";
    if (system(cmd.c_str()) == 0) {
      at = to;
    } else {
      std::ifstream f(out);
      std::getline(f, why_not, '\0');
      if (why_not.empty()) why_not = "bindfs failed";
    }
  }
  ~bind_mount() {
    if (at.empty()) return;
    for (int tries = 0; tries < 50; tries++) {
      if (system(("fusermount -u '" + at + "' 2>/dev/null || umount '" + at + "' 2>/dev/null")
                     .c_str()) == 0)
        return;
      usleep(100 * 1000);
    }
  }
};

std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      out.push_back(bytes.substr(at) + "<no CR LF>");
      break;
    }
    out.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

TEST(TwoMounts, LaunchersOnTwoMountsOfOneFolderLoseNothing) {
  if (!have_bindfs()) GTEST_SKIP() << "bindfs is not installed (tools/test.sh installs it)";
  int fuse = open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fuse < 0) GTEST_SKIP() << "no FUSE here: /dev/fuse cannot be opened";
  close(fuse);
  temp_dir share, mounts;
  share.write("ZIZ/ZIZ.CFG", dos_lines(base_config), true);
  share.write("ZIZ/ROZERE.DAT", "#0% std\nrun %zivedo%\n##\n");
  share.write("ZO_DUV/ZE_RADA0.000", dos_lines(base_index), true);
  std::string at[2] = {mounts.mkdir("a"), mounts.mkdir("b")};
  bind_mount a(share.path, at[0]);
  if (a.at.empty()) GTEST_SKIP() << "FUSE cannot mount here: " << a.why_not;
  bind_mount b(share.path, at[1]);
  ASSERT_FALSE(b.at.empty()) << b.why_not;

  const int launchers = 4, rounds = 25;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  fflush(stdout);
  fflush(stderr);
  std::vector<pid_t> pids;
  for (int w = 0; w < launchers; w++) {
    pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      setenv("ZIZ_LAUNCHER_ROOT", at[w % 2].c_str(), 1);
      setenv("ZIZ_LAUNCHER_ID", std::to_string(w).c_str(), 1);
      setenv("ZIZ_LAUNCHER_GO", std::to_string(go[0]).c_str(), 1);
      setenv("ZIZ_LAUNCHER_ROUNDS", std::to_string(rounds).c_str(), 1);
      setenv("ZIZ_LAUNCHER_LOG", (mounts.path + "/log" + std::to_string(w)).c_str(), 1);
      setenv("ZIZ_WRITE_DELAY_MS", "20", 1);
      std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
      setenv("ASAN_OPTIONS", (asan + ":verify_asan_link_order=0").c_str(), 1);
      setenv("LD_PRELOAD", ZIZ_FAULT_SHIM, 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      alarm(240);
      execl("/proc/self/exe", "ziz_tests", "--gtest_also_run_disabled_tests",
            "--gtest_filter=TwoMountsLauncher.DISABLED_Run", (char*)nullptr);
      _exit(127);
    }
    pids.push_back(pid);
  }
  close(go[0]);
  usleep(300 * 1000);  // each has read both files
  close(go[1]);
  for (pid_t pid : pids) {
    int ws = 0;
    waitpid(pid, &ws, 0);
    EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0) << "status " << ws;
  }

  // What each launcher's saves said: every one kept (they take turns by the
  // lock files), each selector found again by its delete.
  std::set<std::string> selectors, entries;
  int saves = 0;
  for (int w = 0; w < launchers; w++) {
    std::ifstream log(mounts.path + "/log" + std::to_string(w));
    std::string op, name;
    int res;
    while (log >> op >> name >> res) {
      saves++;
      EXPECT_EQ(res, 0) << op << " " << name;
      if (res != 0) continue;
      if (op == "cfg+") selectors.insert(name);
      if (op == "cfg-") selectors.erase(name);
    }
    entries.insert("C:\\W" + std::to_string(w) + "R" + std::to_string(rounds - 1));
  }
  EXPECT_EQ(saves, launchers * (3 * rounds - 1));

  // The files as each edit left them: the base lines in their order, the
  // launchers' last selectors and entries between them, nothing else.
  std::vector<std::string> cfg = lines_of(share.read("ZIZ/ZIZ.CFG"));
  ASSERT_EQ(cfg.size(), base_config.size() + 2 * launchers) << share.read("ZIZ/ZIZ.CFG");
  std::vector<std::string> kept(cfg.begin(), cfg.begin() + 3);
  std::set<std::string> found;
  for (size_t i = 3; i + 2 < cfg.size(); i += 2) {
    found.insert(cfg[i]);
    EXPECT_EQ(cfg[i + 1], "C:\\" + cfg[i] + "\\");
  }
  kept.insert(kept.end(), cfg.end() - 2, cfg.end());
  EXPECT_EQ(kept, base_config);
  EXPECT_EQ(found, selectors);
  std::vector<std::string> index = lines_of(share.read("ZO_DUV/ZE_RADA0.000"));
  ASSERT_EQ(index.size(), base_index.size() + launchers) << share.read("ZO_DUV/ZE_RADA0.000");
  EXPECT_EQ(std::set<std::string>(index.begin(), index.begin() + launchers), entries);
  EXPECT_EQ(std::vector<std::string>(index.begin() + launchers, index.end()), base_index);
  // Nothing left behind: no new file, no lock file.
  for (const char* dir : {"ZIZ", "ZO_DUV"})
    for (const auto& e : fs::directory_iterator(share.path + "/" + dir))
      EXPECT_NE(e.path().filename().string()[0], '.') << "left over: " << e.path();
}

}  // namespace
