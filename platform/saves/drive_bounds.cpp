// Telling whether what is open lies inside the mapped folders.
//
// A folder lies inside when walking up from it through ".." meets the root
// of a mapped drive, compared by the device and inode the root had when it
// was mapped: the walk starts from the open folder itself, so no link can
// stand in between, and a root renamed and replaced by a link is no root.  A file is placed by
// the path the kernel gives for its descriptor, and that path's folder is
// then opened and its entry compared with the file by device and inode.

#include "platform/saves/drive_bounds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/dos/dos_error.h"
#include "platform/dos/drive_table.h"

enum { DEEPEST_WALK = 4096 };

struct identity {
  dev_t dev;
  ino_t ino;
};

static bool same_identity(const struct stat& a, const identity& b) {
  return a.st_dev == b.dev && a.st_ino == b.ino;
}

bool dir_within_drives(int dfd) {
  // The folders as they were mapped, not what their paths lead to now.
  identity roots[DRIVE_COUNT];
  int n = 0;
  for (int d = 0; d < DRIVE_COUNT; d++) {
    unsigned long long dev, ino;
    if (drive_table_root_id(d, &dev, &ino) && (dev != 0 || ino != 0))
      roots[n++] = identity{(dev_t)dev, (ino_t)ino};
  }
  struct stat st;
  if (n == 0 || fstat(dfd, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  int cur = dfd;
  bool inside = false;
  for (int depth = 0; depth < DEEPEST_WALK; depth++) {
    for (int k = 0; k < n && !inside; k++) inside = same_identity(st, roots[k]);
    if (inside) break;
    int up = openat(cur, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (cur != dfd) close(cur);
    cur = up;
    struct stat above;
    if (cur < 0 || fstat(cur, &above) != 0) break;
    // The host's root is its own parent.
    if (above.st_dev == st.st_dev && above.st_ino == st.st_ino) break;
    st = above;
  }
  if (cur >= 0 && cur != dfd) close(cur);
  return inside;
}

int open_dir_within_drives(const std::string& dir) {
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that may be entered but not listed.
  if (dfd < 0 && errno == EACCES) dfd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return dos_fail_errno(errno);
  if (!dir_within_drives(dfd)) {
    close(dfd);
    return dos_fail(DOS_ERR_OUTSIDE_DRIVES);
  }
  return dfd;
}

// The path of the open file `fd` as the kernel knows it, else the real path
// of the name it was opened by; either is checked against the file itself.
static bool real_path_of(int fd, const std::string& host_path, std::string* path) {
  char proc[64], buf[PATH_MAX + 1];
  snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(proc, buf, sizeof buf - 1);
  if (n > 0 && buf[0] == '/') {
    path->assign(buf, (size_t)n);
    return true;
  }
  if (!host_path.empty() && realpath(host_path.c_str(), buf) != nullptr) {
    *path = buf;
    return true;
  }
  return false;
}

int locate_within_drives(int fd, const std::string& host_path, std::string* name) {
  struct stat file;
  std::string path;
  if (fstat(fd, &file) != 0 || !real_path_of(fd, host_path, &path))
    return dos_fail(DOS_ERR_OUTSIDE_DRIVES);
  size_t cut = path.rfind('/');
  std::string dir = cut == 0 ? "/" : path.substr(0, cut);
  *name = path.substr(cut + 1);
  int dfd = open_dir_within_drives(dir);
  if (dfd < 0) return -1;
  struct stat entry;
  if (name->empty() || fstatat(dfd, name->c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(entry.st_mode) || entry.st_dev != file.st_dev || entry.st_ino != file.st_ino) {
    close(dfd);
    return dos_fail(DOS_ERR_OUTSIDE_DRIVES);
  }
  return dfd;
}

bool fd_within_drives(int fd) {
  std::string name;
  int dfd = locate_within_drives(fd, std::string(), &name);
  if (dfd < 0) return false;
  close(dfd);
  return true;
}
