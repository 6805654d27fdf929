// The real program under strace: how many system calls each step costs.  On
// a network drive every file call is a round trip, so the count is the time.
// A step's calls are the file calls from the read of its last key to the
// read of the next; the cost of each drawing (or directory) is the
// difference between a folder of n and one of 3n, over 2n, so that what a
// step costs once (the frame, the rows shown) falls out.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures.h"
#include "tests/harness.h"
#include "tests/vterm_terminal.h"

#ifndef ZIZ_BINARY
#error "ZIZ_BINARY names the program under test"
#endif

namespace fs = std::filesystem;

namespace {

const char* const strace = "/usr/bin/strace";

// The calls of one strace -f log, each as its name and its whole line, without
// what the sanitizers' runtime makes of its own accord: memory mappings, and
// the pipes through which it tests whether memory can be read.
std::vector<std::pair<std::string, std::string>> calls(const std::string& log) {
  static const std::set<std::string> memory = {"mmap",    "munmap", "mprotect",
                                               "madvise", "brk",    "mremap"};
  std::vector<std::pair<std::string, std::string>> out;
  std::set<std::string> pipe_fds;
  std::istringstream in(slurp(log));
  std::string line;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of("0123456789 ");
    size_t paren = line.find('(', start);
    if (start == std::string::npos || paren == std::string::npos) continue;
    std::string name = line.substr(start, paren - start);
    if (memory.count(name)) continue;
    if (name == "pipe2") {
      // pipe2([3, 4], 0): both ends are the runtime's until closed.
      size_t a = line.find('[', paren), comma = line.find(',', a), b = line.find(']', comma);
      pipe_fds.insert(line.substr(a + 1, comma - a - 1));
      pipe_fds.insert(line.substr(comma + 2, b - comma - 2));
      continue;
    }
    std::string fd = line.substr(paren + 1, line.find_first_of(",)", paren) - paren - 1);
    if (pipe_fds.count(fd) && (name == "write" || name == "read" || name == "close")) {
      if (name == "close") pipe_fds.erase(fd);
      continue;
    }
    out.emplace_back(name, line);
  }
  return out;
}

// A start folder whose one selector, C:\DATA\, holds `drawings` drawings and
// `folders` directories, each with one directory inside.
struct traced_drive : small_drive {
  traced_drive(int drawings, int folders) : small_drive(one_selector) {
    for (int i = 0; i < drawings; i++) {
      char name[32];
      snprintf(name, sizeof name, "DATA/D%04d.RUD", i);
      write_drawing(root, name, i == 0 ? "ZZ" : "A", "B", "1995-03-01 10:00:00");
    }
    for (int i = 0; i < folders; i++) root.mkdir("DATA/F" + std::to_string(i) + "/G");
  }
};

