// Rollback journals: the old contents of a file kept aside while it is
// written over in place.
//
// A journal is one file in the state folder, named
// rollback-DEV-INODE-RANDOM after the file it guards:
//
//   bytes 0-63    header: "ZIZROLL1", the device and inode, the old and the
//                 new length, the CRC of the old and of the new contents,
//                 the length of the path, and the header's own CRC (over
//                 the header before it and the path)
//   bytes 64-79   how far the write has come: its phase (reserving the new
//                 length, overwriting, cutting the file to its new length)
//                 and, while overwriting, the offset it is at; synced before
//                 each step, so that a recovery knows exactly which bytes a
//                 killed write can have left where
//   then          the target's real path
//   then          the new contents, then the old contents
//
// The header is written last, and the journal synced, before the target is
// touched: a journal without a valid header was never acted on, and goes.

#include "platform/saves/write_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/saves/crc32.h"
#include "platform/saves/drive_bounds.h"
#include "platform/saves/file_lock.h"
#include "platform/saves/random_name.h"
#include "platform/saves/state_dir.h"

namespace {

const char MAGIC[8] = {'Z', 'I', 'Z', 'R', 'O', 'L', 'L', '1'};
enum : uint64_t { HEADER_SIZE = 80, PROGRESS_AT = 64, PATH_MAX_STORED = 8192 };
enum { BLOCK = 65536 };
// The overwrite goes in steps of this many bytes, each one recorded first.
enum : uint64_t { STEP = 1 << 20 };
enum write_phase : uint32_t { PHASE_RESERVING = 1, PHASE_OVERWRITING = 2, PHASE_CUTTING = 3 };

// The file's mark while it is written over: the user, host and process
// whose journal can put it back.  Other launchers, which cannot see that
// journal, then leave the file alone instead of reading a torn one.
const char MARK[] = "user.ziz.rollback";

// The name of a journal while it is made, before it is locked.
const char MAKING[] = "making-";

struct header {
  uint64_t dev, ino, old_len, new_len;
  uint32_t old_crc, new_crc, path_len;
  uint32_t phase;     // write_phase
  uint64_t progress;  // while overwriting: the bytes before it are new
};

void put64(unsigned char* p, uint64_t v) {
  for (int i = 0; i < 8; i++) p[i] = (unsigned char)(v >> (8 * i));
}
void put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = (unsigned char)(v >> (8 * i));
}
uint64_t get64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; i--) v = (v << 8) | p[i];
  return v;
}
uint32_t get32(const unsigned char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = (v << 8) | p[i];
  return v;
}

bool pwrite_all(int fd, const void* data, size_t n, uint64_t at) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t k = pwrite(fd, p, n, (off_t)at);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      if (k == 0) errno = EIO;
      return false;
    }
    p += k;
    n -= (size_t)k;
    at += (uint64_t)k;
  }
  return true;
}

// Reads up to `n` bytes at `at`; the number read (less only at the end of
// the file), -1 on an error.
ssize_t pread_full(int fd, void* data, size_t n, uint64_t at) {
  char* p = static_cast<char*>(data);
  size_t got = 0;
  while (got < n) {
    ssize_t k = pread(fd, p + got, n - got, (off_t)(at + got));
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) return -1;
    if (k == 0) break;
    got += (size_t)k;
  }
  return (ssize_t)got;
}

// Copies `len` bytes from `from` at `src` to `to` at `dst`, and their CRC
// into `crc` when asked.  The number copied (less when `from` ends), -1 on
// an error.
int64_t copy_range(int from, uint64_t src, int to, uint64_t dst, uint64_t len, uint32_t* crc) {
  std::vector<char> block(BLOCK);
  char* buf = block.data();
  uint64_t done = 0;
  while (done < len) {
    size_t want = len - done < BLOCK ? (size_t)(len - done) : (size_t)BLOCK;
    ssize_t got = pread_full(from, buf, want, src + done);
    if (got < 0) return -1;
    if (got == 0) break;
    if (crc) *crc = crc32_update(*crc, buf, (size_t)got);
    if (to >= 0 && !pwrite_all(to, buf, (size_t)got, dst + done)) return -1;
    done += (uint64_t)got;
    if ((size_t)got < want) break;
  }
  return (int64_t)done;
}

