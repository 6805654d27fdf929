// Faults for the tests, preloaded into a process that ziz's file services
// run in (LD_PRELOAD): the k-th call that changes a file or a folder fails,
// or the process is killed right there, as a full disk, a failing disk or a
// power cut would have it.  Only calls on plain files and folders count, so
// that what goes to a terminal or a pipe changes nothing.
//
//   ZIZ_FAULT_AT=k        the k-th such call (from 1) ...
//   ZIZ_FAULT=kill        ... kills the process (SIGKILL)
//   ZIZ_FAULT=ENOSPC|EIO  ... fails with that error instead
//   ZIZ_FAULT_COUNT=FILE  the number of such calls made is written to FILE
//                         at each call (to learn how many there are)
//   ZIZ_FAULT_READS=NAME:k  opens for reading of a file called NAME fail with
//                           EIO from the k-th on
//   ZIZ_FAULT_CREATE=NAME   opens that would make a file called NAME fail
//                           with ENOSPC, as on a full disk
//   ZIZ_WRITE_DELAY_MS=n  each write to a plain file waits n ms first, as on
//                         a slow network drive, to widen the windows between
//                         one launcher's steps for another's
//
// Calls made inside the C library (a stdio stream's own writes) are not
// seen; those of the program itself are.

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

long calls = 0;
long reads_opened = 0;

bool counts(int fd) {
  struct stat st;
  return fd >= 0 && fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

// -1 with errno when the call is to fail; the process ends here when it is
// to be killed; 0 to go on.
int fault() {
  calls++;
  if (const char* f = getenv("ZIZ_FAULT_COUNT")) {
    int out = open(f, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out >= 0) {
      char buf[32];
      int n = snprintf(buf, sizeof buf, "%ld\n", calls);
      // The shim's own write is no call of the program's.
      ssize_t (*real_write)(int, const void*, size_t) =
          (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
      if (real_write(out, buf, (size_t)n) != n) {
      }
      close(out);
    }
  }
  const char* at = getenv("ZIZ_FAULT_AT");
  if (at == nullptr || atol(at) != calls) return 0;
  const char* what = getenv("ZIZ_FAULT");
  if (what == nullptr || strcmp(what, "kill") == 0) raise(SIGKILL);
  errno = strcmp(what, "EIO") == 0 ? EIO : ENOSPC;
  return -1;
}

void delay_write() {
  const char* ms = getenv("ZIZ_WRITE_DELAY_MS");
  if (ms == nullptr) return;
  struct timespec t = {0, atol(ms) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// A call that changes a file: delayed when asked, then perhaps failed.
int write_fault(int fd) {
  if (!counts(fd)) return 0;
  delay_write();
  return fault();
}

template <typename F>
F next(const char* name) {
  return (F)dlsym(RTLD_NEXT, name);
}

bool named(const char* path, const char* name, size_t len) {
  const char* base = strrchr(path, '/');
  base = base ? base + 1 : path;
  return strlen(base) == len && strncmp(base, name, len) == 0;
}

bool create_fails(const char* path, int flags) {
  const char* name = getenv("ZIZ_FAULT_CREATE");
  return name != nullptr && (flags & O_CREAT) != 0 && named(path, name, strlen(name));
}

bool read_fails(const char* path, int flags) {
  const char* fault = getenv("ZIZ_FAULT_READS");
  if (fault == nullptr || (flags & O_ACCMODE) != O_RDONLY) return false;
  const char* colon = strchr(fault, ':');
  if (colon == nullptr) return false;
  if (!named(path, fault, (size_t)(colon - fault))) return false;
  return ++reads_opened >= atol(colon + 1);
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
  if (write_fault(fd) != 0) return -1;
  return next<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  if (write_fault(fd) != 0) return -1;
  return next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
  if (write_fault(fd) != 0) return -1;
  return next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64")(fd, buf, n, at);
}

int ftruncate(int fd, off_t len) {
  if (counts(fd) && fault() != 0) return -1;
  return next<int (*)(int, off_t)>("ftruncate")(fd, len);
}

int ftruncate64(int fd, off_t len) {
  if (counts(fd) && fault() != 0) return -1;
  return next<int (*)(int, off_t)>("ftruncate64")(fd, len);
}

int fallocate(int fd, int mode, off_t at, off_t len) {
  if (counts(fd) && fault() != 0) return -1;
  return next<int (*)(int, int, off_t, off_t)>("fallocate")(fd, mode, at, len);
}

int fallocate64(int fd, int mode, off_t at, off_t len) {
  if (counts(fd) && fault() != 0) return -1;
  return next<int (*)(int, int, off_t, off_t)>("fallocate64")(fd, mode, at, len);
}

int fsync(int fd) {
  if (counts(fd) && fault() != 0) return -1;
  return next<int (*)(int)>("fsync")(fd);
}

int rename(const char* from, const char* to) {
  if (fault() != 0) return -1;
  return next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int a, const char* from, int b, const char* to) {
  if (fault() != 0) return -1;
  return next<int (*)(int, const char*, int, const char*)>("renameat")(a, from, b, to);
}

int renameat2(int a, const char* from, int b, const char* to, unsigned flags) {
  if (fault() != 0) return -1;
  return next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(a, from, b, to,
                                                                                  flags);
}

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list ap;
    va_start(ap, flags);
    mode = (mode_t)va_arg(ap, int);
    va_end(ap);
  }
  if (create_fails(path, flags)) {
    errno = ENOSPC;
    return -1;
  }
  if (read_fails(path, flags)) {
    errno = EIO;
    return -1;
  }
  return next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list ap;
    va_start(ap, flags);
    mode = (mode_t)va_arg(ap, int);
    va_end(ap);
  }
  if (create_fails(path, flags)) {
    errno = ENOSPC;
    return -1;
  }
  if (read_fails(path, flags)) {
    errno = EIO;
    return -1;
  }
  return next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

}  // extern "C"
