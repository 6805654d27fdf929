// The DOS services on whole files and directories: remove, rename, replace,
// make directory and copy.  Each changes a folder through a descriptor of it
// that is known to lie in the mapped folders.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/plain_file.h"
#include "platform/platform.h"
#include "platform/saves/drive_bounds.h"
#include "platform/saves/file_lock.h"
#include "platform/saves/write_journal.h"

// The folder holding the last name of `r`, opened within the drives.
static int open_parent(const dos_resolved& r) { return open_dir_within_drives(r.host_parent); }

int dos_remove(const char* path) {
  dos_resolved r;
  if (dos_path_resolve(path, false, &r) != 0) return dos_fail(DOS_ERR_NOT_FOUND);
  if (r.is_dir || r.host_name.empty()) return dos_fail(DOS_ERR_NOT_PLAIN);
  int dfd = open_parent(r);
  if (dfd < 0) return -1;
  int result = unlinkat(dfd, r.host_name.c_str(), 0) == 0 ? 0 : dos_fail_errno(errno);
  close(dfd);
  return result;
}

// Renames within the drives; `replace` puts `from` in the place of `to`.
static int move_entry(const char* from, const char* to, bool replace) {
  dos_resolved src, dst;
  if (dos_path_resolve(from, false, &src) != 0 || src.host_name.empty())
    return dos_fail(DOS_ERR_NOT_FOUND);
  if (dos_path_resolve(to, true, &dst) != 0 || dst.host_name.empty())
    return dos_fail(DOS_ERR_NOT_FOUND);
  // A name that exists in any case is taken, as in DOS.
  if (!replace && dst.exists) return dos_fail(DOS_ERR_EXISTS);
  int sfd = open_parent(src);
  if (sfd < 0) return -1;
  int dfd = open_parent(dst);
  if (dfd < 0) {
    close(sfd);
    return -1;
  }
  if (src.is_dir || dst.is_dir) dos_path_forget();  // the remembered paths below go with it
  const char* a = src.host_name.c_str();
  const char* b = dst.host_name.c_str();
  int r;
  if (replace) {
    r = renameat(sfd, a, dfd, b);
  } else {
    // The host may gain the name between the look and the rename.
    r = renameat2(sfd, a, dfd, b, RENAME_NOREPLACE);
    // A file system without the flag: the look above has to do.
    if (r != 0 && (errno == EINVAL || errno == ENOSYS)) r = renameat(sfd, a, dfd, b);
  }
  if (r != 0) r = dos_fail_errno(errno);
  close(sfd);
  close(dfd);
  return r;
}

int dos_rename(const char* from, const char* to) { return move_entry(from, to, false); }

int dos_replace(const char* from, const char* to) { return move_entry(from, to, true); }

// Why a new name's path does not resolve: the folder it goes in is missing,
// or the name is one DOS cannot have.
static dos_error new_name_failure(const char* path) {
  std::string dir, last;
  dos_path_split_last(path, &dir, &last);
  dos_resolved parent;
  if (dos_path_resolve(dir.c_str(), false, &parent) != 0 || !parent.is_dir)
    return DOS_ERR_NOT_FOUND;
  return DOS_ERR_BAD_NAME;
}

int dos_mkdir(const char* path) {
  dos_resolved r;
  if (dos_path_resolve(path, true, &r) != 0) return dos_fail(new_name_failure(path));
  if (r.exists) return dos_fail(DOS_ERR_EXISTS);
  int dfd = open_parent(r);
  if (dfd < 0) return -1;
  int result = mkdirat(dfd, r.host_name.c_str(), 0777) == 0 ? 0 : dos_fail_errno(errno);
  close(dfd);
  return result;
}

