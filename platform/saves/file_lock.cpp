// Whole-file write locks between processes.

#include "platform/saves/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "platform/dos/dos_error.h"

enum { LOCK_POLL_MS = 10 };

static void sleep_ms(int ms) {
  // The whole of ms goes into tv_nsec, which must stay below 1,000,000,000, so ms has to be under
  // 1000.
  struct timespec t = {0, (long)ms * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

static int try_lock(int fd, short type) {
  // The zeroed l_start and l_len cover the file from its first byte to its end, however far it
  // grows.
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  int r = fcntl(fd, F_OFD_SETLK, &fl);
  // A kernel or file system without description locks: the process's own.
  if (r != 0 && errno == EINVAL) r = fcntl(fd, F_SETLK, &fl);
  return r;
}

// Tries before it sleeps, so a wait_ms of 0 still makes one attempt; 3000 allows 301, 10 ms apart.
static int lock_as(int fd, short type, int wait_ms) {
  for (int waited = 0;;) {
    if (try_lock(fd, type) == 0) return 0;
    int err = errno;
    if (err == ENOLCK || err == EOPNOTSUPP || err == EINVAL) return 1;
    if (err != EACCES && err != EAGAIN) return dos_fail_errno(err);
    if (waited >= wait_ms) return dos_fail(DOS_ERR_LOCKED);
    sleep_ms(LOCK_POLL_MS);
    waited += LOCK_POLL_MS;
  }
}

int lock_file(int fd, int wait_ms) { return lock_as(fd, F_WRLCK, wait_ms); }

int lock_file_shared(int fd, int wait_ms) { return lock_as(fd, F_RDLCK, wait_ms); }

void refresh_attributes(int fd) {
  // What lands in sx is dropped: callers run fstat afterwards and read the refreshed values there.
  struct statx sx;
  statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &sx);
}
