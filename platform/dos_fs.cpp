// The DOS services on whole files and directories: remove, rename, replace,
// make directory and copy.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos_path.h"
#include "platform/plain_file.h"
#include "platform/platform.h"

int dos_remove(const char* path) {
  dos_resolved r;
  if (dos_path_resolve(path, false, &r) != 0 || r.is_dir || r.host_name.empty()) return -1;
  return unlink(r.host.c_str()) == 0 ? 0 : -1;
}

int dos_rename(const char* from, const char* to) {
  dos_resolved src, dst;
  if (dos_path_resolve(from, false, &src) != 0 || src.host_name.empty()) return -1;
  // A name that exists in any case is taken, as in DOS.
  if (dos_path_resolve(to, true, &dst) != 0 || dst.exists) return -1;
  if (src.is_dir) dos_path_forget();  // the remembered paths below it go with it
  // The host may gain the name between the look and the rename.
  if (renameat2(AT_FDCWD, src.host.c_str(), AT_FDCWD, dst.host.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the flag: the look above has to do.
  return rename(src.host.c_str(), dst.host.c_str()) == 0 ? 0 : -1;
}

int dos_replace(const char* from, const char* to) {
  dos_resolved src, dst;
  if (dos_path_resolve(from, false, &src) != 0 || src.host_name.empty()) return -1;
  if (dos_path_resolve(to, true, &dst) != 0 || dst.host_name.empty()) return -1;
  if (src.is_dir || dst.is_dir) dos_path_forget();
  return rename(src.host.c_str(), dst.host.c_str()) == 0 ? 0 : -1;
}

int dos_mkdir(const char* path) {
  dos_resolved r;
  if (dos_path_resolve(path, true, &r) != 0 || r.exists) return -1;
  return mkdir(r.host.c_str(), 0777) == 0 ? 0 : -1;
}

static bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= (size_t)w;
  }
  return true;
}

static bool copy_bytes(int in, int out) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!write_all(out, buf, (size_t)n)) return false;
  }
}

// A new file beside the target under a name DOS cannot see (it begins with
// a dot), so that no half copy ever shows under the target's name.
static int create_temp(const std::string& dir, std::string* path) {
  static unsigned counter = 0;
  for (int tries = 0; tries < 100; tries++) {
    char name[64];
    snprintf(name, sizeof name, ".ziz-copy-%ld-%u", (long)getpid(), counter++);
    *path = host_path_join(dir, name);
    int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

int dos_copy(const char* from, const char* to) {
  dos_resolved src, dst;
  if (dos_path_resolve(from, false, &src) != 0 || src.is_dir || src.host_name.empty()) return -1;
  if (dos_path_resolve(to, true, &dst) != 0 || dst.is_dir || dst.host_name.empty()) return -1;
  int in = open_plain_file(src.host.c_str(), O_RDONLY);
  if (in < 0) return -1;
  struct stat st;
  std::string temp;
  int out = -1;
  bool ok = fstat(in, &st) == 0 && (out = create_temp(dst.host_parent, &temp)) >= 0 &&
            copy_bytes(in, out);
  if (ok) {
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ok = futimens(out, times) == 0;
  }
  close(in);
  if (out >= 0 && close(out) != 0) ok = false;
  if (ok) ok = rename(temp.c_str(), dst.host.c_str()) == 0;
  if (!ok && out >= 0) unlink(temp.c_str());
  return ok ? 0 : -1;
}
