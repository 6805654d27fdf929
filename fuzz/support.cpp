// The temporary drive of the fuzz targets and the text-mode model.

#include "fuzz/support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dos/drives.h"

namespace fs = std::filesystem;

// Backs drive C: with one host folder per process, whose path `root` holds. fuzz_drive() makes and
// maps it on first use, and the file helpers all go through that call, so they need no set-up.
// dos_text() and lines_of() touch no files and work from their argument alone.
static std::string root;

static void remove_root() {
  std::error_code ec;
  if (!root.empty()) fs::remove_all(root, ec);
}

const std::string& fuzz_drive() {
  if (!root.empty()) return root;
  // In memory where there is a tmpfs: the targets write files at every run.
  char pattern[64];
  snprintf(pattern, sizeof pattern, "%s/ziz-fuzz-XXXXXX",
           access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  if (!mkdtemp(pattern)) {
    perror("mkdtemp");
    abort();
  }
  root = pattern;
  // Registered after `root` was constructed, so at exit the handler runs before that string is
  // destroyed.
  atexit(remove_root);
  char err[512];
  drives_reset();
  if (drive_map('C', root.c_str(), err, sizeof err) != 0 ||
      drive_start(root.c_str(), err, sizeof err) != 0) {
    fprintf(stderr, "fuzz drive: %s\n", err);
    abort();
  }
  return root;
}

void fuzz_write(const std::string& rel, const std::string& bytes) {
  fs::path p = fs::path(fuzz_drive()) / rel;
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), (std::streamsize)bytes.size());
}

std::string fuzz_read(const std::string& rel) {
  // A file that cannot be opened reads as an empty string; fuzz_exists() tells the two apart.
  std::ifstream f(fs::path(fuzz_drive()) / rel, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> fuzz_names(const std::string& rel) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(fuzz_drive()) / rel))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool fuzz_exists(const std::string& rel) { return fs::exists(fs::path(fuzz_drive()) / rel); }

void fuzz_remove(const std::string& rel) {
  std::error_code ec;
  fs::remove_all(fs::path(fuzz_drive()) / rel, ec);
}

std::string dos_text(const std::string& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); i++) {
    char c = raw[i];
    if (c == 0x1A) break;
    // Only a CR right before an LF is dropped: "a\r\r\nb" gives "a\r\nb", and a lone or final CR
    // stays.
    if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    out += c;
  }
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    // `end` lies past the LF, so "a\n\nb" gives "a\n", "\n" and "b"; joined, the pieces are the
    // text again, and empty text gives none.
    size_t end = lf == std::string::npos ? text.size() : lf + 1;
    out.push_back(text.substr(start, end - start));
    start = end;
  }
  return out;
}

void fuzz_fail(const char* file, int line, const char* cond, const std::string& what) {
  fprintf(stderr, "%s:%d: check failed: %s\n%s\n", file, line, cond, what.c_str());
  // abort() skips atexit handlers, so the temporary folder stays behind after a failed check.
  abort();
}
