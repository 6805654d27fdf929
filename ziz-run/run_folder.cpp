// Making and removing the run's folder.

#include "ziz-run/run_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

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

bool make_run_folder(run_folder* f) {
  int fd = open_state_dir(&f->state_dir);
  if (fd >= 0) {
    close(fd);
    if (make_temp(f->state_dir + "/run-XXXXXX", &f->path)) return true;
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
}
