// The scenario runner: the whole program in a child process on the virtual
// console, its screens and status sent back through a file.

#include "tests/harness.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/bios/key_names.h"
#include "platform/console.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drives.h"
#include "platform/platform.h"
#include "platform/saves/state_file.h"
#include "platform/text/cp932.h"
#include "platform/text/glyphs.h"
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

// Exit codes of the child itself, read by run_ziz. The program's own exit status travels in the
// result file, so a program that ends with 3 is not taken for a failed set-up.
enum { CHILD_SET_UP_FAILED = 3, CHILD_LEAKED = 4 };
// Used both as the user id and as the group id when the child gives up root.
enum { NOBODY = 65534 };

// What the program keeps between its runs (rollback journals) goes to a
// folder of the tests' own, one per user, never to the home of whoever runs
// the tests.  Made when the tests start, removed when they end.
namespace {
struct tests_state_dirs {
  // Stays empty when mkdtemp fails. use_private_state_dir then does nothing and the destructor has
  // nothing to remove.
  std::string base;
  // A fork copies this object, so the destructor compares process ids: only the process that made
  // the folder removes it.
  pid_t owner;
  tests_state_dirs() : owner(getpid()) {
    // A process of the tests started by another one shares its folders.
    if (const char* given = getenv("ZIZ_TESTS_STATE_BASE")) {
      base = given;
      // No running process sees 0 as its own id, so a process that borrowed the folder leaves it
      // for the one that made it.
      owner = 0;
      return;
    }
    // An array and not a pointer to a literal, because mkdtemp writes the name it chose over the
    // X's.
    char tmpl[] = "/tmp/ziz-tests-state-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return;
    base = tmpl;
    // mkdtemp gives the folder mode 0700. Other users must be able to pass through it to reach the
    // subfolder made for them.
    chmod(base.c_str(), 0755);
    // Processes started from here inherit the variable and take the branch above instead of making
    // a folder of their own.
    setenv("ZIZ_TESTS_STATE_BASE", base.c_str(), 1);
    // Reads state_dirs.base while state_dirs is still being constructed, so base must have its
    // value by this point.
    use_private_state_dir(getuid());
  }
  ~tests_state_dirs() {
    if (!base.empty() && getpid() == owner) {
      // The error code form keeps a failed removal from throwing out of a destructor.
      std::error_code ec;
      std::filesystem::remove_all(base, ec);
    }
  }
};
tests_state_dirs state_dirs;
}  // namespace

void use_private_state_dir(uid_t uid) {
  if (state_dirs.base.empty()) return;
  std::string dir = state_dirs.base + "/" + std::to_string((unsigned long)uid);
  // The result is not looked at: a second call for the same user finds the folder already there
  // and goes on with it.
  mkdir(dir.c_str(), 0700);
  // The group id -1 leaves the group as it is. Giving the folder to another user takes root, so a
  // child calls this before it changes its user; XDG_STATE_HOME is set whether or not the change
  // succeeds.
  if (chown(dir.c_str(), uid, (gid_t)-1) != 0) {
  }
  setenv("XDG_STATE_HOME", dir.c_str(), 1);
}

std::vector<uint16_t> keys(const std::string& names) {
  std::vector<uint16_t> out;
  std::istringstream in(names);
  std::string name;
  // Names are split at white space, so "Down Down Enter" gives three words and an empty string
  // gives none.
  while (in >> name) {
    uint16_t k = key_word_of_name(name.c_str());
    // Key word 0 stands for an unknown name, so a misspelt key stops the test here instead of
    // being sent.
    if (k == 0) throw std::invalid_argument("no key is called " + name);
    out.push_back(k);
  }
  return out;
}

// The left operand is taken by value, so the caller's vector stays unchanged while the copy is
// extended and returned.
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
    // ASCII characters become the full key word that key_word_of_ascii gives; other characters go
    // out as bare CP932 bytes, one word for each.
    if (cp < 0x80) {
      out.push_back(key_word_of_ascii((uint8_t)cp));
      continue;
    }
    uint8_t b[2];
    int m = ucs_to_cp932(cp, b);
    // A double-byte character gives two words, lead byte first: U+3042 is 82 A0 in CP932 and so
    // becomes 0x0082, 0x00A0. Nothing is added when m is 0 or less.
    for (int j = 0; j < m; j++) out.push_back(b[j]);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Results travel from the child as a flat stream of numbers and byte strings.

