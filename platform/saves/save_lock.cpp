// Lock files beside the files that launchers rewrite.
//
// A lock file holds lines of the form key=value:
//
//   ziz-lock
//   host=NAME      the host's name
//   boot=ID        the kernel's boot id: a reboot ends every process
//   pidns=ID       the process's pid namespace: where its number means it
//   pid=N          the process
//   start=T        when it started (clock ticks after boot): a number used
//                  again by a later process is not the same process
//   nonce=HEX      this very lock, among the holder's
//
// Taking a dead launcher's lock file away is a rename to a name of one's
// own first: only the taker holds it then, and can look at what it took.
// When that is not what was judged dead (a live launcher made a new one in
// between), it goes back where it was.

#include "platform/saves/save_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/saves/file_lock.h"
#include "platform/saves/random_name.h"

namespace {

enum {
  POLL_MS = 10,
  CONTENT_MAX = 1024,  // a lock file's words; more is no lock of ours
  NAME_PART_MAX = 218,
  BREAK_TRIES = 100,  // dead locks taken away one after the other: give up
};
const char LOCK_START[] = ".ziz-lock-";
const char MOVED_START[] = ".ziz-stale-";
const char BREAKER_START[] = ".ziz-break-";

void sleep_ms(int ms) {
  struct timespec t = {0, (long)ms * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// The first line of a small file of /proc, "" when there is none.
std::string first_line(const char* path) {
  char buf[256];
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return "";
  buf[n] = '\0';
  buf[strcspn(buf, "\n")] = '\0';
  return buf;
}

std::string pid_namespace() {
  char buf[64];
  ssize_t n = readlink("/proc/self/ns/pid", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

// When process `pid` started, in clock ticks after boot, and its command's
// name: 0 when it does not run.
unsigned long long start_of(long pid, std::string* command = nullptr) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%ld/stat", pid);
  std::string stat = first_line(path);
  // The fields after the command's name, which may hold anything but ends
  // at the last ')': the state is the 3rd field, the start the 22nd.
  size_t open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return 0;
  if (command) *command = stat.substr(open + 1, close - open - 1);
  const char* p = stat.c_str() + close + 1;
  for (int field = 3; field < 22; field++) {
    p = strchr(p + 1, ' ');
    if (p == nullptr) return 0;
  }
  return strtoull(p + 1, nullptr, 10);
}

std::string host_name() {
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  host[strcspn(host, "\n")] = '\0';
  return host;
}

struct holder {
  std::string host, boot, pidns;
  long pid = 0;
  unsigned long long start = 0;
};

std::string words_of(const holder& h, const std::string& nonce) {
  char nums[64];
  snprintf(nums, sizeof nums, "pid=%ld\nstart=%llu\n", h.pid, h.start);
  return "ziz-lock\nhost=" + h.host + "\nboot=" + h.boot + "\npidns=" + h.pidns + "\n" + nums +
         "nonce=" + nonce + "\n";
}

holder this_process() {
  holder h;
  h.host = host_name();
  h.boot = first_line("/proc/sys/kernel/random/boot_id");
  h.pidns = pid_namespace();
  h.pid = (long)getpid();
  h.start = start_of(h.pid);
  return h;
}

// The value of `key` in the words of a lock file.
bool value_of(const std::string& words, const char* key, std::string* value) {
  std::string at = std::string("\n") + key + "=";
  size_t p = words.find(at);
  if (p == std::string::npos) return false;
  p += at.size();
  size_t end = words.find('\n', p);
  if (end == std::string::npos) return false;
  *value = words.substr(p, end - p);
  return true;
}

bool parse(const std::string& words, holder* h) {
  std::string pid, start;
  if (words.compare(0, 9, "ziz-lock\n") != 0 || !value_of(words, "host", &h->host) ||
      !value_of(words, "boot", &h->boot) || !value_of(words, "pidns", &h->pidns) ||
      !value_of(words, "pid", &pid) || !value_of(words, "start", &start))
    return false;
  h->pid = strtol(pid.c_str(), nullptr, 10);
  h->start = strtoull(start.c_str(), nullptr, 10);
  return h->pid > 0;
}

// What stands at `name`: 0 with its status and (for a plain file) its words;
// 1 when nothing does; -1 on an error.
int look(int dir_fd, const std::string& name, struct stat* st, std::string* words) {
  words->clear();
  if (fstatat(dir_fd, name.c_str(), st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 1 : -1;
  if (!S_ISREG(st->st_mode)) return 0;
  int fd = openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 1 : 0;
  struct stat opened;
  char buf[CONTENT_MAX];
  ssize_t n = -1;
  refresh_attributes(fd);
  if (fstat(fd, &opened) == 0) {
    // Replaced in between: what is read is what is judged.
    *st = opened;
    n = read(fd, buf, sizeof buf);
  }
  close(fd);
  if (n > 0) words->assign(buf, (size_t)n);
  return 0;
}

// The words of the lock files this process holds now: a lock naming this
// process is live only when it is one of them.
std::vector<std::string> held_words;

// Whether what stands at the lock's name is a live launcher's lock.
bool live(const struct stat& st, const std::string& words) {
  if (!S_ISREG(st.st_mode)) return false;  // planted: nobody's lock
  holder h, me = this_process();
  if (parse(words, &h) && h.host == me.host && h.boot == me.boot && h.pidns == me.pidns) {
    // One naming this process that it does not hold was planted, or left
    // by a drop that failed: nobody's.
    if (h.pid == me.pid) {
      for (const std::string& w : held_words)
        if (w == words) return true;
      return false;
    }
    // A process that runs the launcher's program, started when the lock
    // says.  One that runs another (a lock naming init, or any process of
    // the host, with its real start) is judged as a lock of another host:
    // whoever could write the file can write those words.
    std::string command, mine;
    unsigned long long start = start_of(h.pid, &command);
    if (start == 0 || start != h.start) return false;
    start_of(me.pid, &mine);
    if (command == mine) return true;
  }
  // Another host's, or one whose words are not (or not yet) written: by its
  // age, either way (a clock set back or a time planted ahead stops nobody).
  long long age = (long long)time(nullptr) - (long long)st.st_mtime;
  return llabs(age) <= SAVE_LOCK_STALE_S;
}

// Takes away what stands at `lock` when it is still what was looked at:
// moved aside under a name of this process's, looked at again, then
// removed, or put back when it is not (a live launcher's, made since).
void take_away(int dir_fd, const std::string& lock, const std::string& part,
               const struct stat& seen, const std::string& words) {
  std::string moved = MOVED_START + random_hex() + "-" + part;
  if (renameat(dir_fd, lock.c_str(), dir_fd, moved.c_str()) != 0) return;
  struct stat now = {};
  std::string now_words;
  bool same = look(dir_fd, moved, &now, &now_words) == 0 && now.st_dev == seen.st_dev &&
              now.st_ino == seen.st_ino && now_words == words;
  if (!same && linkat(dir_fd, moved.c_str(), dir_fd, lock.c_str(), 0) != 0 && errno != EEXIST) {
    // No hard links here (some network file systems): back by a rename
    // that replaces nothing, so that a live lock is never lost.
    if (renameat2(dir_fd, moved.c_str(), dir_fd, lock.c_str(), RENAME_NOREPLACE) == 0) return;
  }
  unlinkat(dir_fd, moved.c_str(), S_ISDIR(now.st_mode) ? AT_REMOVEDIR : 0);
}

// Takes away the dead lock `seen` at `lock` when no other launcher is
// taking one away meanwhile: one at a time, each holding the breaker's file
// .ziz-break-NAME, and each looking again once it holds it.  Two launchers
// that found the same dead lock would otherwise take turns at it, and the
// second would move aside the new lock of the first, leaving the name free
// for a moment before it put it back.  False when another is at it: to be
// waited for.  A breaker's file left by a launcher killed at it is taken
// away by its age.
bool take_away_dead(int dir_fd, const std::string& lock, const std::string& part,
                    const struct stat& seen, const std::string& words) {
  std::string breaker = BREAKER_START + part;
  int fd =
      openat(dir_fd, breaker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    struct stat bs;
    std::string bwords;
    if (errno == EEXIST && look(dir_fd, breaker, &bs, &bwords) == 0 &&
        (!S_ISREG(bs.st_mode) ||
         llabs((long long)time(nullptr) - (long long)bs.st_mtime) > SAVE_LOCK_STALE_S))
      take_away(dir_fd, breaker, part, bs, bwords);
    return false;
  }
  close(fd);
  struct stat now;
  std::string now_words;
  if (look(dir_fd, lock, &now, &now_words) == 0 && now.st_dev == seen.st_dev &&
      now.st_ino == seen.st_ino && now_words == words)
    take_away(dir_fd, lock, part, seen, words);
  unlinkat(dir_fd, breaker.c_str(), 0);
  return true;
}

}  // namespace

std::string save_lock_name(const std::string& name) {
  return LOCK_START + name.substr(0, NAME_PART_MAX);
}

int take_save_lock(int dir_fd, const std::string& name, int wait_ms, save_lock* l) {
  *l = save_lock();
  l->name = save_lock_name(name);
  l->token = words_of(this_process(), random_hex());
  int waited = 0, broken = 0;
  for (;;) {
    int fd =
        openat(dir_fd, l->name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      // A lock whose words could not be written whole (a full disk, a file
      // size limit) counts as live for its age; it is known for this
      // process's by what of them it holds.
      const char* p = l->token.data();
      size_t left = l->token.size();
      while (left > 0) {
        ssize_t k = write(fd, p, left);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) break;
        p += k;
        left -= (size_t)k;
      }
      l->token.resize(l->token.size() - left);
      close(fd);
      l->dir_fd = fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
      if (l->dir_fd < 0) {
        int e = errno;
        unlinkat(dir_fd, l->name.c_str(), 0);
        return dos_fail_errno(e);
      }
      l->held = true;
      held_words.push_back(l->token);
      return 0;
    }
    int err = errno;
    // A folder that takes no new file: the lock of a launcher that can make
    // files there is still waited for.
    bool cannot_make = err == EACCES || err == EPERM || err == EROFS;
    if (err != EEXIST && !cannot_make) return dos_fail_errno(err);
    struct stat st;
    std::string words;
    int r = look(dir_fd, l->name, &st, &words);
    if (r < 0) return dos_fail_errno(errno);
    if (r == 1) {
      if (cannot_make) return 1;
    } else if (!live(st, words)) {
      if (cannot_make) return 1;
      if (++broken > BREAK_TRIES) return dos_fail(DOS_ERR_LOCK_FILE);
      if (!take_away_dead(dir_fd, l->name, name.substr(0, NAME_PART_MAX), st, words)) {
        // Another launcher is taking it away: waited for as a live lock.
        broken--;
        if (waited >= wait_ms) return dos_fail(DOS_ERR_LOCK_FILE);
        sleep_ms(POLL_MS);
        waited += POLL_MS;
      }
    } else {
      if (waited >= wait_ms) return dos_fail(DOS_ERR_LOCK_FILE);
      sleep_ms(POLL_MS);
      waited += POLL_MS;
    }
  }
}

bool save_lock_still_held(const save_lock* l) {
  if (!l->held) return false;
  struct stat st;
  std::string words;
  return look(l->dir_fd, l->name, &st, &words) == 0 && S_ISREG(st.st_mode) && words == l->token;
}

void drop_save_lock(save_lock* l) {
  if (l->held) {
    struct stat st;
    std::string words;
    if (look(l->dir_fd, l->name, &st, &words) == 0 && words == l->token) {
      // Taken away as a dead one's would be, so that a lock another launcher
      // made in the meantime is never removed.
      std::string part = l->name.substr(sizeof LOCK_START - 1);
      take_away(l->dir_fd, l->name, part, st, l->token);
    }
    close(l->dir_fd);
    for (size_t i = 0; i < held_words.size(); i++)
      if (held_words[i] == l->token) {
        held_words.erase(held_words.begin() + (long)i);
        break;
      }
  }
  *l = save_lock();
}
