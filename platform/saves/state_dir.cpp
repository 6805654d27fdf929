// Finding and making the user's state folder.

#include "platform/saves/state_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/dos/dos_path.h"

static uid_t user() { return host_user(); }

// Whether this process has made a state folder since the last look for
// them.
static bool made_since_missing;

// The folders in the order they are tried.
static int choices(std::string out[STATE_DIR_CHOICES]) {
  int n = 0;
  const char* xdg = getenv("XDG_STATE_HOME");
  // A relative XDG path is to be ignored, as the XDG rules say.
  if (xdg && xdg[0] == '/') out[n++] = std::string(xdg) + "/ziz";
  const char* home = getenv("HOME");
  if (home && home[0] == '/') out[n++] = std::string(home) + "/.local/state/ziz";
  const char* tmp = getenv("TMPDIR");
  if (!tmp || tmp[0] != '/') tmp = "/tmp";
  out[n++] = std::string(tmp) + "/ziz-" + std::to_string((unsigned long)user());
  return n;
}

// The folder at `path`, when it is a real folder of the user's that no one
// else may write in: a descriptor, else -1.
static int open_private(const std::string& path, struct stat* look = nullptr) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat own;
  struct stat& st = look ? *look : own;
  if (fstat(fd, &st) != 0 || st.st_uid != user() || (st.st_mode & 022) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// mkdir -p, the folders it makes private.
static void make_path(const std::string& path) {
  for (size_t at = 1; at <= path.size(); at++) {
    if (at < path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

int open_state_dir(std::string* path) {
  made_since_missing = true;
  std::string dirs[STATE_DIR_CHOICES];
  int n = choices(dirs);
  for (int i = 0; i < n; i++) {
    int fd = open_private(dirs[i]);
    if (fd < 0) {
      make_path(dirs[i]);
      fd = open_private(dirs[i]);
    }
    if (fd >= 0) {
      *path = dirs[i];
      return fd;
    }
  }
  return -1;
}

int open_listed_state_dir(const std::string& path) { return open_private(path); }

namespace {

// A folder's names as last listed, and the look at it they go with; or when
// it was last found missing.
struct listed_dir {
  std::string path;
  struct stat look;
  bool trusted = false;
  std::vector<std::string> names;
  bool missing = false;
  struct timespec missing_at;
};
listed_dir listed[STATE_DIR_CHOICES];

bool same_look(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode &&
         a.st_uid == b.st_uid && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Whether a change stamped `a` lay in an earlier tick of the file system's
// clock than `b`.  A stamp of whole seconds may come from a file system that
// keeps no finer time (some keep two seconds): it must lie two seconds back.
bool before(const struct timespec& a, const struct timespec& b) {
  if (a.tv_nsec == 0) return a.tv_sec + 2 <= b.tv_sec;
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Within the second after `at`, by the monotonic clock.
bool lately(const struct timespec& at) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec - at.tv_sec < 1 || (now.tv_sec - at.tv_sec == 1 && now.tv_nsec < at.tv_nsec);
}

// Lists the folder at `path` into `l`, the look at it that of `lstat`:
// false when it is not there or cannot be used.
bool list_dir(const std::string& path, const struct stat& look, listed_dir* l) {
  // A change to the folder after the listing moves its time on, unless it
  // falls in the same tick of the file system's clock as the change before:
  // the listing is kept only when begun in a later tick than the last change.
  struct timespec begun;
  clock_gettime(CLOCK_REALTIME_COARSE, &begun);
  struct stat st;
  int fd = open_private(path, &st);
  if (fd < 0) return false;
  // The folder looked at is the folder listed.
  if (st.st_dev != look.st_dev || st.st_ino != look.st_ino) {
    close(fd);
    return false;
  }
  l->path = path;
  l->look = look;
  l->trusted = before(look.st_mtim, begun) && before(look.st_ctim, begun);
  l->names.clear();
  // Straight from the kernel: the C library's directory stream would ask
  // about the folder again first.
  alignas(struct dirent64) char buf[8192];
  for (;;) {
    ssize_t got = getdents64(fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const struct dirent64* e = reinterpret_cast<const struct dirent64*>(buf + at);
      at += e->d_reclen;
      if (e->d_name[0] != '.') l->names.push_back(e->d_name);
    }
  }
  close(fd);
  return true;
}

}  // namespace

int list_existing_state_dirs(state_dir_names out[STATE_DIR_CHOICES]) {
  std::string dirs[STATE_DIR_CHOICES];
  int n = choices(dirs), found = 0;
  for (int i = 0; i < n; i++) {
    listed_dir& l = listed[i];
    // A folder found missing is not looked for again for a second: one made
    // since by another launcher is one whose write is in hand (its file is
    // marked and locked meanwhile).  This process's own making of a folder
    // ends that.
    if (l.missing && l.path == dirs[i] && !made_since_missing && lately(l.missing_at)) continue;
    struct stat look;
    bool there = lstat(dirs[i].c_str(), &look) == 0 && S_ISDIR(look.st_mode);
    bool kept = there && l.trusted && l.path == dirs[i] && same_look(look, l.look);
    if (!kept) {
      l.path.clear();
      l.trusted = false;
      l.missing = false;
      if (!there || !list_dir(dirs[i], look, &l)) {
        l.path = dirs[i];
        l.missing = true;
        clock_gettime(CLOCK_MONOTONIC, &l.missing_at);
        continue;
      }
    }
    // The same folder twice ($XDG_STATE_HOME set to ~/.local/state).
    bool seen = false;
    for (int k = 0; k < i && !seen; k++)
      seen = !listed[k].missing && !listed[k].path.empty() &&
             listed[k].look.st_dev == look.st_dev && listed[k].look.st_ino == look.st_ino;
    if (seen) continue;
    out[found++] = {dirs[i], &l.names};
  }
  made_since_missing = false;
  return found;
}
