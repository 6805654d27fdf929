// Finding and making the user's state folder.

#include "platform/saves/state_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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
  out[n++] = std::string(tmp) + "/ziz-" + std::to_string((unsigned long)geteuid());
  return n;
}

// The folder at `path`, when it is a real folder of the user's that no one
// else may write in: a descriptor, else -1.
static int open_private(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 022) != 0) {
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

int open_existing_state_dirs(int fds[STATE_DIR_CHOICES], std::string paths[STATE_DIR_CHOICES]) {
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
  return found;
}
