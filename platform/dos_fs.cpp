// The DOS services on whole files and directories: remove, rename, replace,
// make directory and copy.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos_file.h"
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

int dos_copy(const char* from, const char* to) {
  dos_resolved src;
  if (dos_path_resolve(from, false, &src) != 0 || src.is_dir || src.host_name.empty()) return -1;
  int in = open_plain_file(src.host.c_str(), O_RDONLY);
  if (in < 0) return -1;
  struct stat st;
  dos_rewrite w;
  if (fstat(in, &st) != 0 || dos_rewrite_begin(to, "wb", &w) != 0) {
    close(in);
    return -1;
  }
  bool ok = true;
  static char buf[65536];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (dos_fwrite(buf, (size_t)n, w.file) != 0) {
      ok = false;
      break;
    }
  }
  close(in);
  // The copy keeps the time of the file it copies.
  dos_file_set_time(w.file, st.st_mtim);
  return dos_rewrite_end(&w, ok) == 0 && ok ? 0 : -1;
}