bool crc_of(int fd, uint64_t at, uint64_t len, uint32_t* crc) {
  *crc = 0;
  return copy_range(fd, at, -1, 0, len, crc) == (int64_t)len;
}

void encode(const header& h, const std::string& path, unsigned char out[HEADER_SIZE]) {
  memset(out, 0, HEADER_SIZE);
  memcpy(out, MAGIC, sizeof MAGIC);
  put64(out + 8, h.dev);
  put64(out + 16, h.ino);
  put64(out + 24, h.old_len);
  put64(out + 32, h.new_len);
  put32(out + 40, h.old_crc);
  put32(out + 44, h.new_crc);
  put32(out + 48, h.path_len);
  uint32_t c = crc32_update(crc32_update(0, out, 56), path.data(), path.size());
  put32(out + 56, c);
  put64(out + PROGRESS_AT, h.progress);
  put32(out + PROGRESS_AT + 8, h.phase);
}

// How far the write has come, recorded and synced before the step.
bool record_progress(int fd, uint32_t phase, uint64_t progress) {
  unsigned char raw[12];
  put64(raw, progress);
  put32(raw + 8, phase);
  return pwrite_all(fd, raw, sizeof raw, PROGRESS_AT) && fsync(fd) == 0;
}

// The journal's header and target path, when the journal is whole: its
// header valid, its size what the header says, and both contents as their
// CRCs say.
bool decode(int fd, header* h, std::string* path) {
  unsigned char raw[HEADER_SIZE];
  struct stat st;
  if (fstat(fd, &st) != 0 || pread_full(fd, raw, HEADER_SIZE, 0) != (ssize_t)HEADER_SIZE ||
      memcmp(raw, MAGIC, sizeof MAGIC) != 0)
    return false;
  h->dev = get64(raw + 8);
  h->ino = get64(raw + 16);
  h->old_len = get64(raw + 24);
  h->new_len = get64(raw + 32);
  h->old_crc = get32(raw + 40);
  h->new_crc = get32(raw + 44);
  h->path_len = get32(raw + 48);
  if (h->path_len == 0 || h->path_len > PATH_MAX_STORED) return false;
  uint64_t size = HEADER_SIZE + h->path_len;
  if (h->new_len > (uint64_t)st.st_size || h->old_len > (uint64_t)st.st_size ||
      size + h->new_len + h->old_len != (uint64_t)st.st_size)
    return false;
  path->resize(h->path_len);
  if (pread_full(fd, &(*path)[0], h->path_len, HEADER_SIZE) != (ssize_t)h->path_len) return false;
  h->progress = get64(raw + PROGRESS_AT);
  h->phase = get32(raw + PROGRESS_AT + 8);
  if (h->phase < PHASE_RESERVING || h->phase > PHASE_CUTTING) return false;
  unsigned char check[HEADER_SIZE];
  encode(*h, *path, check);
  if (memcmp(check, raw, PROGRESS_AT) != 0) return false;
  uint32_t c;
  if (!crc_of(fd, size, h->new_len, &c) || c != h->new_crc) return false;
  if (!crc_of(fd, size + h->new_len, h->old_len, &c) || c != h->old_crc) return false;
  return true;
}

std::string prefix_for(uint64_t dev, uint64_t ino) {
  char buf[64];
  snprintf(buf, sizeof buf, "rollback-%016llx-%016llx-", (unsigned long long)dev,
           (unsigned long long)ino);
  return buf;
}

void remove_journal(int dir_fd, const std::string& name) {
  unlinkat(dir_fd, name.c_str(), 0);
  fsync(dir_fd);
}

