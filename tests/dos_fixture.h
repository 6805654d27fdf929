// A real temporary host folder for the DOS file service tests, with the
// drive table forgotten before and after each test.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/platform.h"
#include "tests/harness.h"

class DosFixture : public ::testing::Test {
 protected:
  std::string root;

  void SetUp() override {
    char tmpl[] = "/tmp/ziz-dos-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    drives_reset();
  }
  void TearDown() override {
    drives_reset();
    std::filesystem::remove_all(root);
  }

  std::string host(const std::string& rel) const { return root + "/" + rel; }

  // Writes raw bytes, making the folders on the way.
  void put(const std::string& rel, const std::string& bytes) {
    std::filesystem::path p = host(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string get(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void dir(const std::string& rel) { std::filesystem::create_directories(host(rel)); }
  bool exists(const std::string& rel) const {
    struct stat st;
    return lstat(host(rel).c_str(), &st) == 0;
  }

  // Maps `letter` to a folder below the temporary one and makes it current.
  void map(char letter, const std::string& rel = "") {
    dir(rel);
    char err[256];
    ASSERT_EQ(drive_map(letter, host(rel).c_str(), err, sizeof err), 0) << err;
    dos_set_drive((letter & ~0x20) - 'A');
  }

  static std::string cwd() {
    char buf[256];
    if (dos_getcwd(buf, sizeof buf) != 0) return "(failed)";
    return buf;
  }

  // Every name a search yields, in its order.
  static std::vector<std::string> find_all(const char* pattern, unsigned attrib) {
    std::vector<std::string> names;
    dos_find f{};
    for (int r = dos_findfirst(pattern, attrib, &f); r == 0; r = dos_findnext(&f))
      names.push_back(f.name);
    return names;
  }
  static std::set<std::string> find_set(const char* pattern, unsigned attrib) {
    std::vector<std::string> v = find_all(pattern, attrib);
    return std::set<std::string>(v.begin(), v.end());
  }

  // Runs `body` in a child process that is killed after `seconds`, so that a
  // call that blocks or spins fails the test instead of hanging the tests.
  // Returns what the body returns (empty for success), or how the child
  // ended.  With `as_nobody`, a child of root runs as the user nobody, who
  // is given the temporary folder first, so that permissions hold.
  std::string in_child(unsigned seconds, const std::function<std::string()>& body,
                       bool as_nobody = false) {
    const uid_t nobody = 65534;
    if (as_nobody && geteuid() == 0) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (lchown(e.path().c_str(), nobody, nobody) != 0) return "lchown failed";
      if (lchown(root.c_str(), nobody, nobody) != 0) return "lchown failed";
    }
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return "pipe failed";
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
      close(pipe_fds[0]);
      alarm(seconds);
      std::string out;
      if (as_nobody && geteuid() == 0) use_private_state_dir(nobody);
      if (as_nobody && geteuid() == 0 &&
          (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) {
        out = "could not become nobody";
      } else {
        if (as_nobody) host_user_changed();
        out = body();
      }
      ssize_t w = write(pipe_fds[1], out.data(), out.size());
      _exit(w == (ssize_t)out.size() ? 0 : 1);
    }
    close(pipe_fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      out.append(buf, (size_t)n);
    }
    close(pipe_fds[0]);
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(ws) && WTERMSIG(ws) == SIGALRM)
      return out + "(still running after its time limit)";
    if (WIFSIGNALED(ws)) return out + "(killed by signal " + std::to_string(WTERMSIG(ws)) + ")";
    if (WEXITSTATUS(ws) != 0) return out + "(child exited " + std::to_string(WEXITSTATUS(ws)) + ")";
    return out;
  }

  // The whole text of a DOS file read through dos_fgets.
  static std::string read_dos(const char* path, const char* mode = "r") {
    DOSFILE* f = dos_fopen(path, mode);
    if (f == nullptr) return "(no file)";
    std::string all;
    char buf[64];
    while (dos_fgets(buf, sizeof buf, f) != nullptr) all += buf;
    dos_fclose(f);
    return all;
  }
};