static void put_int(std::ostream& o, long v) { o << v << '\n'; }
// The length goes first so that the bytes may hold newlines or zeros: "ab" is sent as 2, a
// newline, ab, a newline.
static void put_bytes(std::ostream& o, const std::string& b) {
  put_int(o, (long)b.size());
  o.write(b.data(), (std::streamsize)b.size());
  o << '\n';
}
// The get() takes exactly the one newline put_int wrote, so that get_bytes starts on the first
// byte of its data. Once the stream has run out the result is 0, and the counts read by run_ziz
// then mean empty lists.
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

// The order of the fields is the format: get_shot must read them in the same order, and a field
// added here must be added there.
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

// When the file cannot be opened, the stream keeps going where it went before.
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
  // The old limit is stored before this return, because unlimit_file_size puts it back even when
  // none was set.
  if (limit <= 0) return;
  // By default this signal would kill the child. Ignored, it lets the write past the limit fail
  // with an error the program can handle.
  signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard one stays, so the soft limit can be raised again
  // later without root.
  rl.rlim_cur = (rlim_t)limit;
  setrlimit(RLIMIT_FSIZE, &rl);
}

static void unlimit_file_size(rlim_t saved) {
  struct rlimit rl;
  getrlimit(RLIMIT_FSIZE, &rl);
  rl.rlim_cur = saved;
  setrlimit(RLIMIT_FSIZE, &rl);
}

// The number of the wait for keys at which the named screen is up: 0 for
// the start, k + 1 for the one after burst k; -1 when no screen or more than
// one is called so.
static int screen_number(const scenario& sc, const std::string& name) {
  // The opening screen has its name without being in screen_names, so "start" begins with a count
  // of one. A burst that is also named "start" makes the count 2 and the answer -1.
  int found = name == "start" ? 0 : -1, count = name == "start";
  for (size_t k = 0; k < sc.screen_names.size(); k++)
    if (!name.empty() && sc.screen_names[k] == name) {
      // With the names "help" and "list", "list" is found at k = 1 and gives wait 2, since wait 0
      // comes before the first burst.
      found = (int)k + 1;
      count++;
    }
  return count == 1 ? found : -1;
}