// What the target holds, against the journal: its old contents, its new
// ones, what this write leaves at the step its journal names (and nothing
// else: a file saved since by another launcher is not ours to touch), or
// something else.
enum holding { HOLDS_OLD, HOLDS_NEW, HOLDS_TORN, HOLDS_OTHER, HOLDS_UNKNOWN };

holding compare(int target, int jfd, const header& h) {
  struct stat st;
  if (fstat(target, &st) != 0) return HOLDS_UNKNOWN;
  uint64_t size = (uint64_t)st.st_size;
  uint64_t new_at = HEADER_SIZE + h.path_len, old_at = new_at + h.new_len;
  uint64_t reserved = h.old_len > h.new_len ? h.old_len : h.new_len;
  // Where a byte may hold either the new or the old (or reserved) one; the
  // bytes before it are new, those after it old.
  uint64_t mixed_from = 0, mixed_to = 0;
  bool torn;
  if (h.phase == PHASE_RESERVING) {
    // The old contents, with none or some of the reserved zeros after them.
    torn = size >= h.old_len && size <= reserved;
    mixed_from = mixed_to = 0;
  } else if (h.phase == PHASE_OVERWRITING) {
    torn = size == reserved;
    mixed_from = h.progress;
    mixed_to = h.progress + STEP;
  } else {
    // Overwritten; the old tail cut away or not yet.
    torn = size == reserved || size == h.new_len;
    mixed_from = mixed_to = h.new_len;
  }
  bool is_old = size == h.old_len, is_new = size == h.new_len;
  std::vector<char> blocks(3 * (size_t)BLOCK);
  char *t = blocks.data(), *o = t + BLOCK, *n = o + BLOCK;
  for (uint64_t at = 0; at < size && (is_old || is_new || torn); at += BLOCK) {
    size_t len = size - at < BLOCK ? (size_t)(size - at) : (size_t)BLOCK;
    if (pread_full(target, t, len, at) != (ssize_t)len) return HOLDS_UNKNOWN;
    // The old contents with the zeros of a reserved length after them, and
    // the new ones as far as they go.
    memset(o, 0, len);
    memset(n, 0, len);
    size_t old_part = at < h.old_len ? (size_t)(h.old_len - at < len ? h.old_len - at : len) : 0;
    size_t new_part = at < h.new_len ? (size_t)(h.new_len - at < len ? h.new_len - at : len) : 0;
    if (old_part && pread_full(jfd, o, old_part, old_at + at) != (ssize_t)old_part)
      return HOLDS_UNKNOWN;
    if (new_part && pread_full(jfd, n, new_part, new_at + at) != (ssize_t)new_part)
      return HOLDS_UNKNOWN;
    if (is_old) is_old = memcmp(t, o, len) == 0;
    if (is_new) is_new = memcmp(t, n, len) == 0;
    for (size_t i = 0; i < len && torn; i++) {
      uint64_t pos = at + i;
      bool as_new = i < new_part && t[i] == n[i], as_old = t[i] == o[i];
      if (pos < mixed_from)
        torn = as_new;
      else if (pos < mixed_to)
        torn = as_new || as_old;
      else
        torn = as_old;
    }
  }
  if (is_old) return HOLDS_OLD;
  if (is_new) return HOLDS_NEW;
  return torn ? HOLDS_TORN : HOLDS_OTHER;
}

// The mark on the file while it is written over (where the file system
// keeps extended attributes; elsewhere the file goes unmarked).
void mark_being_written(int target) {
  char host[128] = "";
  gethostname(host, sizeof host - 1);
  char value[200];
  int n = snprintf(value, sizeof value, "uid=%lu host=%s pid=%ld", (unsigned long)geteuid(), host,
                   (long)getpid());
  if (n > 0) fsetxattr(target, MARK, value, (size_t)n, 0);
}

void unmark(int target) { fremovexattr(target, MARK); }

