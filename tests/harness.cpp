// The scenario runner: the whole program in a child process on the virtual
// console, its screens and status sent back through a file.

#include "tests/harness.h"

#include <fcntl.h>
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
#include "shell/ziz002.h"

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

[[noreturn]] static void child(const scenario& sc, const std::string& result_path,
                               const std::string& out_path) {
  int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    dup2(fd, 1);
    close(fd);
  }
  char err[512];
  drives_reset();
  for (const std::string& d : sc.drives) {
    if (d.size() < 3 || drive_map(d[0], d.c_str() + 2, err, sizeof err) != 0) {
      fprintf(stderr, "drive %s: %s\n", d.c_str(), err);
      _exit(3);
    }
  }
  if (sc.drives.empty() && drive_map('C', sc.start_dir.c_str(), err, sizeof err) != 0) {
    fprintf(stderr, "drive C: %s\n", err);
    _exit(3);
  }
  if (drive_start(sc.start_dir.c_str(), err, sizeof err) != 0) {
    fprintf(stderr, "start: %s\n", err);
    _exit(3);
  }
  virtual_console vc;
  vc.type_ahead(sc.ahead);
  for (const auto& b : sc.bursts) vc.then(b);
  if (sc.dosv) console_attach(&vc, sc.cols, sc.rows);

  int status = -1;
  bool ended = false;
  try {
    status = ziz_main();
  } catch (const script_ended&) {
    ended = true;
  }
  fflush(stdout);

  std::ofstream o(result_path, std::ios::binary);
  put_int(o, status);
  put_int(o, ended);
  put_int(o, (long)vc.waits.size());
  for (const auto& w : vc.waits) put_shot(o, w);
  put_shot(o, screen_shot::of(console_screen()));
  put_int(o, dos_get_drive());
  char cwd[256] = "";
  dos_getcwd(cwd, sizeof cwd);
  put_bytes(o, cwd);
  o.close();
  _exit(0);
}

run_result run_ziz(const scenario& sc) {
  char pattern[] = "/tmp/ziz-run-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  std::string dir = pattern;
  std::string result_path = dir + "/result", out_path = dir + "/stdout";
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) child(sc, result_path, out_path);

  run_result r;
  int ws = 0;
  waitpid(pid, &ws, 0);
  if (WIFSIGNALED(ws)) r.crash = "killed by signal " + std::to_string(WTERMSIG(ws));
  else if (WEXITSTATUS(ws) != 0) r.crash = "child exited " + std::to_string(WEXITSTATUS(ws));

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
  std::ifstream o(out_path, std::ios::binary);
  std::stringstream ss;
  ss << o.rdbuf();
  r.out = ss.str();
  std::filesystem::remove_all(dir);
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
