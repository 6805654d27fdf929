// Setting up the DOS drives over host folders.

#include "platform/dos/drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos/dos_find.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/folder_names.h"

static int fail(char* err, size_t errsize, const std::string& message) {
  if (err != nullptr && errsize > 0) snprintf(err, errsize, "%s", message.c_str());
  return -1;
}

static std::string shown(const char* host_dir) { return host_dir != nullptr ? host_dir : "(none)"; }

// The real path of a host folder that exists, or an empty text with errno;
// `st` is its stat.  The folder is opened once and the kernel names it (as
// the link of its descriptor says): no look at each folder on its path.
static std::string real_dir(const char* host_dir, struct stat* st) {
  if (host_dir == nullptr) {
    errno = ENOENT;
    return std::string();
  }
  int fd = open(host_dir, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::string();  // ENOTDIR for a file, as a look would say
  char link[32], buf[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, buf, sizeof buf - 1);
  bool named = fstat(fd, st) == 0 && n > 0 && buf[0] == '/';
  close(fd);
  if (named) {
    buf[n] = '\0';
    static const char gone[] = " (deleted)";
    size_t len = (size_t)n;
    if (len < sizeof gone || std::strcmp(buf + len - (sizeof gone - 1), gone) != 0) return buf;
  }
  // Without /proc, the C library's walk of the path.
  if (realpath(host_dir, buf) == nullptr) return std::string();
  if (stat(buf, st) != 0) return std::string();
  if (!S_ISDIR(st->st_mode)) {
    errno = ENOTDIR;
    return std::string();
  }
  return buf;
}

void drives_reset() {
  dos_find_reset();
  dos_path_forget();
  drive_table_clear();
}

// `host_dir` without the slashes it ends in, when it names a folder that
// holds the working directory as the start of that directory's name `cwd`
// (getcwd's), up to a slash.  The kernel's name of a folder passes no link,
// no "." or "..", no doubled slash (each name on it is a folder that holds
// the next), so such a start of it is its own real path too.  Else empty.
static std::string start_of_cwd(const char* host_dir, const char* cwd) {
  if (host_dir == nullptr || cwd == nullptr || host_dir[0] != '/' || cwd[0] != '/') return "";
  std::string dir = host_dir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  size_t n = dir.size();
  if (dir == "/" || (std::strncmp(cwd, dir.c_str(), n) == 0 && (cwd[n] == '\0' || cwd[n] == '/')))
    return dir;
  return "";
}

int drive_map(char letter, const char* host_dir, char* err, size_t errsize) {
  return drive_map_near(letter, host_dir, nullptr, err, errsize);
}

int drive_map_near(char letter, const char* host_dir, const char* getcwd_name, char* err,
                   size_t errsize) {
  char up = (char)(letter & ~0x20);
  if (up < 'A' || up > 'Z')
    return fail(err, errsize,
                std::string("drive letter '") + letter + "' is not a letter from A to Z");
  struct stat st;
  std::string root = start_of_cwd(host_dir, getcwd_name);
  // One look at it, for its identity, in place of the open that has the
  // kernel name it.
  if (root.empty() || stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    root = real_dir(host_dir, &st);
  if (root.empty()) {
    int e = errno;
    return fail(err, errsize,
                "cannot use folder " + shown(host_dir) + " as a drive: " + strerror(e));
  }
  drive_table_set_root(up - 'A', root, (unsigned long long)st.st_dev,
                       (unsigned long long)st.st_ino);
  dos_path_root_seen(root.c_str(), st);
  return 0;
}

bool drive_is_mapped(char letter) {
  char up = (char)(letter & ~0x20);
  return up >= 'A' && up <= 'Z' && drive_table_root(up - 'A') != nullptr;
}

const char* drive_host_folder(char letter) {
  char up = (char)(letter & ~0x20);
  return up >= 'A' && up <= 'Z' ? drive_table_root(up - 'A') : nullptr;
}

// The part of `path` below `root`, or false when `root` does not hold it.
static bool below(const std::string& root, const std::string& path, std::string* rest) {
  if (root == "/") {
    rest->assign(path, 1);
    return true;
  }
  if (path.compare(0, root.size(), root) != 0) return false;
  if (path.size() == root.size()) {
    rest->clear();
    return true;
  }
  if (path[root.size()] != '/') return false;
  rest->assign(path, root.size() + 1);
  return true;
}

// The drive that holds the host folder `cwd` (a real path) becomes current,
// with its current directory there.
static int start_in(const std::string& cwd, char* err, size_t errsize) {
  int best = -1;
  size_t best_len = 0;
  std::string rest;
  for (int d = 0; d < DRIVE_COUNT; d++) {
    const char* root = drive_table_root(d);
    std::string r;
    if (root == nullptr || !below(root, cwd, &r)) continue;
    if (best < 0 || std::strlen(root) > best_len) {
      best = d;
      best_len = std::strlen(root);
      rest = r;
    }
  }
  if (best < 0)
    return fail(err, errsize, "no drive holds the folder " + cwd + "; map one with --drive X=DIR");

  std::string dos_dir;
  size_t pos = 0;
  while (pos < rest.size()) {
    size_t slash = rest.find('/', pos);
    if (slash == std::string::npos) slash = rest.size();
    std::string name = rest.substr(pos, slash - pos);
    pos = slash + 1;
    if (name.empty()) continue;
    char dn[16];
    if (!dos_name_of_host(name.c_str(), dn, sizeof dn))
      return fail(err, errsize,
                  "the folder name \"" + name + "\" in " + cwd + " cannot be seen from DOS" +
                      " (not an 8.3 name in CP932)");
    if (!dos_dir.empty()) dos_dir += '\\';
    dos_dir += dn;
  }
  drive_table_set_cwd(best, dos_dir);
  drive_table_set_current(best);
  return 0;
}

int drive_start(const char* host_cwd, char* err, size_t errsize) {
  struct stat st;
  std::string cwd = real_dir(host_cwd, &st);
  if (cwd.empty()) {
    int e = errno;
    return fail(err, errsize, "cannot use folder " + shown(host_cwd) + ": " + strerror(e));
  }
  return start_in(cwd, err, errsize);
}

int drive_start_in_cwd(const char* getcwd_name, char* err, size_t errsize) {
  // getcwd(3) names the folder as the kernel does (no link, no "..") or
  // fails: the name real_dir would find.
  if (getcwd_name == nullptr || getcwd_name[0] != '/')
    return drive_start(getcwd_name, err, errsize);
  return start_in(getcwd_name, err, errsize);
}

int dos_to_host_path(const char* dos_path, char* out, size_t outsize) {
  dos_resolved r;
  if (dos_path_resolve(dos_path, true, &r) != 0) return -1;
  if (r.host.size() + 1 > outsize) return -1;
  std::memcpy(out, r.host.c_str(), r.host.size() + 1);
  return 0;
}