// The mark on the file, when it bears one in the form mark_being_written() writes: its
// user, host and process.  -1 when it bears none, 0 when it bears one in
// another form, 1 when read.
int read_mark(int target, mark_owner* who) {
  char value[256];
  ssize_t n = fgetxattr(target, MARK, value, sizeof value - 1);
  if (n < 0) return -1;
  value[n] = '\0';
  char host[64];
  unsigned long uid;
  long pid;
  int used = 0;
  if (strlen(value) != (size_t)n ||
      sscanf(value, "uid=%lu host=%63[A-Za-z0-9._-] pid=%ld%n", &uid, host, &pid, &used) != 3 ||
      used != n || pid <= 0)
    return 0;
  who->uid = uid;
  who->own = uid == (unsigned long)geteuid();
  who->host = host;
  who->pid = pid;
  return 1;
}

long marked_by(int target) {
  mark_owner who;
  return read_mark(target, &who) == 1 ? (long)who.uid : -1;
}

// A journal of this user's is settled: the mark goes too, when it is ours.
void unmark_if_ours(int target) {
  if (marked_by(target) == (long)geteuid()) unmark(target);
}

// The old contents back into the target: true when they are there, synced.
bool put_back(int target, int jfd, const header& h) {
  uint64_t old_at = HEADER_SIZE + h.path_len + h.new_len;
  return copy_range(jfd, old_at, target, 0, h.old_len, nullptr) == (int64_t)h.old_len &&
         ftruncate(target, (off_t)h.old_len) == 0 && fsync(target) == 0;
}