int dos_copy(const char* from, const char* to) {
  dos_resolved src;
  if (dos_path_resolve(from, false, &src) != 0) return dos_fail(DOS_ERR_NOT_FOUND);
  if (src.is_dir || src.host_name.empty()) return dos_fail(DOS_ERR_NOT_PLAIN);
  int in = open_plain_file(src.host.c_str(), O_RDONLY);
  if (in < 0) return -1;
  struct stat st;
  dos_rewrite w;
  if (fstat(in, &st) != 0 || dos_rewrite_begin(to, "wb", DOS_REWRITE_OWN, &w) != 0) {
    close(in);
    return -1;
  }
  bool ok = true;
  static char buf[65536];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = dos_fail_errno(errno) == 0;
      break;
    }
    if (n == 0) break;
    if (dos_fwrite(buf, (size_t)n, w.file) != 0) {
      ok = false;
      break;
    }
  }
  close(in);
  // The copy keeps the time of the file it copies.
  dos_file_set_time(w.file, st.st_mtim);
  if (!ok) {
    dos_error why = dos_extended_error();
    dos_rewrite_end(&w, false);
    return dos_fail(why);
  }
  return dos_rewrite_end(&w, true);
}

static bool (*mark_question)(const char*, const dos_mark_owner*) = nullptr;

void dos_set_mark_question(bool (*ask)(const char* dos_path, const dos_mark_owner* who)) {
  mark_question = ask;
}

// The login name of `uid` from the password file (read as it is, so that
// the static build needs no name service): false when it has none, or one
// of other characters than letters, digits, '.', '_' and '-'.
static bool login_name(unsigned long uid, char* name, size_t size) {
  FILE* f = fopen("/etc/passwd", "re");
  if (f == nullptr) return false;
  char line[1024];
  bool found = false;
  while (!found && fgets(line, sizeof line, f) != nullptr) {
    char* colon = strchr(line, ':');
    char* second = colon ? strchr(colon + 1, ':') : nullptr;
    if (second == nullptr || strtoul(second + 1, nullptr, 10) != uid || second[1] < '0' ||
        second[1] > '9' || (size_t)(colon - line) >= size || colon == line)
      continue;
    found = true;
    for (char* c = line; c < colon && found; c++)
      found = isalnum((unsigned char)*c) || *c == '.' || *c == '_' || *c == '-';
    if (found) snprintf(name, size, "%.*s", (int)(colon - line), line);
  }
  fclose(f);
  return found;
}

// The mark's owner in the words of the question.
static dos_mark_owner owner_named(const mark_owner& m) {
  dos_mark_owner who = {};
  if (!login_name(m.uid, who.user, sizeof who.user))
    snprintf(who.user, sizeof who.user, "uid %lu", m.uid);
  snprintf(who.host, sizeof who.host, "%s", m.host.c_str());
  who.own = m.own;
  return who;
}

int dos_recover_file(const char* path) {
  long long size = -1;
  int fd = -1;
  // Where the path as spelt is the one the resolution would find, the file
  // is opened at once: no look at each name on the way, nor at the file
  // before its open.  Else, or when that open fails, the path is resolved.
  std::string spelt;
  if (dos_path_as_spelt(path, &spelt)) {
    recover_journals_for_path(spelt);
    fd = open_plain_file(spelt.c_str(), O_RDONLY, 0666, &size);
  }
  if (fd < 0) {
    dos_resolved r;
    if (dos_path_resolve(path, false, &r) != 0 || r.is_dir) return 0;
    if (r.host != spelt) recover_journals_for_path(r.host);
    fd = open_plain_file(r.host.c_str(), O_RDONLY, 0666, &size);
  }
  if (fd < 0) return 0;  // the read that follows says why
  mark_owner m;
  bool marked = judge_mark(fd, &m) == MARK_UNANSWERED;
  if (marked) {
    // Being written over by a live launcher: its lock is let go when it is
    // done.  Still marked then, it was stopped half way, or its lock does
    // not reach here: the user decides.
    lock_file_shared(fd, LOCK_WAIT_MS);
    if (judge_mark(fd, &m) == MARK_UNANSWERED) {
      dos_mark_owner who = owner_named(m);
      answer_mark(fd, mark_question != nullptr && mark_question(path, &who));
    }
  }
  // A file that bore no mark is read through the descriptor just checked;
  // after a mark, the read opens the file afresh.
  if (!marked)
    keep_checked_file(path, fd, size);
  else
    close(fd);
  return 0;
}

void dos_recover_files() { recover_all_journals(); }
