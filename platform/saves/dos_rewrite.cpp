// Rewriting a file whole: a new file of the process's own beside the old one,
// put in its place in one step, under a lock that other processes honour.
//
// Every step works on what is open: the folder is opened once and checked to
// lie in the mapped folders, and the old file, the new one and the rename
// are all taken relative to that open folder, so that no link planted on
// the drive can turn a name elsewhere between a check and its use.  The new
// file is made with O_CREAT | O_EXCL under a name that begins with a dot (no
// DOS name does) and holds a random part: nothing planted beforehand can be
// taken over or stand in its way.  The lock is an open file description
// lock on the old file itself (platform/saves/file_lock.h); a lock held on a file
// that has since been replaced guards nothing, so after taking it the name
// is looked at again.  A file that is not there is made empty first and
// locked like one that is, so that two launchers making it take turns.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/lazy_table.h"
#include "platform/platform.h"
#include "platform/saves/drive_bounds.h"
#include "platform/saves/file_lock.h"
#include "platform/saves/random_name.h"
#include "platform/saves/save_lock.h"
#include "platform/saves/state_file.h"
#include "platform/saves/write_journal.h"

enum {
  REWRITE_SLOTS = 4,
  OPEN_TRIES = 20,    // the name changed under us that often: give up
  TEMP_TRIES = 1000,  // random names already taken, one after the other
};

struct rewrite_slot {
  bool busy = false;
  int dir_fd = -1;      // the folder the file is replaced in, within the drives
  save_lock beside;     // the lock file beside it, where the folder takes one
  std::string name;     // the file's name there
  std::string temp;     // the new file's name there; empty when written in place
  int lock_fd = -1;     // the old file, open and locked; -1 when a link is replaced
  bool made = false;    // ... made empty by this rewrite, as there was none
  bool locked = false;  // ... really locked: the file system keeps locks
  bool launch = false;  // a launch script: its new contents are recorded
  int copy_fd = -1;     // ... read back through this
  DOSFILE* old = nullptr;
  write_journal journal;  // in place: it holds the new contents
};

// Made as rewrites first need them: a run that saves nothing touches none.
static lazy_table<rewrite_slot, REWRITE_SLOTS> slots;

