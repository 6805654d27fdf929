// The state file and the launch record beside it.  They lie in a folder of
// ziz-run's own in the user's state directory, never on a drive: each is
// written to a new file beside it and takes its place whole.

#include "platform/saves/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/platform.h"
#include "platform/saves/random_name.h"

// Keeps one in-memory path, from which the names of both records are derived by suffix.
// state_file_use() must come first: until it names a file, reading fails while the writers do
// nothing and report success. The state, the script copy and the file list all go out through
// replace_whole(), which differs between them only in the callback that supplies the bytes.
static std::string state_path;
static std::string recorded_files;  // the lines of FILE.files

// Null or an empty path turns the feature off. The list is emptied so that files recorded for one
// state file never enter the record of another.
void state_file_use(const char* host_path) {
  state_path = host_path ? host_path : "";
  recorded_files.clear();
}

bool dos_state_file_in_use() { return !state_path.empty(); }

static bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t k = write(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= (size_t)k;
  }
  return true;
}

// Writes `path` whole: a new file beside it, synced, renamed over it.  The
// bytes come from `fill`, called with the new file's descriptor.
template <typename Fill>
static bool replace_whole(const std::string& path, Fill fill) {
  std::string temp = path + ".new-" + random_hex();
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return dos_fail_errno(errno) == 0;
  bool ok = fill(fd) && fsync(fd) == 0;
  // Kept now, because the close and unlink below may overwrite errno before it is reported.
  int err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    return dos_fail_errno(err) == 0;
  }
  return true;
}

int dos_read_state(char* buf, size_t size) {
  if (state_path.empty() || size == 0) return -1;
  // O_NONBLOCK keeps the open from hanging on a FIFO, which the S_ISREG test then turns away.
  int fd = open(state_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  size_t got = 0;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // One byte is held back for the terminator: with size 16 at most 15 bytes are read, and a longer
  // file is cut there without an error.
  while (ok && got < size - 1) {
    ssize_t n = read(fd, buf + got, size - 1 - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += (size_t)n;
  }
  close(fd);
  if (!ok) return -1;
  buf[got] = '\0';
  return (int)got;
}

int dos_write_state(const char* bytes, size_t len) {
  if (state_path.empty()) return 0;
  return replace_whole(state_path, [&](int fd) { return write_all(fd, bytes, len); }) ? 0 : -1;
}

bool state_file_record_script(int fd, long long from, long long len) {
  if (state_path.empty()) return true;
  return replace_whole(state_path + ".bat", [&](int out) {
    static char buf[65536];
    for (long long done = 0; done < len;) {
      size_t want = len - done < (long long)sizeof buf ? (size_t)(len - done) : sizeof buf;
      // pread leaves the caller's file offset alone. With len 100000 the passes ask for 65536 and
      // then 34464 bytes; a source that ends early fails the copy, so the previous record stays.
      ssize_t n = pread(fd, buf, want, (off_t)(from + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || !write_all(out, buf, (size_t)n)) return false;
      done += n;
    }
    return true;
  });
}

int dos_record_launch_file(const char* dos_path) {
  if (state_path.empty()) return 0;
  dos_resolved r;
  struct stat st;
  if (dos_path_resolve(dos_path, false, &r) != 0 || lstat(r.host.c_str(), &st) != 0)
    return dos_fail(DOS_ERR_NOT_FOUND);
  char line[160];
  // Nanoseconds are padded to nine digits, so 5 ns reads .000000005.
  snprintf(line, sizeof line, "\t%llu:%llu:%lld:%lld.%09ld:%lld.%09ld\n",
           (unsigned long long)st.st_dev, (unsigned long long)st.st_ino, (long long)st.st_size,
           (long long)st.st_mtim.tv_sec, st.st_mtim.tv_nsec, (long long)st.st_ctim.tv_sec,
           st.st_ctim.tv_nsec);
  recorded_files += r.host + line;
  // The whole list is written again on each call, since the rename replaces the earlier record
  // rather than adding to it.
  bool ok = replace_whole(state_path + ".files", [&](int fd) {
    return write_all(fd, recorded_files.data(), recorded_files.size());
  });
  return ok ? 0 : -1;
}