// Runs in the forked process and leaves through _exit on every path, so the exit handlers and
// static destructors copied from the test process do not run here.
[[noreturn]] static void child(const scenario& sc, const std::string& result_path,
                               const std::string& out_path, const std::string& err_path) {
  // Redirected before anything else, so that the messages of a failed set-up land in the file
  // run_ziz shows with the failure.
  redirect(1, out_path);
  redirect(2, err_path);
  // Opened now: a child that gives up root could not open it later.
  int result_fd = open(result_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char err[512];
  drives_reset();
  for (const std::string& d : sc.drives) {
    // "C=/tmp/x" is split by position: the letter is d[0] and the host folder starts at index 2.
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
  for (size_t i = 0; i < sc.bursts.size(); i++) {
    // A resize is stored beside an empty burst of the same index, put there by scenario::resize,
    // and is played instead of that burst. This keeps bursts, screen names and waits in step.
    const scenario::display_size* size = nullptr;
    for (const auto& z : sc.resizes)
      if (z.burst == (int)i) size = &z;
    if (size)
      vc.then_resize(size->cols, size->rows);
    else
      vc.then(sc.bursts[i]);
  }
  if (sc.close_at_end) vc.close_when_done();
  // The wait number n counts as screen_number does, 0 being the start screen. run_ziz has already
  // checked that each name here belongs to exactly one screen.
  vc.at_wait = [&sc](int n) {
    for (const auto& m : sc.meanwhile_acts)
      if (screen_number(sc, m.first) == n) m.second();
  };
  if (sc.dosv) console_attach(&vc, sc.cols, sc.rows);
  state_file_use(sc.state_file.empty() ? nullptr : sc.state_file.c_str());
  // Runs before root is given up and before the file size and time limits are set.
  if (sc.in_child) sc.in_child();
  // Must come before setuid: handing the folder to the other user needs root.
  if (sc.as_nobody && geteuid() == 0) use_private_state_dir(NOBODY);
  // The user id is changed last, because without root the groups could no longer be changed. A
  // child that was not root to begin with keeps its user.
  if (sc.as_nobody && geteuid() == 0 &&
      (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) {
    perror("as nobody");
    _exit(CHILD_SET_UP_FAILED);
  }
  if (sc.as_nobody) host_user_changed();

  // Stays -1 when script_ended is thrown, since run_launcher then returns nothing.
  int status = -1;
  bool ended = false;
  rlim_t saved;
  limit_file_size(sc.fsize_limit, &saved);
  // The clock starts after the set-up and is not stopped, so it also covers the leak check and the
  // writing of the results.
  if (sc.time_limit > 0) alarm(sc.time_limit);
  try {
    status = run_launcher();
  } catch (const script_ended&) {
    ended = true;
  }
  // As the program's entry does once the terminal is given back.
  console_detach();
  console_write_held_errors();
  fflush(stdout);
  // Comes after the flush, so the program's buffered output is still written under its limit while
  // the results are not.
  unlimit_file_size(saved);
  // A leak does not hold back the results: they are still written, and the leak shows only in the
  // exit code.
  bool leaked = false;
#ifdef ZIZ_LEAK_CHECK
  leaked = __lsan_do_recoverable_leak_check() != 0;
#endif

  // The order of everything put from here on must match the reads in run_ziz. It is gathered in
  // memory first and goes out in a single write.
  std::ostringstream o;
  put_int(o, status);
  put_int(o, ended);
  put_int(o, (long)vc.waits.size());
  for (const auto& w : vc.waits) put_shot(o, w);
  put_shot(o, screen_shot::of(console_screen()));
  put_int(o, (long)vc.drops.size());
  for (const auto& d : vc.drops) {
    put_int(o, d.wait);
    put_int(o, d.keys);
  }
  put_int(o, dos_get_drive());
  char cwd[256] = "";
  dos_getcwd(cwd, sizeof cwd);
  put_bytes(o, cwd);
  std::string bytes = o.str();
  // A short write counts as a failure, so the parent does not take a cut stream for a full result.
  bool written =
      result_fd >= 0 && write(result_fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
  if (!written) _exit(CHILD_SET_UP_FAILED);
  _exit(leaked ? CHILD_LEAKED : 0);
}

void open_to_all(const std::string& path) {
  namespace fs = std::filesystem;
  // The top folder is opened first, then what lies below it. Symbolic links are skipped because
  // changing their permissions would change the target, which may lie outside the folder.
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

std::string by_iconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) return "(no converter)";
  char buf[256];
  // iconv takes a non-const pointer but does not write to its input.
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char* dst = buf;
  size_t room = sizeof buf;
  size_t r = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  // Output that does not fit the 256 bytes of buf also makes iconv fail, so this is for short
  // texts only.
  if (r == (size_t)-1 || left) return "(fails)";
  return std::string(buf, (size_t)(dst - buf));
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

run_result run_ziz(const scenario& sc) {
  // The two lists are read by the same index, here and in the child, so a burst pushed without a
  // name would shift every later screen.
  if (sc.screen_names.size() != sc.bursts.size())
    throw std::invalid_argument("bursts go into a scenario through then()");
  // Checked before the fork: an act tied to an unknown or doubled name would otherwise never run,
  // and nothing would tell.
  for (const auto& m : sc.meanwhile_acts)
    if (screen_number(sc, m.first) < 0)
      throw std::invalid_argument("no one screen of the scenario is called \"" + m.first + "\"");
  char pattern[] = "/tmp/ziz-run-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  std::string dir = pattern;
  std::string result_path = dir + "/result", out_path = dir + "/stdout", err_path = dir + "/stderr";
  // Text still in the buffers would be copied into the child, whose own flush would then put it
  // into r.out or r.err.
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) child(sc, result_path, out_path, err_path);

  run_result r;
  r.screen_names.push_back("start");
  r.screen_names.insert(r.screen_names.end(), sc.screen_names.begin(), sc.screen_names.end());
  r.blank_.cols = sc.cols;
  r.blank_.rows = sc.rows;
  // Two bytes for each cell, character then attribute: 80 x 25 gives 4000 bytes. The characters
  // become blanks below and the attributes stay 0.
  r.blank_.cells.assign((size_t)sc.cols * sc.rows * 2, 0);
  for (size_t k = 0; k < r.blank_.cells.size(); k += 2) r.blank_.cells[k] = ' ';
  int ws = 0;
  // The files are read only after the child has ended, when they no longer change.
  waitpid(pid, &ws, 0);
  if (WIFSIGNALED(ws) && WTERMSIG(ws) == SIGALRM)
    r.crash = "still running after its time limit (blocked or spinning)";
  else if (WIFSIGNALED(ws))
    r.crash = "killed by signal " + std::to_string(WTERMSIG(ws));
  else if (WEXITSTATUS(ws) == CHILD_LEAKED)
    r.crash = "leaked memory";
  else if (WEXITSTATUS(ws) != 0)
    r.crash = "child exited " + std::to_string(WEXITSTATUS(ws));

  // Read even after a crash is noted, because a child that leaked has still sent its results. The
  // child creates the file before its set-up, so its presence alone does not mean that the run
  // succeeded.
  std::ifstream i(result_path, std::ios::binary);
  if (i) {
    r.status = (int)get_int(i);
    r.script_ended = get_int(i) != 0;
    long n = get_int(i);
    for (long k = 0; k < n; k++) r.waits.push_back(get_shot(i));
    r.last = get_shot(i);
    long drops = get_int(i);
    for (long k = 0; k < drops; k++) {
      // The two reads happen in this order, wait first, as the child wrote them. Both come before
      // the continue below, which would otherwise leave the stream out of step.
      int wait = (int)get_int(i), lost = (int)get_int(i);
      if (wait < 0 || sc.bursts_may_lose_keys) continue;
      // Wait numbers index screen_names directly, while the message counts bursts from 1: a drop
      // at wait 2 is reported as burst 3.
      std::string at = (size_t)wait < r.screen_names.size() && !r.screen_names[(size_t)wait].empty()
                           ? " (at the screen \"" + r.screen_names[(size_t)wait] + "\")"
                           : "";
      ADD_FAILURE() << "the program dropped " << lost << " key(s) of burst " << wait + 1 << at
                    << " unread: keys that arrive together are typed ahead, and the command "
                       "loop keeps only the first of them.  Send the first key after start-up "
                       "(and after a size message) in a burst of its own, or set "
                       "bursts_may_lose_keys for a test of that.";
    }
    r.drive = (int)get_int(i);
    r.cwd = get_bytes(i);
  } else if (r.crash.empty()) {
    r.crash = "no result";
  }
  r.out = slurp(out_path);
  std::string err = slurp(err_path);
  r.err = err;
  // Comes after both outputs have been read, since they lie in this folder.
  std::filesystem::remove_all(dir);
  // Every scenario fails on a child that did not end cleanly, whether or not
  // the test looks at r.crash.
  if (!r.crash.empty()) ADD_FAILURE() << "the scenario's child: " << r.crash << "\n" << err;
  return r;
}

// An index into screen_names is also the index into waits. The failures are non-fatal, so the test
// goes on with the blank screen. The reference points into this run_result and is good only as
// long as it lives.
const screen_shot& run_result::screen(const std::string& name) const {
  size_t found = 0;
  int count = 0;
  for (size_t k = 0; k < screen_names.size(); k++)
    if (!name.empty() && screen_names[k] == name) {
      found = k;
      count++;
    }
  if (count == 0)
    ADD_FAILURE() << "no screen of the scenario is called \"" << name << "\"";
  else if (count > 1)
    ADD_FAILURE() << count << " screens of the scenario are called \"" << name << "\"";
  else if (found >= waits.size())
    ADD_FAILURE() << "the program never showed the screen \"" << name << "\": it waited for keys "
                  << waits.size() << " times";
  else
    return waits[found];
  return blank_;
}

// ---------------------------------------------------------------------------

std::string text_at(const screen_shot& s, int col, int row, int n) {
  if (row < 0 || row >= s.rows || col < 0 || col >= s.cols) return "";
  // The run is cut at the right edge: 10 cells from column 75 of 80 become 5.
  if (col + n > s.cols) n = s.cols - col;
  char out[4096];
  // Cells lie row after row, two bytes each: row 3, column 10 on 80 columns starts at byte (3 * 80
  // + 10) * 2 = 500.
  row_to_utf8((const uint8_t(*)[2])(s.cells.data() + ((size_t)row * s.cols + col) * 2), n, out,
              sizeof out);
  return out;
}

std::string row_text(const screen_shot& s, int row) { return text_at(s, 0, row, s.cols); }

std::string text_at(const screen_shot& s, cells where) {
  return text_at(s, where.col, where.row, where.n < 0 ? s.cols - where.col : where.n);
}

static std::string without_end_blanks(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

std::string screen_text(const screen_shot& s, const std::vector<int>& marked) {
  std::string out;
  char line[64];
  snprintf(line, sizeof line, "%d x %d, the cursor at column %d, row %d, %s\n", s.cols, s.rows,
           s.cursor_col, s.cursor_row, s.cursor_visible ? "shown" : "hidden");
  out += line;
  // Seven blanks, the width of the mark, blank, three-digit number and two blanks before each row
  // below, so the ruler stands over its columns.
  std::string tens = "       ", units = "       ";
  for (int x = 0; x < s.cols; x++) {
    // The tens digit stands only over every tenth column: 2 over column 20, blanks over 21 to 29.
    tens += x % 10 == 0 ? (char)('0' + x / 10 % 10) : ' ';
    units += (char)('0' + x % 10);
  }
  out += tens + "\n" + units + "\n";
  for (int row = 0; row < s.rows; row++) {
    bool mark = false;
    for (int m : marked) mark = mark || m == row;
    snprintf(line, sizeof line, "%s %3d  ", mark ? ">" : " ", row);
    out += line + without_end_blanks(row_text(s, row)) + "\n";
  }
  return out;
}

::testing::AssertionResult screen_shows(const char* screen_expr, const char* where_expr,
                                        const char*, const screen_shot& s, cells where,
                                        const std::string& text) {
  std::string shown = without_end_blanks(text_at(s, where));
  std::string wanted = without_end_blanks(text);
  // Checked apart from the text, because text_at gives "" outside the screen and would match a
  // wanted "". A whole row has n = -1, which counts as 0 here.
  bool on_screen = where.row >= 0 && where.row < s.rows && where.col >= 0 &&
                   where.col + std::max(where.n, 0) <= s.cols;
  if (on_screen && shown == wanted) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << screen_expr << " at " << where_expr
                                       << (on_screen ? "" : ", not all on the screen") << "\n"
                                       << "  shows:  \"" << shown << "\"\n"
                                       << "  wanted: \"" << wanted << "\"\n"
                                       << "the screen:\n"
                                       << screen_text(s, {where.row});
}

::testing::AssertionResult screen_attrs_are(const char* screen_expr, const char* where_expr,
                                            const char*, const char* attr_expr,
                                            const screen_shot& s, cells where, int mask, int attr) {
  // The run must hold at least one cell: with n = 0 the loop below would compare nothing and pass.
  int n = where.n < 0 ? s.cols - where.col : where.n;
  bool on_screen =
      where.row >= 0 && where.row < s.rows && where.col >= 0 && n > 0 && where.col + n <= s.cols;
  bool all = on_screen;
  for (int col = where.col; all && col < where.col + n; col++)
    all = (s.attr(col, where.row) & mask) == (attr & mask);
  if (all) return ::testing::AssertionSuccess();
  char wanted[32];
  if (mask == 0xFF)
    snprintf(wanted, sizeof wanted, "%02X", attr & 0xFF);
  else
    snprintf(wanted, sizeof wanted, "%02X in the bits %02X", attr & mask, mask & 0xFF);
  ::testing::AssertionResult r = ::testing::AssertionFailure();
  r << screen_expr << " at " << where_expr << ": attribute " << wanted << " wanted (" << attr_expr
    << ")";
  // Returns before the lines below, which read attributes from where.row and need it to exist.
  if (!on_screen) return r << ", but the cells are not all on the screen\n" << screen_text(s);
  // The row's attributes in two rows of hex digits, under the screen's
  // columns: the high digit (background), then the low (foreground).
  std::string high = "   bg  ", low = "   fg  ";
  for (int col = 0; col < s.cols; col++) {
    // Attribute 1B puts 1 in the upper line and B in the lower one.
    high += "0123456789ABCDEF"[s.attr(col, where.row) >> 4];
    low += "0123456789ABCDEF"[s.attr(col, where.row) & 0x0F];
  }
  r << "\n  the cells': " << attrs_at(s, where.col, where.row, n) << "\nthe screen:\n"
    << screen_text(s, {where.row}) << "row " << where.row << "'s attributes:\n"
    << high << "\n"
    << low << "\n";
  return r;
}

::testing::AssertionResult same_screen(const char* a_expr, const char* b_expr, const screen_shot& a,
                                       const screen_shot& b) {
  // The cursor's place and visibility are not compared.
  if (a.cells == b.cells) return ::testing::AssertionSuccess();
  std::vector<int> differ;
  // Rows can be matched only when the sizes agree. Otherwise the list stays empty, which the
  // message below reads as a difference in size.
  if (a.cols == b.cols && a.rows == b.rows) {
    size_t row_bytes = (size_t)a.cols * 2;
    for (int row = 0; row < a.rows; row++)
      if (!std::equal(a.cells.begin() + row * row_bytes, a.cells.begin() + (row + 1) * row_bytes,
                      b.cells.begin() + row * row_bytes))
        differ.push_back(row);
  }
  return ::testing::AssertionFailure()
         << a_expr << " and " << b_expr << " differ"
         << (differ.empty() ? " in size" : ", in the rows pointed at (text or attributes)") << "\n"
         << a_expr << ":\n"
         << screen_text(a, differ) << b_expr << ":\n"
         << screen_text(b, differ);
}

std::string attrs_at(const screen_shot& s, int col, int row, int n) {
  std::string out;
  char hex[4];
  // Cells past the right edge are left out, so fewer than n pairs can come back.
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
  // A test may have taken rights from this folder, and removing its entries needs them back. The
  // error codes keep the destructor from throwing.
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
  std::string bytes = text;
  if (!raw) {
    // Every "\n" ends a line; what follows the last one is a line without
    // its end.
    std::vector<std::string> lines;
    // Start of the text not yet taken: "a\nb" leaves one line "a" and from = 2, so the file gets
    // a, CR LF, b.
    size_t from = 0;
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
      lines.push_back(text.substr(from, nl - from));
    // The full lines go through dos_lines, which keeps a line that is not UTF-8 as raw bytes. The
    // tail goes straight to to_cp932 without that fallback.
    bytes = dos_lines(lines) + to_cp932(text.substr(from));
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
  // A CP932 byte becomes at most three UTF-8 bytes, as half-width katakana do; a double-byte
  // character needs three for its two.
  std::string out(cp932.size() * 3 + 1, '\0');
  int n = cp932_to_utf8(cp932.data(), cp932.size(), out.data(), out.size());
  if (n < 0) throw std::invalid_argument("not CP932");
  out.resize((size_t)n);
  return out;
}

std::string to_cp932(const std::string& utf8) {
  // CP932 text is no longer than its UTF-8 form: a kanji of three bytes becomes two.
  std::string out(utf8.size() + 1, '\0');
  int n = utf8_to_cp932(utf8.data(), utf8.size(), out.data(), out.size());
  if (n < 0) throw std::invalid_argument("no CP932 form");
  out.resize((size_t)n);
  return out;
}

std::string dos_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) {
    // One broken byte makes the whole line go out unconverted. A line that is valid UTF-8 but has
    // no CP932 form throws in to_cp932 instead.
    bool utf8 = true;
    for (size_t i = 0; i < l.size() && utf8;) {
      uint32_t cp;
      int len = utf8_decode((const uint8_t*)l.data() + i, l.size() - i, &cp);
      utf8 = len > 0;
      i += len > 0 ? (size_t)len : 0;
    }
    out += (utf8 ? to_cp932(l) : l) + "\r\n";
  }
  return out;
}