// A file this rewrite made empty goes again when nothing takes its place: a
// failure leaves nothing behind.  Only while it is still that empty file.
static void forget_made(rewrite_slot* s) {
  struct stat held, now;
  if (!s->made || fstat(s->lock_fd, &held) != 0 || held.st_size != 0 ||
      fstatat(s->dir_fd, s->name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
      now.st_dev != held.st_dev || now.st_ino != held.st_ino)
    return;
  unlinkat(s->dir_fd, s->name.c_str(), 0);
}

static void release_rewrite_slot(rewrite_slot* s) {
  forget_made(s);
  if (s->copy_fd >= 0) close(s->copy_fd);
  if (s->old) dos_fclose(s->old);
  if (s->journal.fd >= 0) journal_drop(&s->journal);
  if (s->lock_fd >= 0) close(s->lock_fd);
  if (s->dir_fd >= 0) close(s->dir_fd);
  drop_save_lock(&s->beside);
  *s = rewrite_slot();
}

// Locks the open file `fd`, the entry `name` of `dir_fd`: 0 when locked (or
// on a file system that keeps no locks: `locked` tells) and the name still
// holds it; 1 when the name holds another file by now (a rewrite that held
// the lock before put a new one in its place); -1 with the DOS error set.
static int lock_named(int fd, int dir_fd, const std::string& name, bool* locked) {
  int r = lock_file(fd, LOCK_WAIT_MS);
  if (r < 0) return -1;
  *locked = r == 0;
  refresh_attributes(fd);
  struct stat held, now;
  if (fstat(fd, &held) != 0) return dos_fail_errno(errno);
  if (fstatat(dir_fd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != held.st_dev ||
      now.st_ino != held.st_ino)
    return 1;
  return 0;
}

// Finds and locks the file to be replaced in the slot's folder: the plain
// file of that name, the one made empty there now when there is none, or,
// for a shared file reached through a host link, the file the link leads
// to when it lies in the drives (the slot then works in that one's folder).
// For a file of the program's own, a link is replaced and never followed.
static int open_old(rewrite_slot* s, const std::string& host_path, dos_rewrite_kind kind) {
  for (int tries = 0; tries < OPEN_TRIES; tries++) {
    struct stat st;
    int fd;
    bool made = false;
    if (fstatat(s->dir_fd, s->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return dos_fail_errno(errno);
      fd = openat(s->dir_fd, s->name.c_str(),
                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;  // another launcher made it first
      if (fd < 0) return dos_fail_errno(errno);
      made = true;
    } else if (S_ISLNK(st.st_mode)) {
      if (kind != DOS_REWRITE_SHARED) return 0;
      // Where the link leads, found on the file itself before it is opened
      // for writing; then the file of that name in that folder.
      int found = openat(s->dir_fd, s->name.c_str(), O_PATH | O_CLOEXEC);
      if (found < 0) return dos_fail_errno(errno);
      struct stat target;
      if (fstat(found, &target) != 0 || !S_ISREG(target.st_mode)) {
        close(found);
        return dos_fail(DOS_ERR_NOT_PLAIN);
      }
      std::string name;
      int dir_fd = locate_within_drives(found, host_path, &name);
      close(found);
      if (dir_fd < 0) return -1;
      close(s->dir_fd);
      s->dir_fd = dir_fd;
      s->name = name;
      fd = openat(s->dir_fd, s->name.c_str(),
                  O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd < 0 && errno == ELOOP) continue;
      if (fd < 0) return dos_fail_errno(errno);
    } else if (S_ISREG(st.st_mode)) {
      fd = openat(s->dir_fd, s->name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0 && errno == ELOOP) continue;  // a link by now
      if (fd < 0) return dos_fail_errno(errno);
    } else {
      return dos_fail(DOS_ERR_NOT_PLAIN);
    }
    int r = lock_named(fd, s->dir_fd, s->name, &s->locked);
    if (r == 0) {
      s->lock_fd = fd;
      s->made = made;
      return 0;
    }
    close(fd);
    if (r < 0) return -1;
  }
  return dos_fail(DOS_ERR_GENERAL);
}

// The start of the names of the new files of earlier rewrites of the file.
static const char TEMP_START[] = ".ziz-";
enum { TEMP_HEX = 16, TEMP_NAME_MAX = 240 };

static std::string temp_name(const std::string& name) {
  // A name of any length leaves room for the rest within the host's limit.
  return TEMP_START + random_hex() + "-" + name.substr(0, TEMP_NAME_MAX - 22);
}

// New files that rewrites of this file left behind when they were killed:
// with its lock file held no other rewrite of it is under way, so they are
// nobody's.  The fcntl lock alone does not tell: where it does not reach
// from one client to another, a live rewrite's new file would go.
static void remove_leftovers(rewrite_slot* s) {
  if (!s->beside.held) return;
  int listing = openat(s->dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = listing >= 0 ? fdopendir(listing) : nullptr;
  if (d == nullptr) {
    if (listing >= 0) close(listing);
    return;
  }
  std::string tail = "-";
  tail.append(s->name, 0, TEMP_NAME_MAX - 22);
  std::string found[8];
  int n = 0;
  while (struct dirent* e = readdir(d)) {
    std::string f = e->d_name;
    if (n < 8 && f.size() == sizeof TEMP_START - 1 + TEMP_HEX + tail.size() &&
        f.compare(0, sizeof TEMP_START - 1, TEMP_START) == 0 &&
        f.compare(f.size() - tail.size(), tail.size(), tail) == 0)
      found[n++] = f;
  }
  closedir(d);
  for (int i = 0; i < n; i++) {
    struct stat st;
    if (fstatat(s->dir_fd, found[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      unlinkat(s->dir_fd, found[i].c_str(), 0);
  }
}

// Whether a new file can take the old one's place as it is: the old one's
// owner, group and access list come with it only when this process owns
// it, can give the new one its group, and can copy its list.  Else the old
// file is written over in place, which keeps them all.
static bool can_take_place(const struct stat& old, int fd) {
  if (old.st_uid != geteuid()) return false;
  struct stat now;
  if (fstat(fd, &now) != 0) return false;
  if (now.st_gid != old.st_gid && fchown(fd, (uid_t)-1, old.st_gid) != 0) return false;
  return true;
}

// The old file's access list, when it has one, onto the new file.
static bool copy_access_list(int from, int to) {
  static const char name[] = "system.posix_acl_access";
  char acl[4096];
  ssize_t n = fgetxattr(from, name, acl, sizeof acl);
  if (n < 0) return errno == ENODATA || errno == ENOTSUP;
  return fsetxattr(to, name, acl, (size_t)n, 0) == 0;
}

// A new file beside the old one that nobody else can have made: created
// exclusively, never through a link, under a name with a random part.  Its
// mode, group and access list are the old file's, so that a private file
// never shows for a moment to others.  -1, with errno EPERM, when it could
// not be made so (the old file is then to be written over in place).
static int create_beside(rewrite_slot* s) {
  struct stat old;
  bool has_old = s->lock_fd >= 0 && fstat(s->lock_fd, &old) == 0;
  for (int tries = 0; tries < TEMP_TRIES; tries++) {
    s->temp = temp_name(s->name);
    int fd = openat(s->dir_fd, s->temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    has_old ? 0600 : 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      int err = errno;
      s->temp.clear();
      errno = err;
      return -1;
    }
    if (has_old && (!can_take_place(old, fd) || !copy_access_list(s->lock_fd, fd))) {
      close(fd);
      unlinkat(s->dir_fd, s->temp.c_str(), 0);
      s->temp.clear();
      errno = EPERM;
      return -1;
    }
    if (has_old) fchmod(fd, old.st_mode & 07777);
    return fd;
  }
  s->temp.clear();
  errno = EEXIST;
  return -1;
}

// The real path of the file the slot rewrites, for its journal.
static std::string real_path(rewrite_slot* s) {
  char proc[64], buf[4097];
  snprintf(proc, sizeof proc, "/proc/self/fd/%d", s->dir_fd);
  ssize_t n = readlink(proc, buf, sizeof buf - 1);
  if (n <= 0 || buf[0] != '/') return std::string();
  std::string dir(buf, (size_t)n);
  return host_path_join(dir, s->name);
}

int dos_rewrite_begin(const char* path, const char* mode, dos_rewrite_kind kind, dos_rewrite* w) {
  if (w == nullptr) return dos_fail(DOS_ERR_GENERAL);
  w->file = nullptr;
  w->old = nullptr;
  w->slot = -1;
  bool text;
  if (mode != nullptr && mode[0] == 'w' && mode[1] == '\0')
    text = true;
  else if (mode != nullptr && mode[0] == 'w' && mode[1] == 'b' && mode[2] == '\0')
    text = false;
  else
    return dos_fail(DOS_ERR_GENERAL);
  int at = -1;
  for (int i = 0; i < slots.size() && at < 0; i++)
    if (!slots[i].busy) at = i;
  if (at < 0 && slots.add() != nullptr) at = slots.size() - 1;
  if (at < 0) return dos_fail(DOS_ERR_GENERAL);
  rewrite_slot* s = &slots[at];

  dos_resolved r;
  if (dos_path_resolve(path, true, &r) != 0) return dos_fail(DOS_ERR_NOT_FOUND);
  if (r.is_dir || r.host_name.empty()) return dos_fail(DOS_ERR_NOT_PLAIN);
  s->dir_fd = open_dir_within_drives(r.host_parent);
  s->name = r.host_name;
  // The lock file first: while another launcher's rewrite runs, its file
  // may be missing for a moment (a FUSE drive moves a file that is open
  // aside before another takes its name), and is never to be made anew.
  if (s->dir_fd < 0 || take_save_lock(s->dir_fd, s->name, LOCK_WAIT_MS, &s->beside) < 0 ||
      open_old(s, r.host, kind) != 0) {
    release_rewrite_slot(s);
    return -1;
  }
  if (s->lock_fd >= 0) {
    // What a process killed while writing this file in place left of it
    // goes back first: the file is read next.  One that another launcher's
    // mark stands on is saved only when the user said to go on with it.
    recover_journals_for(s->lock_fd);
    mark_owner who;
    if (judge_mark(s->lock_fd, &who) != MARK_NONE) {
      release_rewrite_slot(s);
      return dos_fail(DOS_ERR_TORN);
    }
    remove_leftovers(s);
    int reader = dup(s->lock_fd);
    if (reader < 0 || lseek(reader, 0, SEEK_SET) != 0) {
      if (reader >= 0) close(reader);
      release_rewrite_slot(s);
      return dos_fail(DOS_ERR_GENERAL);
    }
    s->old = dos_file_adopt_reader(reader);
    if (s->old == nullptr) {
      release_rewrite_slot(s);
      return dos_fail(DOS_ERR_GENERAL);
    }
  }

  int fd = create_beside(s);
  if (fd < 0) {
    int err = errno;
    // A folder that takes no new file: the old file, which could be opened
    // for writing, is written over in place, its old contents kept in a
    // journal until the new ones are whole.
    if (s->lock_fd < 0 || (err != EACCES && err != EPERM && err != EROFS)) {
      release_rewrite_slot(s);
      return dos_fail_errno(err);
    }
    // A file with other names (hard links) would change under them too,
    // wherever they lie.
    struct stat old;
    if (fstat(s->lock_fd, &old) != 0 || old.st_nlink > 1) {
      release_rewrite_slot(s);
      return dos_fail(DOS_ERR_HARD_LINKED);
    }
    std::string target = real_path(s);
    if (!journal_start(&s->journal, s->lock_fd, target)) {
      release_rewrite_slot(s);
      return -1;
    }
    fd = dup(s->journal.fd);
    if (fd < 0 || lseek(fd, (off_t)s->journal.data_start, SEEK_SET) < 0) {
      if (fd >= 0) close(fd);
      release_rewrite_slot(s);
      return dos_fail(DOS_ERR_NO_JOURNAL);
    }
  }
  s->launch = kind == DOS_REWRITE_LAUNCH;
  if (s->launch && (s->copy_fd = dup(fd)) < 0) {
    close(fd);
    if (!s->temp.empty()) unlinkat(s->dir_fd, s->temp.c_str(), 0);
    release_rewrite_slot(s);
    return dos_fail(DOS_ERR_GENERAL);
  }
  w->file = dos_file_adopt(fd, text);
  if (w->file == nullptr) {
    if (!s->temp.empty()) unlinkat(s->dir_fd, s->temp.c_str(), 0);
    release_rewrite_slot(s);
    return dos_fail(DOS_ERR_GENERAL);
  }
  s->busy = true;
  w->old = s->old;
  w->slot = at;
  return 0;
}

int dos_rewrite_end(dos_rewrite* w, bool keep) {
  if (w == nullptr || w->slot < 0 || w->slot >= slots.size() || !slots[w->slot].busy)
    return dos_fail(DOS_ERR_GENERAL);
  rewrite_slot* s = &slots[w->slot];
  bool in_place = s->temp.empty();
  bool ok = keep;
  struct timespec mtime;
  bool set_time = dos_file_time(w->file, &mtime);
  // The contents of a journal are synced with it, before the file changes.
  if (ok && !in_place && dos_fcommit(w->file) != 0) ok = false;
  if (dos_fclose(w->file) != 0) ok = false;
  w->file = nullptr;
  w->old = nullptr;
  w->slot = -1;
  // A lock file taken away meanwhile, as a dead launcher's, guards nothing:
  // another rewrite may be under way, whose edits this one would undo.
  if (ok && s->beside.held && !save_lock_still_held(&s->beside)) ok = dos_fail(DOS_ERR_LOCKED) == 0;
  if (in_place) {
    if (ok) {
      // Measured after the close, which flushed the last bytes.
      off_t end = lseek(s->journal.fd, 0, SEEK_END);
      long long len = (long long)end - (long long)s->journal.data_start;
      ok = len >= 0 &&
           (!s->launch ||
            state_file_record_script(s->copy_fd, (long long)s->journal.data_start, len)) &&
           journal_write_over(&s->journal, s->lock_fd, (uint64_t)len);
      if (ok && set_time) {
        struct timespec times[2] = {{0, UTIME_OMIT}, mtime};
        futimens(s->lock_fd, times);
      }
    }
  } else if (ok) {
    struct stat st;
    if (s->launch && (fstat(s->copy_fd, &st) != 0 ||
                      !state_file_record_script(s->copy_fd, 0, (long long)st.st_size))) {
      ok = false;
    } else if (renameat(s->dir_fd, s->temp.c_str(), s->dir_fd, s->name.c_str()) == 0) {
      // The new name stays after a power cut too.
      fsync(s->dir_fd);
    } else {
      ok = dos_fail_errno(errno) == 0;
    }
  }
  if (!ok && !in_place) unlinkat(s->dir_fd, s->temp.c_str(), 0);
  release_rewrite_slot(s);
  if (!keep) return 0;
  return ok ? 0 : -1;
}