// Settles the journal `name` of the state folder `dir_fd` against `target`
// (open and locked), or, when `target` is -1, against the file it names,
// opened and locked here when it lies in the mapped folders.
//
// The journal's own lock is taken only once the file's is held: the process
// that writes a journal holds the file's lock before it makes the journal,
// so a recovery that held a journal's lock while it waited for the file's
// would keep that process (saving the file, and recovering it first) from
// settling the journal, and the file's mark would stop its save.  A journal
// goes while its lock is held, so that no other recovery takes it up once it
// is settled.
void settle_journal(int dir_fd, const std::string& name, int target) {
  int jfd = openat(dir_fd, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (jfd < 0) return;
  struct stat js;
  if (fstat(jfd, &js) != 0 || !S_ISREG(js.st_mode) || js.st_uid != geteuid()) {
    close(jfd);
    return;
  }
  header h;
  std::string path;
  if (!decode(jfd, &h, &path)) {
    // Never acted on: the target was not touched before the journal was
    // whole.  A live process holds its journal's lock from before the
    // journal takes its name.  Where the state folder keeps no locks, a
    // young one may still be in the hands of a live process.
    int locked = lock_file(jfd, 0);
    bool old_enough = locked >= 0 && time(nullptr) - js.st_mtime > 600;
    if (locked == 0 || old_enough) remove_journal(dir_fd, name);
    close(jfd);
    return;
  }
  int own = -1, target_dir = -1;
  bool drop = false;
  if (target < 0) {
    size_t cut = path.rfind('/');
    std::string dir = cut == 0 ? "/" : path.substr(0, cut);
    std::string base = path.substr(cut + 1);
    target_dir = open_dir_within_drives(dir);
    if (target_dir < 0) {
      // A folder that is gone takes its file with it; one that lies in no
      // mapped folder now waits for a run that maps it.
      drop = dos_extended_error() == DOS_ERR_NOT_FOUND;
    } else {
      own = openat(target_dir, base.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (own < 0) drop = errno == ENOENT;
      if (own >= 0 && lock_file(own, LOCK_WAIT_MS) < 0) {
        close(own);
        own = -1;
      }
      struct stat now, entry;
      // Since replaced by a new file: the journal guards nothing.
      if (own >= 0 && (fstat(own, &now) != 0 ||
                       fstatat(target_dir, base.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
                       now.st_dev != entry.st_dev || now.st_ino != entry.st_ino)) {
        close(own);
        own = -1;
        drop = true;
      }
    }
    target = own;
  }
  // A journal still being written belongs to a live process, which holds its
  // lock; how far its write has come is read again under the lock.
  if (lock_file(jfd, 0) < 0 || !decode(jfd, &h, &path)) {
    drop = false;
    target = -1;
  }
  struct stat ts;
  if (target >= 0 && fstat(target, &ts) == 0) {
    if (!S_ISREG(ts.st_mode) || (uint64_t)ts.st_dev != h.dev || (uint64_t)ts.st_ino != h.ino) {
      drop = true;
    } else {
      holding what = compare(target, jfd, h);
      if (what == HOLDS_TORN)
        drop = put_back(target, jfd, h);
      else
        drop = what != HOLDS_UNKNOWN;
      if (drop) unmark_if_ours(target);
    }
  }
  if (drop) remove_journal(dir_fd, name);
  if (own >= 0) close(own);
  if (target_dir >= 0) close(target_dir);
  close(jfd);
}

// The names in the state folders that begin with `prefix`, by folder: the
// number of folders with any, their paths in `paths`.
int names_with(const std::string& prefix, std::string paths[STATE_DIR_CHOICES],
               std::vector<std::string> names[STATE_DIR_CHOICES]) {
  state_dir_names dirs[STATE_DIR_CHOICES];
  int n = list_existing_state_dirs(dirs), found = 0;
  for (int i = 0; i < n; i++) {
    names[found].clear();
    for (const std::string& name : *dirs[i].names)
      if (name.compare(0, prefix.size(), prefix) == 0) names[found].push_back(name);
    if (!names[found].empty()) paths[found++] = dirs[i].path;
  }
  return found;
}

// Every journal of the state folders whose name begins with `prefix`.
// Names first, then the work: settling removes entries.  Every one of them,
// however many a run of kills left.
void settle_all(const std::string& prefix, int target) {
  std::string paths[STATE_DIR_CHOICES];
  std::vector<std::string> names[STATE_DIR_CHOICES];
  int n = names_with(prefix, paths, names);
  for (int i = 0; i < n; i++) {
    int fd = open_listed_state_dir(paths[i]);
    if (fd < 0) continue;
    for (const std::string& name : names[i]) settle_journal(fd, name, target);
    close(fd);
  }
}

// Whether a journal of this user's for the file `target` stands in a state
// folder.
bool journal_exists_for(int target) {
  struct stat st;
  if (fstat(target, &st) != 0) return false;
  std::string paths[STATE_DIR_CHOICES];
  std::vector<std::string> names[STATE_DIR_CHOICES];
  return names_with(prefix_for((uint64_t)st.st_dev, (uint64_t)st.st_ino), paths, names) > 0;
}

// The answers of this run, by the file's identity.
struct mark_answer {
  dev_t dev;
  ino_t ino;
  bool go_on;
};
std::vector<mark_answer> answers;

const mark_answer* answer_for(const struct stat& st) {
  for (const mark_answer& a : answers)
    if (a.dev == st.st_dev && a.ino == st.st_ino) return &a;
  return nullptr;
}

}  // namespace

// A journal that cannot be written: a full disk is said as one, anything
// else as no journal.
static int journal_failed(int err) {
  dos_error why = dos_error_of_errno(err);
  return dos_fail(why == DOS_ERR_DISK_FULL ? why : DOS_ERR_NO_JOURNAL);
}

bool journal_start(write_journal* j, int target, const std::string& target_path) {
  struct stat st;
  if (fstat(target, &st) != 0 || target_path.empty() || target_path.size() > PATH_MAX_STORED)
    return dos_fail(DOS_ERR_NO_JOURNAL) == 0;
  std::string dir;
  j->dir_fd = open_state_dir(&dir);
  if (j->dir_fd < 0) return dos_fail(DOS_ERR_NO_JOURNAL) == 0;
  // Made under a name that no recovery looks at, and locked, before it
  // takes its name: a journal is never seen unlocked while its process
  // lives, so one that can be locked is a dead process's.
  for (int tries = 0; tries < 100 && j->fd < 0; tries++) {
    j->name = MAKING + random_hex();
    j->fd = openat(j->dir_fd, j->name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   0600);
    if (j->fd < 0 && errno != EEXIST) break;
  }
  std::string name = prefix_for((uint64_t)st.st_dev, (uint64_t)st.st_ino) + random_hex();
  if (j->fd < 0 || lock_file(j->fd, 0) < 0 ||
      !pwrite_all(j->fd, target_path.data(), target_path.size(), HEADER_SIZE) ||
      renameat(j->dir_fd, j->name.c_str(), j->dir_fd, name.c_str()) != 0) {
    int err = errno;
    journal_drop(j);
    return journal_failed(err) == 0;
  }
  j->name = name;
  j->data_start = HEADER_SIZE + target_path.size();
  return true;
}

void journal_drop(write_journal* j) {
  if (j->fd >= 0) {
    unlinkat(j->dir_fd, j->name.c_str(), 0);
    fsync(j->dir_fd);
    close(j->fd);
  }
  if (j->dir_fd >= 0) close(j->dir_fd);
  *j = write_journal();
}

// The journal stays where it is, for the next recovery: its lock goes with
// its descriptor.
static void leave_for_recovery(write_journal* j) {
  close(j->fd);
  close(j->dir_fd);
  *j = write_journal();
}

// The new length reserved: the blocks the file grows by are taken before a
// byte of it changes, so that a full disk stops the write there.
static bool reserve(int target, uint64_t old_len, uint64_t new_len) {
  if (new_len <= old_len) return true;
  if (fallocate(target, 0, (off_t)old_len, (off_t)(new_len - old_len)) == 0) return true;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
  // A file system without fallocate: zeros written past the old end.
  const std::vector<char> zeros(BLOCK, 0);
  for (uint64_t at = old_len; at < new_len; at += BLOCK) {
    size_t n = new_len - at < BLOCK ? (size_t)(new_len - at) : (size_t)BLOCK;
    if (!pwrite_all(target, zeros.data(), n, at)) return false;
  }
  return true;
}

bool journal_write_over(write_journal* j, int target, uint64_t new_len) {
  struct stat st;
  header h{};
  if (fstat(target, &st) != 0) return dos_fail_errno(errno) == 0;
  h.dev = (uint64_t)st.st_dev;
  h.ino = (uint64_t)st.st_ino;
  h.new_len = new_len;
  h.path_len = (uint32_t)(j->data_start - HEADER_SIZE);
  h.phase = PHASE_RESERVING;
  std::string path(h.path_len, '\0');
  // The journal: the old contents behind the new, then the header, synced.
  int64_t old_len =
      copy_range(target, 0, j->fd, j->data_start + new_len, (uint64_t)st.st_size, &h.old_crc);
  bool ok = old_len >= 0;
  h.old_len = ok ? (uint64_t)old_len : 0;
  ok = ok && crc_of(j->fd, j->data_start, new_len, &h.new_crc) &&
       pread_full(j->fd, &path[0], h.path_len, HEADER_SIZE) == (ssize_t)h.path_len &&
       ftruncate(j->fd, (off_t)(j->data_start + new_len + h.old_len)) == 0;
  if (ok) {
    unsigned char raw[HEADER_SIZE];
    encode(h, path, raw);
    ok = pwrite_all(j->fd, raw, HEADER_SIZE, 0) && fsync(j->fd) == 0 && fsync(j->dir_fd) == 0;
  }
  if (!ok) {
    int err = errno;
    journal_drop(j);
    return journal_failed(err) == 0;
  }
  mark_being_written(target);
  // Nothing has changed yet when the length cannot be had.
  if (!reserve(target, h.old_len, new_len)) {
    int err = errno;
    if (ftruncate(target, (off_t)h.old_len) == 0) {
      unmark(target);
      journal_drop(j);
    } else {
      leave_for_recovery(j);
    }
    return dos_fail_errno(err) == 0;
  }
  // Step by step, each step recorded before it is taken.
  bool written = true;
  for (uint64_t at = 0; written && at < new_len; at += STEP) {
    uint64_t len = new_len - at < STEP ? new_len - at : STEP;
    written = record_progress(j->fd, PHASE_OVERWRITING, at) &&
              copy_range(j->fd, j->data_start + at, target, at, len, nullptr) == (int64_t)len;
  }
  written = written && record_progress(j->fd, PHASE_CUTTING, new_len) &&
            ftruncate(target, (off_t)new_len) == 0 && fsync(target) == 0;
  if (!written) {
    int err = errno;
    // Rolled back now, or, when that fails as well, by whoever reads the
    // file next: the journal stays for them.
    if (put_back(target, j->fd, h)) {
      unmark(target);
      journal_drop(j);
    } else {
      leave_for_recovery(j);
    }
    return dos_fail_errno(err) == 0;
  }
  unmark(target);
  journal_drop(j);
  return true;
}

void recover_journals_for(int target) {
  struct stat st;
  if (fstat(target, &st) != 0) return;
  settle_all(prefix_for((uint64_t)st.st_dev, (uint64_t)st.st_ino), target);
}

void recover_journals_for_path(const std::string& host_path) {
  // No journal at all: the file need not be looked at for its identity.
  std::string paths[STATE_DIR_CHOICES];
  std::vector<std::string> names[STATE_DIR_CHOICES];
  if (names_with("rollback-", paths, names) == 0) return;
  struct stat st;
  if (stat(host_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  settle_all(prefix_for((uint64_t)st.st_dev, (uint64_t)st.st_ino), -1);
}

void recover_all_journals() {
  // One look at the folders for both kinds of name: the names are copied,
  // since settling changes the folder.
  state_dir_names dirs[STATE_DIR_CHOICES];
  int n = list_existing_state_dirs(dirs);
  std::string paths[STATE_DIR_CHOICES];
  std::vector<std::string> journals[STATE_DIR_CHOICES], making[STATE_DIR_CHOICES];
  for (int i = 0; i < n; i++) {
    paths[i] = dirs[i].path;
    for (const std::string& name : *dirs[i].names) {
      if (name.compare(0, sizeof "rollback-" - 1, "rollback-") == 0) journals[i].push_back(name);
      if (name.compare(0, sizeof MAKING - 1, MAKING) == 0) making[i].push_back(name);
    }
  }
  for (int i = 0; i < n; i++) {
    if (journals[i].empty() && making[i].empty()) continue;
    int dir = open_listed_state_dir(paths[i]);
    if (dir < 0) continue;
    for (const std::string& name : journals[i]) settle_journal(dir, name, -1);
    // Journals that a process killed while making them left under their
    // first name: nobody's once they can be locked.
    for (const std::string& name : making[i]) {
      int fd = openat(dir, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      struct stat st;
      if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
          lock_file(fd, 0) == 0)
        unlinkat(dir, name.c_str(), 0);
      if (fd >= 0) close(fd);
    }
    close(dir);
  }
}

mark_state judge_mark(int target, mark_owner* who) {
  *who = mark_owner();
  if (read_mark(target, who) != 1) return MARK_NONE;
  // This user's own: real only while a journal of this user's stands
  // behind it (the recovery, which runs first, settles a dead one's).
  if (who->own && !journal_exists_for(target)) return MARK_NONE;
  struct stat st;
  if (fstat(target, &st) != 0) return MARK_UNANSWERED;
  const mark_answer* a = answer_for(st);
  if (a == nullptr) return MARK_UNANSWERED;
  return a->go_on ? MARK_NONE : MARK_LEFT_ALONE;
}

void answer_mark(int target, bool go_on) {
  struct stat st;
  if (fstat(target, &st) != 0) return;
  for (mark_answer& a : answers)
    if (a.dev == st.st_dev && a.ino == st.st_ino) {
      a.go_on = go_on;
      return;
    }
  answers.push_back({st.st_dev, st.st_ino, go_on});
}
