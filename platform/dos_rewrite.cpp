// Rewriting a file whole: a new file of the process's own beside the old one,
// put in its place in one step, under a lock that other processes honour.
//
// The new file is made with O_CREAT | O_EXCL under a name that begins with a
// dot (no DOS name does) and holds the process id: whatever another process
// has put on the drive, a link or a file, the name is never taken over, so
// the rewrite cannot be made to write anywhere else.  The lock is an open
// file description lock on the old file itself, which NFS and SMB carry to
// the server.  A lock held on a file that has since been replaced guards
// nothing, so after taking it the name is looked at again.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/platform.h"

enum {
  REWRITE_SLOTS = 4,
  LOCK_WAIT_MS = 3000,  // a rewrite takes milliseconds; longer means a stuck peer
  LOCK_POLL_MS = 10,
};

struct rewrite_slot {
  bool busy = false;
  std::string target;  // the host file that is replaced
  std::string temp;    // the new file beside it; empty when written in place
  int lock_fd = -1;    // the old file, locked; -1 when there was none
  int spare_fd = -1;   // in place: the new contents, read back at the end
  bool existed = false;
};

static rewrite_slot slots[REWRITE_SLOTS];

static void sleep_ms(int ms) {
  struct timespec t = {0, (long)ms * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

static int try_lock(int fd) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  int r = fcntl(fd, F_OFD_SETLK, &fl);
  // A kernel or file system without description locks: the process's own.
  if (r != 0 && errno == EINVAL) r = fcntl(fd, F_SETLK, &fl);
  return r;
}

// Opens and locks the plain file `path`; -1 when it is not one, cannot be
// opened for writing, or stays locked by another process (3 s at most).
static int lock_file(const std::string& path) {
  for (int waited = 0;;) {
    int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st, now;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return -1;
    }
    // A file system that keeps no locks at all (NFS without its lock
    // daemon, some FUSE mounts): the rewrite goes on unlocked, as any
    // editor's would, rather than never save.
    int err = try_lock(fd) == 0 ? 0 : errno;
    if (err == 0 || err == ENOLCK || err == EOPNOTSUPP || err == EINVAL) {
      // Still the file of that name: a rewrite that held the lock before
      // may have put a new one in its place.
      if (stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
        return fd;
      close(fd);
      continue;
    }
    close(fd);
    if (err != EACCES && err != EAGAIN) return -1;
    if (waited >= LOCK_WAIT_MS) return -1;
    sleep_ms(LOCK_POLL_MS);
    waited += LOCK_POLL_MS;
  }
}

static std::string parent_of(const std::string& path) {
  size_t cut = path.rfind('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

static std::string name_of(const std::string& path) {
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A new file beside `target` that nobody else can have made: created
// exclusively, never through a link.  Its mode is the old file's when there
// is one, so that a private file never shows for a moment to others.
static int create_beside(const std::string& target, const struct stat* old, std::string* temp) {
  static unsigned counter = 0;
  std::string dir = parent_of(target), base = name_of(target);
  for (int tries = 0; tries < 100; tries++) {
    char unique[48];
    snprintf(unique, sizeof unique, ".ziz-%ld-%u-", (long)getpid(), counter++);
    *temp = host_path_join(dir, unique + base);
    int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  old ? 0600 : 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    if (old) {
      if (fchown(fd, (uid_t)-1, old->st_gid) != 0) {
        // Another group is the owner's choice to make, not ours.
      }
      fchmod(fd, old->st_mode & 07777);
    }
    return fd;
  }
  return -1;
}

// An unnamed file for contents that are to be written in place at the end.
static int create_spare() {
  const char* dir = getenv("TMPDIR");
  std::string tmpl = std::string(dir && dir[0] ? dir : "/tmp") + "/ziz-XXXXXX";
  std::string buf = tmpl;
  int fd = mkstemp(&buf[0]);
  if (fd >= 0) unlink(buf.c_str());
  return fd;
}

static void release(rewrite_slot* s) {
  if (s->lock_fd >= 0) close(s->lock_fd);
  if (s->spare_fd >= 0) close(s->spare_fd);
  *s = rewrite_slot();
}

int dos_rewrite_begin(const char* path, const char* mode, dos_rewrite* w) {
  if (w == nullptr) return -1;
  w->file = nullptr;
  w->slot = -1;
  bool text;
  if (mode != nullptr && mode[0] == 'w' && mode[1] == '\0')
    text = true;
  else if (mode != nullptr && mode[0] == 'w' && mode[1] == 'b' && mode[2] == '\0')
    text = false;
  else
    return -1;
  rewrite_slot* s = nullptr;
  for (rewrite_slot& slot : slots)
    if (!slot.busy) {
      s = &slot;
      break;
    }
  if (s == nullptr) return -1;

  dos_resolved r;
  if (dos_path_resolve(path, true, &r) != 0 || r.is_dir || r.host_name.empty()) return -1;
  s->target = r.host;
  struct stat st;
  if (r.exists) {
    // A shared file reached through a link stays shared: the file the link
    // names is the one replaced.
    char real[PATH_MAX];
    if (lstat(r.host.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(r.host.c_str(), real))
      s->target = real;
    s->lock_fd = lock_file(s->target);
    if (s->lock_fd < 0 || fstat(s->lock_fd, &st) != 0) {
      release(s);
      return -1;
    }
    s->existed = true;
  }

  int fd = create_beside(s->target, s->existed ? &st : nullptr, &s->temp);
  if (fd < 0) {
    s->temp.clear();
    // A directory that takes no new file: the old file, which could be
    // opened for writing, is written over at the end.
    if (!s->existed || (errno != EACCES && errno != EPERM && errno != EROFS)) {
      release(s);
      return -1;
    }
    int spare = create_spare();
    if (spare < 0 || (s->spare_fd = dup(spare)) < 0) {
      if (spare >= 0) close(spare);
      release(s);
      return -1;
    }
    fd = spare;
  }
  w->file = dos_file_adopt(fd, text);
  if (w->file == nullptr) {
    if (!s->temp.empty()) unlink(s->temp.c_str());
    release(s);
    return -1;
  }
  s->busy = true;
  w->slot = (int)(s - slots);
  return 0;
}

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

// The spare file's contents over the old file, from its start.
static bool write_in_place(rewrite_slot* s) {
  if (lseek(s->spare_fd, 0, SEEK_SET) != 0 || ftruncate(s->lock_fd, 0) != 0 ||
      lseek(s->lock_fd, 0, SEEK_SET) != 0)
    return false;
  char buf[65536];
  for (;;) {
    ssize_t n = read(s->spare_fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    if (!write_all(s->lock_fd, buf, (size_t)n)) return false;
  }
  return fsync(s->lock_fd) == 0;
}

int dos_rewrite_end(dos_rewrite* w, bool keep) {
  if (w == nullptr || w->slot < 0 || w->slot >= REWRITE_SLOTS || !slots[w->slot].busy) return -1;
  rewrite_slot* s = &slots[w->slot];
  bool ok = keep;
  if (ok && !s->temp.empty() && dos_fcommit(w->file) != 0) ok = false;
  if (dos_fclose(w->file) != 0) ok = false;
  w->file = nullptr;
  w->slot = -1;
  if (s->temp.empty()) {
    if (ok) ok = write_in_place(s);
  } else {
    if (ok) ok = rename(s->temp.c_str(), s->target.c_str()) == 0;
    if (!ok) unlink(s->temp.c_str());
  }
  release(s);
  if (!keep) return 0;
  return ok ? 0 : -1;
}