// The calls of a run of the program under strace, with `args`, up to its
// first write to standard output.
size_t calls_before_first_write(const std::string& dir, const std::vector<std::string>& args,
                                const std::vector<std::string>& env) {
  std::string log = dir + "/../" + fs::path(dir).filename().string() + ".start.strace";
  vterm_terminal t(25, 80, ambiguous_cells::one);
  std::vector<std::string> argv = {strace, "-f", "-qq", "-o", log, ZIZ_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  t.start(dir, argv, env);
  t.wait_for([&] { return t.row_text(0).find("Vantro") != std::string::npos || !t.running(); });
  t.send("q");
  t.wait_end();
  auto all = calls(log);
  if (getenv("ZIZ_KEEP_STRACE") != nullptr)
    fs::copy_file(log, getenv("ZIZ_KEEP_STRACE"), fs::copy_options::overwrite_existing);
  fs::remove(log);
  for (size_t i = 0; i < all.size(); i++)
    if (all[i].first == "write" && all[i].second.find("write(1,") != std::string::npos) return i;
  ADD_FAILURE() << "no write to standard output";
  return all.size();
}

// Runs the program on `d` under strace, typing `keys` one by one (each is
// typed once the output has settled), then q.  The calls from the read of the
// last key to the next write to the terminal.
std::vector<std::pair<std::string, std::string>> step_calls(const traced_drive& d,
                                                            const std::vector<std::string>& keys) {
  std::string log = d.root.path + "/../" + fs::path(d.root.path).filename().string() + ".strace";
  vterm_terminal t(25, 80, ambiguous_cells::one);
  t.start(d.start, {strace, "-f", "-qq", "-o", log, ZIZ_BINARY, "--drive", "C=" + d.root.path},
          {"TERM=xterm-256color", "LANG=C.UTF-8"});
  auto settle = [&] {
    size_t seen;
    do {
      seen = t.written.size();
      t.pump(300);
    } while (t.written.size() != seen);
  };
  EXPECT_TRUE(t.wait_for([&] { return t.row_text(0).find("Vantro") != std::string::npos; }));
  settle();
  for (const std::string& k : keys) {
    t.send(k);
    settle();
  }
  t.send("q");
  t.wait_end();
  auto all = calls(log);
  fs::remove(log);
  // strace writes "\r" as it is; a key of one byte reads as "k".
  std::string last = keys.back() == "\r" ? "\\r" : keys.back();
  std::string read_of_key = "read(0, \"" + last + "\"";
  size_t from = all.size();
  for (size_t i = 0; i < all.size(); i++)
    if (all[i].second.find(read_of_key) != std::string::npos) from = i;
  // Up to the read of the next key; the terminal's part left out (the
  // frames, a progress window shown more or less often, the key wait).
  static const std::set<std::string> terminal = {
      "write", "poll", "ppoll", "rt_sigprocmask", "ioctl", "rt_sigaction", "clock_gettime"};
  std::vector<std::pair<std::string, std::string>> step;
  for (size_t i = from + 1; i < all.size(); i++) {
    if (all[i].second.find("read(0,") != std::string::npos) break;
    if (!terminal.count(all[i].first)) step.push_back(all[i]);
  }
  EXPECT_LT(from, all.size()) << "no read of the key " << last;
  return step;
}

// The step's calls but for the reads of the comments of the rows it shows:
// which rows those are, and which of them were read before, depends on the
// folder's order.
std::vector<std::pair<std::string, std::string>> without_rows_shown(
    const std::vector<std::pair<std::string, std::string>>& step) {
  std::vector<std::pair<std::string, std::string>> out;
  std::set<std::string> drawing_fds;
  for (const auto& c : step) {
    const std::string& line = c.second;
    if (c.first == "openat" && line.find(".RUD\"") != std::string::npos) {
      drawing_fds.insert(line.substr(line.rfind("= ") + 2));
      continue;
    }
    size_t paren = line.find('(');
    std::string fd = line.substr(paren + 1, line.find_first_of(",)", paren) - paren - 1);
    if (drawing_fds.count(fd)) {
      if (c.first == "close") drawing_fds.erase(fd);
      continue;
    }
    out.push_back(c);
  }
  return out;
}

std::string listing(const std::vector<std::pair<std::string, std::string>>& step) {
  std::map<std::string, int> by_name;
  for (const auto& c : step) by_name[c.first]++;
  std::string s;
  for (const auto& [name, n] : by_name) s += "  " + name + " " + std::to_string(n) + "\n";
  return s;
}

class FileCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(strace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    // LeakSanitizer cannot run under ptrace.
    keep("ASAN_OPTIONS", (env("ASAN_OPTIONS") + ":detect_leaks=0").c_str());
    // No state folder: the same calls on every machine, whatever its user
    // has saved before.
    keep("HOME", home.path.c_str());
    keep("XDG_STATE_HOME", (home.path + "/state").c_str());
    keep("TMPDIR", home.path.c_str());
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      if (value.first)
        setenv(name.c_str(), value.second.c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  static std::string env(const char* name) {
    const char* v = getenv(name);
    return v ? v : "";
  }
  void keep(const char* name, const char* value) {
    saved[name] = {getenv(name) != nullptr, env(name)};
    setenv(name, value, 1);
  }
  temp_dir home;
  std::map<std::string, std::pair<bool, std::string>> saved;
};

// S reads each drawing's time with one stat relative to the open folder; F
// each drawing's comments with an open relative to it that neither waits nor
// follows a link, one positioned read (which a FIFO refuses: the folder's
// read told a plain file, so no fstat) and the close; T enters each
// directory with one look at it (no access probe), one open and the reads of
// its entries.
TEST_F(FileCalls, EachDrawingAndDirectoryCostsWhatItMust) {
  const struct {
    const char* step;
    std::vector<std::string> keys;
    bool folders;  // n folders to walk; else n drawings
    double per_item;
    bool rows_apart;  // the reads of the rows shown left out
  } cases[] = {
      {"S", {"s"}, false, 1.0, true},
      {"F", {"f", "ZZ", "\r"}, false, 3.0, false},
      {"T", {"t"}, true, 2 * 5.0, false},  // each folder holds one more
  };
  const int n = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    traced_drive small(c.folders ? 0 : n, c.folders ? n : 0);
    traced_drive large(c.folders ? 0 : 3 * n, c.folders ? 3 * n : 0);
    auto few = step_calls(small, c.keys), many = step_calls(large, c.keys);
    if (c.rows_apart) {
      few = without_rows_shown(few);
      many = without_rows_shown(many);
    }
    double per = (double)((int)many.size() - (int)few.size()) / (2 * n);
    EXPECT_LE(per, c.per_item) << "calls with " << n << ":\n"
                               << listing(few) << "with " << 3 * n << ":\n"
                               << listing(many);
    EXPECT_GT(per, 0.0) << "the step was not measured:\n" << listing(many);
    for (const auto& call : many) {
      // No probe of a right the stat has told already.
      EXPECT_EQ(call.first.find("access"), std::string::npos) << call.second;
      // No file named by its whole path: each relative to its open folder.
      if (!c.folders && (call.first == "openat" || call.first == "newfstatat")) {
        EXPECT_EQ(call.second.find("/DATA/D"), std::string::npos) << call.second;
      }
    }
  }
}

// The start up to the first frame's one write: what it costs beyond the
// process's own start (the runtime's, the same for ziz --version in the C
// locale, which makes no file call before its write).  The goal is 120
// calls in all in the benchmark's build (119 drawings, 20 rows of them, two
// drives).  The same start counted both ways made 118 calls there and 100
// here (this drive is one; the process's own start and memory mappings are
// not counted here), so 120 there is 102 here.  With the user's state
// folder there (as every user of ziz-run has it, holding its run's folder:
// its journals are looked up from one listing, not from one a file read) 7
// more.  A change that adds to them fails here.
TEST_F(FileCalls, TheFirstFrameKeepsToItsCalls) {
  const struct {
    const char* state;
    bool there;
    size_t most;
  } cases[] = {
      {"no state folder", false, 102},
      {"a state folder", true, 109},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    std::string state = getenv("XDG_STATE_HOME");
    fs::remove_all(state);
    if (c.there) {
      fs::create_directories(state + "/ziz/run-Ab12Cd");
      fs::permissions(state + "/ziz", fs::perms::owner_all);
    }
    traced_drive d(119, 0);
    size_t start = calls_before_first_write(d.start, {"--version"}, {"LC_ALL=C"});
    size_t frame = calls_before_first_write(d.start, {"--drive", "C=" + d.root.path},
                                            {"TERM=xterm-256color", "LANG=C.UTF-8"});
    ASSERT_GT(frame, start);
    EXPECT_LE(frame - start, c.most) << frame << " calls, of which " << start << " the start's";
  }
}

}  // namespace
