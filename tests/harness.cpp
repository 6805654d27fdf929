// The scenario runner: the whole program in a child process on the virtual
// console, its screens and status sent back through a file.

#include "tests/harness.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/console.h"
#include "platform/cp932.h"
#include "platform/drives.h"
#include "platform/glyphs.h"
#include "platform/key_names.h"
#include "platform/platform.h"
#include "shell/startup.h"

// Built with AddressSanitizer, the child looks for leaks before it ends:
// its quick exit would skip the check made at a normal exit.
#if defined(__SANITIZE_ADDRESS__)
#define ZIZ_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZIZ_LEAK_CHECK 1
#endif
#endif
#ifdef ZIZ_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

enum { CHILD_SET_UP_FAILED = 3, CHILD_LEAKED = 4 };
enum { NOBODY = 65534 };

std::vector<uint16_t> keys(const std::string& names) {
  std::vector<uint16_t> out;
  std::istringstream in(names);
  std::string name;
  while (in >> name) {
    uint16_t k = key_word_of_name(name.c_str());
    if (k == 0) throw std::invalid_argument("no key is called " + name);
    out.push_back(k);
  }
  return out;
}

std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<uint16_t> typed(const std::string& utf8) {
  std::vector<uint16_t> out;
  const uint8_t* s = (const uint8_t*)utf8.data();
  size_t n = utf8.size(), i = 0;
  while (i < n) {
    uint32_t cp;
    int len = utf8_decode(s + i, n - i, &cp);
    if (len <= 0) throw std::invalid_argument("typed text is not UTF-8");
    i += (size_t)len;
    if (cp < 0x80) {
      out.push_back(key_word_of_ascii((uint8_t)cp));
      continue;
    }
    uint8_t b[2];
    int m = ucs_to_cp932(cp, b);
    for (int j = 0; j < m; j++) out.push_back(b[j]);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Results travel from the child as a flat stream of numbers and byte strings.

static void put_int(std::ostream& o, long v) { o << v << '\n'; }
static void put_bytes(std::ostream& o, const std::string& b) {
  put_int(o, (long)b.size());
  o.write(b.data(), (std::streamsize)b.size());
  o << '\n';
}
static long get_int(std::istream& i) {
  long v = 0;
  i >> v;
  i.get();
  return v;
}
static std::string get_bytes(std::istream& i) {
  long n = get_int(i);
  std::string b((size_t)n, '\0');
  i.read(b.data(), n);
  i.get();
  return b;
}

static void put_shot(std::ostream& o, const screen_shot& s) {
  put_int(o, s.cols);
  put_int(o, s.rows);
  put_int(o, s.cursor_col);
  put_int(o, s.cursor_row);
  put_int(o, s.cursor_visible);
  put_bytes(o, std::string(s.cells.begin(), s.cells.end()));
}

static screen_shot get_shot(std::istream& i) {
  screen_shot s;
  s.cols = (int)get_int(i);
  s.rows = (int)get_int(i);
  s.cursor_col = (int)get_int(i);
  s.cursor_row = (int)get_int(i);
  s.cursor_visible = get_int(i) != 0;
  std::string b = get_bytes(i);
  s.cells.assign(b.begin(), b.end());
  return s;
}

static void redirect(int to, const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    dup2(fd, to);
    close(fd);
  }
}

// The limit on the size of files written, for the program's run alone: the
// results written after it must not be cut.
static void limit_file_size(long limit, rlim_t* saved) {
  struct rlimit rl;
  getrlimit(RLIMIT_FSIZE, &rl);
  *saved = rl.rlim_cur;
  if (limit <= 0) return;
  signal(SIGXFSZ, SIG_IGN);
  rl.rlim_cur = (rlim_t)limit;
  setrlimit(RLIMIT_FSIZE, &rl);
}

static void unlimit_file_size(rlim_t saved) {
  struct rlimit rl;
  getrlimit(RLIMIT_FSIZE, &rl);
  rl.rlim_cur = saved;
  setrlimit(RLIMIT_FSIZE, &rl);
}

[[noreturn]] static void child(const scenario& sc, const std::string& result_path,
                               const std::string& out_path, const std::string& err_path) {
  redirect(1, out_path);
  redirect(2, err_path);
  // Opened now: a child that gives up root could not open it later.
  int result_fd = open(result_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char err[512];
  drives_reset();
  for (const std::string& d : sc.drives) {
    if (d.size() < 3 || drive_map(d[0], d.c_str() + 2, err, sizeof err) != 0) {
      fprintf(stderr, "drive %s: %s\n", d.c_str(), err);
      _exit(CHILD_SET_UP_FAILED);
    }
  }
  if (sc.drives.empty() && drive_map('C', sc.start_dir.c_str(), err, sizeof err) != 0) {
    fprintf(stderr, "drive C: %s\n", err);
    _exit(CHILD_SET_UP_FAILED);
  }
  if (drive_start(sc.start_dir.c_str(), err, sizeof err) != 0) {
    fprintf(stderr, "start: %s\n", err);
    _exit(CHILD_SET_UP_FAILED);
  }
  virtual_console vc;
  vc.type_ahead(sc.ahead);
  for (const auto& b : sc.bursts) vc.then(b);
  if (sc.close_at_end) vc.close_when_done();
  vc.at_wait = sc.at_wait;
  if (sc.dosv) console_attach(&vc, sc.cols, sc.rows);
  if (sc.in_child) sc.in_child();
  if (sc.as_nobody && geteuid() == 0 &&
      (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) {
    perror("as nobody");
    _exit(CHILD_SET_UP_FAILED);
  }

  int status = -1;
  bool ended = false;
  rlim_t saved;
  limit_file_size(sc.fsize_limit, &saved);
  if (sc.time_limit > 0) alarm(sc.time_limit);
  try {
    status = run_launcher();
  } catch (const script_ended&) {
    ended = true;
  }
  fflush(stdout);
  unlimit_file_size(saved);
  bool leaked = false;
#ifdef ZIZ_LEAK_CHECK
  leaked = __lsan_do_recoverable_leak_check() != 0;
#endif

  std::ostringstream o;
  put_int(o, status);
  put_int(o, ended);
  put_int(o, (long)vc.waits.size());
  for (const auto& w : vc.waits) put_shot(o, w);
  put_shot(o, screen_shot::of(console_screen()));
  put_int(o, dos_get_drive());
  char cwd[256] = "";
  dos_getcwd(cwd, sizeof cwd);
  put_bytes(o, cwd);
  std::string bytes = o.str();
  bool written =
      result_fd >= 0 && write(result_fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
  if (!written) _exit(CHILD_SET_UP_FAILED);
  _exit(leaked ? CHILD_LEAKED : 0);
}

void open_to_all(const std::string& path) {
  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms::all, fs::perm_options::add);
  for (const auto& e : fs::recursive_directory_iterator(path))
    if (!e.is_symlink()) fs::permissions(e.path(), fs::perms::all, fs::perm_options::add);
}

bool harness_checks_leaks() {
#ifdef ZIZ_LEAK_CHECK
  return true;
#else
  return false;
#endif
}

static std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

run_result run_ziz(const scenario& sc) {
  char pattern[] = "/tmp/ziz-run-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  std::string dir = pattern;
  std::string result_path = dir + "/result", out_path = dir + "/stdout", err_path = dir + "/stderr";
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) child(sc, result_path, out_path, err_path);

  run_result r;
  int ws = 0;
  waitpid(pid, &ws, 0);
  if (WIFSIGNALED(ws) && WTERMSIG(ws) == SIGALRM)
    r.crash = "still running after its time limit (blocked or spinning)";
  else if (WIFSIGNALED(ws))
    r.crash = "killed by signal " + std::to_string(WTERMSIG(ws));
  else if (WEXITSTATUS(ws) == CHILD_LEAKED)
    r.crash = "leaked memory";
  else if (WEXITSTATUS(ws) != 0)
    r.crash = "child exited " + std::to_string(WEXITSTATUS(ws));

  std::ifstream i(result_path, std::ios::binary);
  if (i) {
    r.status = (int)get_int(i);
    r.script_ended = get_int(i) != 0;
    long n = get_int(i);
    for (long k = 0; k < n; k++) r.waits.push_back(get_shot(i));
    r.last = get_shot(i);
    r.drive = (int)get_int(i);
    r.cwd = get_bytes(i);
  } else if (r.crash.empty()) {
    r.crash = "no result";
  }
  r.out = slurp(out_path);
  std::string err = slurp(err_path);
  std::filesystem::remove_all(dir);
  // Every scenario fails on a child that did not end cleanly, whether or not
  // the test looks at r.crash.
  if (!r.crash.empty()) ADD_FAILURE() << "the scenario's child: " << r.crash << "\n" << err;
  return r;
}

// ---------------------------------------------------------------------------

std::string text_at(const screen_shot& s, int col, int row, int n) {
  if (row < 0 || row >= s.rows || col < 0 || col >= s.cols) return "";
  if (col + n > s.cols) n = s.cols - col;
  char out[4096];
  row_to_utf8((const uint8_t(*)[2])(s.cells.data() + ((size_t)row * s.cols + col) * 2), n, out,
              sizeof out);
  return out;
}

std::string row_text(const screen_shot& s, int row) { return text_at(s, 0, row, s.cols); }

std::string attrs_at(const screen_shot& s, int col, int row, int n) {
  std::string out;
  char hex[4];
  for (int x = col; x < col + n && x < s.cols; x++) {
    snprintf(hex, sizeof hex, "%02X", s.attr(x, row));
    if (!out.empty()) out += ' ';
    out += hex;
  }
  return out;
}

// ---------------------------------------------------------------------------

temp_dir::temp_dir() {
  char pattern[] = "/tmp/ziz-test-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

temp_dir::~temp_dir() {
  std::error_code ec;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path, ec);
}

std::string temp_dir::mkdir(const std::string& rel) const {
  std::string p = path + "/" + rel;
  std::filesystem::create_directories(p);
  return p;
}

std::string temp_dir::write(const std::string& rel, const std::string& text, bool raw) const {
  std::string p = path + "/" + rel;
  std::filesystem::create_directories(std::filesystem::path(p).parent_path());
  std::string bytes = raw ? text : to_cp932(text);
  if (!raw) {
    std::string crlf;
    for (char c : bytes) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    bytes = crlf;
  }
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), (std::streamsize)bytes.size());
  return p;
}

std::string temp_dir::read(const std::string& rel) const {
  std::ifstream f(path + "/" + rel, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string to_utf8(const std::string& cp932) {
  std::string out(cp932.size() * 3 + 1, '\0');
  int n = cp932_to_utf8(cp932.data(), cp932.size(), out.data(), out.size());
  if (n < 0) throw std::invalid_argument("not CP932");
  out.resize((size_t)n);
  return out;
}

std::string to_cp932(const std::string& utf8) {
  std::string out(utf8.size() + 1, '\0');
  int n = utf8_to_cp932(utf8.data(), utf8.size(), out.data(), out.size());
  if (n < 0) throw std::invalid_argument("no CP932 form");
  out.resize((size_t)n);
  return out;
}
