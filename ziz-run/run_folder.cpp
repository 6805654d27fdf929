// Making and removing the run's folder.

#include "ziz-run/run_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/saves/state_dir.h"
#include "ziz-run/dosbox_words.h"

static bool make_temp(const std::string& pattern, std::string* path) {
  std::string p = pattern;
  if (!mkdtemp(p.data())) return false;
  *path = p;
  return true;
}

// A private folder of the system's temporary ones, on a path DOS can take.
static bool plain_temp(const char* prefix, std::string* path) {
  const char* tmp = getenv("TMPDIR");
  std::string dir = tmp && tmp[0] == '/' && dosbox_takes_path(tmp) ? tmp : "/tmp";
  return make_temp(dir + "/" + prefix + "-XXXXXX", path);
}

static const char OWNER[] = "owner";

// A write lock on the open file description of `fd`, without waiting.
static bool lock_now(int fd) {
  struct flock l = {};
  l.l_type = F_WRLCK;
  l.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &l) == 0;
}

// The run folder's owner file, made and locked for the run's life.
static int take_owner(const std::string& folder) {
  int fd = open((folder + "/" + OWNER).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0600);
  if (fd >= 0 && !lock_now(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

static void remove_tree(int dir_fd, const char* name);

// A run folder is dead when its owner file takes the lock that a live run
// holds.  One without an owner file (a run killed between making its folder
// and its owner) is dead once a minute old, long after any run has made
// its owner.
static bool run_is_dead(int state_fd, const char* name) {
  int dir = openat(state_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return false;
  bool dead = false;
  int owner = openat(dir, OWNER, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (owner >= 0) {
    dead = fstat(owner, &st) == 0 && S_ISREG(st.st_mode) && lock_now(owner);
    close(owner);
  } else if (errno == ENOENT && fstat(dir, &st) == 0) {
    dead = time(nullptr) - st.st_mtime > 60;
  }
  close(dir);
  return dead;
}

static void remove_dead_runs(const std::string& state_dir) {
  int fd = open(state_dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return;
  }
  while (dirent* e = readdir(d)) {
    if (strncmp(e->d_name, "run-", 4) != 0 || e->d_type != DT_DIR) continue;
    if (run_is_dead(fd, e->d_name)) remove_tree(fd, e->d_name);
  }
  closedir(d);
}

bool make_run_folder(run_folder* f) {
  int fd = open_state_dir(&f->state_dir);
  if (fd >= 0) {
    close(fd);
    remove_dead_runs(f->state_dir);
    if (make_temp(f->state_dir + "/run-XXXXXX", &f->path)) {
      // A folder without its owner would be taken for a dead run's and
      // removed under this one: without an owner, no state is kept.
      f->owner_fd = take_owner(f->path);
      if (f->owner_fd >= 0) return true;
      remove_tree(AT_FDCWD, f->path.c_str());
      f->path.clear();
    }
  }
  f->state_dir.clear();
  return plain_temp("ziz-run", &f->path);
}

bool mounts_folder(run_folder* f) {
  if (!f->mounts.empty()) return true;
  if (f->path.empty()) return false;
  std::string inside = f->path + "/drives";
  if (dosbox_takes_path(inside)) {
    if (mkdir(inside.c_str(), 0700) != 0) return false;
    f->mounts = inside;
    return true;
  }
  return plain_temp("ziz-run-drives", &f->mounts);
}

// rm -rf of a folder of ours, never following a link out of it.
static void remove_tree(int dir_fd, const char* name) {
  int fd = openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    DIR* d = fdopendir(fd);
    if (d) {
      while (dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        if (unlinkat(fd, e->d_name, 0) != 0) remove_tree(fd, e->d_name);
      }
      closedir(d);
    } else {
      close(fd);
    }
  }
  unlinkat(dir_fd, name, AT_REMOVEDIR);
}

void remove_run_folder(const run_folder& f) {
  for (const std::string& p : {f.mounts, f.path})
    if (!p.empty()) remove_tree(AT_FDCWD, p.c_str());
  if (f.owner_fd >= 0) close(f.owner_fd);
}
