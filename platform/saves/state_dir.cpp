// Finding and making the user's state folder.

#include "platform/saves/state_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

static uid_t user() {
  static const uid_t uid = geteuid();
  return uid;
}

// When a look found no state folder at all: each file read at the start asks
// for its journals, and a folder made since by another launcher is one whose
// write is in hand (its file is marked and locked meanwhile).  The look holds
// for a second, and until this process makes a folder.
static struct timespec none_found_at;
static bool none_found;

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
static int open_private(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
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
  none_found = false;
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

static bool none_found_lately() {
  if (!none_found) return false;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec - none_found_at.tv_sec < 1 ||
         (now.tv_sec - none_found_at.tv_sec == 1 && now.tv_nsec < none_found_at.tv_nsec);
}

int open_existing_state_dirs(int fds[STATE_DIR_CHOICES], std::string paths[STATE_DIR_CHOICES]) {
  if (none_found_lately()) return 0;
  std::string dirs[STATE_DIR_CHOICES];
  int n = choices(dirs), found = 0;
  for (int i = 0; i < n; i++) {
    int fd = open_private(dirs[i]);
    if (fd < 0) continue;
    // The same folder twice ($XDG_STATE_HOME set to ~/.local/state).
    struct stat st, other;
    bool seen = false;
    for (int k = 0; k < found && !seen; k++)
      seen = fstat(fd, &st) == 0 && fstat(fds[k], &other) == 0 && st.st_dev == other.st_dev &&
             st.st_ino == other.st_ino;
    if (seen) {
      close(fd);
      continue;
    }
    fds[found] = fd;
    paths[found] = dirs[i];
    found++;
  }
  none_found = found == 0;
  if (none_found) clock_gettime(CLOCK_MONOTONIC, &none_found_at);
  return found;
}
