// DOS path resolution over the host folders of the drive table.

#include "platform/dos/dos_path.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dos/dos_name.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/folder_names.h"
#include "platform/dos/lazy_table.h"
#include "platform/text/cp932.h"

std::string host_path_join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// `name`'s first 15 bytes at most, as a NUL-terminated copy to upper-case.
static void upper_copy(const char* name, char (&upper)[16]) {
  size_t n = strnlen(name, sizeof upper - 1);
  std::memcpy(upper, name, n);
  upper[n] = '\0';
}

static bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Splits at backslashes that are not the second byte of a double-byte
// character; empty pieces (repeated backslashes) are dropped.
static void split_names(const char* s, std::vector<std::string>* names) {
  std::string cur;
  for (size_t i = 0; s[i] != '\0';) {
    size_t len = dos_char_len(s + i);
    if (len == 1 && s[i] == '\\') {
      if (!cur.empty()) names->push_back(cur);
      cur.clear();
    } else {
      cur.append(s + i, len);
    }
    i += len;
  }
  if (!cur.empty()) names->push_back(cur);
}

// The entry of `names` for the DOS name `upper`, if the host has it still.
static bool found_in(const folder_names* names, const std::string& dir, const char* upper,
                     std::string* host_name, std::string* dos_name, struct stat* st) {
  const folder_entry* e = names ? names->find(upper) : nullptr;
  if (e == nullptr || stat(host_path_join(dir, names->host_name(*e)).c_str(), st) != 0)
    return false;
  *host_name = names->host_name(*e);
  *dos_name = e->dos;
  return true;
}

// Finds `want` in the host folder `dir` among the names DOS can see: the
// entry whose CP932 form is `want` byte for byte, else the one that a read
// of the folder finds for the name (see folder_names.h).  A name in upper
// case, as a search gives it, is taken where the folder's last read found
// it, when that is still there: each look-up after a search costs one look
// at the host, whatever the case of the host names.  Only a name that the
// last read did not find takes a new read.  Entries whose stat fails (broken
// links) are not there.
static bool lookup_host_name(const std::string& dir, const std::string& want,
                             std::string* host_name, std::string* dos_name, struct stat* st) {
  if (!dos_name_valid(want.c_str())) return false;
  char upper[16];
  upper_copy(want.c_str(), upper);  // a valid name has at most 12 bytes
  dos_upper(upper);
  bool as_searched = want == upper;
  std::shared_ptr<const folder_names> last = folder_names_kept(dir);
  if (as_searched && found_in(last.get(), dir, upper, host_name, dos_name, st)) return true;

  char dn[16];
  char utf8[64];
  if (cp932_to_utf8(want.data(), want.size(), utf8, sizeof utf8) >= 0 &&
      stat(host_path_join(dir, utf8).c_str(), st) == 0 && dos_name_of_host(utf8, dn, sizeof dn)) {
    *host_name = utf8;
    *dos_name = dn;
    return true;
  }
  if (!as_searched && found_in(last.get(), dir, upper, host_name, dos_name, st)) return true;
  // A whole read made since the last key has said it is not there.
  if (last && folder_names_fresh(dir)) return false;
  std::shared_ptr<const folder_names> now = folder_names_read(dir);
  return found_in(now.get(), dir, upper, host_name, dos_name, st);
}

// The directories resolved last.  A walk or a scan asks for paths below the
// same few directories again and again, and each name looked up costs a
// look at the host.  A directory looked at since the last key was read is
// taken as it was; below a remembered one only the rest of the path is
// looked up, and should that fail (the directory has gone), the path is
// resolved afresh.
struct known_dir {
  uint64_t identity;
  bool may_search;
  std::string root;  // the drive's host folder when it was resolved
  std::string key;   // drive letter, then the names as given, upper case
  std::string host;
  std::string host_parent;
  std::string host_name;
  std::string dos_dir;
  unsigned long seen;  // the key count when the host last showed it
  unsigned long used;
};
enum { KNOWN_DIRS = 32 };
static lazy_table<known_dir, KNOWN_DIRS> known;
static unsigned long known_clock;
// Counts every change to the table: what was found in it holds while this
// stays the same.
static unsigned long known_changes;
static unsigned long keys_read;

unsigned long dos_path_key_count() { return keys_read; }

void dos_path_key_read() {
  keys_read++;
  folder_names_key_read();
}

// The key of the whole path; ends[k] is the length of the key of its first
// k names.
static std::string key_of(int drive, const std::vector<std::string>& names,
                          std::vector<size_t>* ends) {
  std::string k(1, (char)('A' + drive));
  ends->assign(1, 1);
  for (const std::string& n : names) {
    k += '\\';
    k += n;
    ends->push_back(k.size());
  }
  dos_upper(&k[0]);
  return k;
}

static known_dir* find_known(const char* root, const std::string& key, size_t len) {
  for (known_dir& d : known) {
    if (d.key.size() == len && !d.key.empty() && d.key.compare(0, len, key, 0, len) == 0 &&
        d.root == root) {
      d.used = ++known_clock;
      return &d;
    }
  }
  return nullptr;
}

static void remember_resolved(const char* root, const std::string& key, const dos_resolved& r) {
  known_dir* slot = nullptr;
  bool same = false;
  for (int i = 0; i < known.size() && !same; i++) {
    known_dir& d = known[i];
    same = d.key == key && d.root == root;
    if (same || !slot || d.used < slot->used) slot = &d;  // else the one used longest ago
  }
  known_changes++;
  // A place not used yet comes before the one used longest ago.
  if (known_dir* added = same ? nullptr : known.add()) slot = added;
  slot->root = root;
  slot->key = key;
  slot->host = r.host;
  slot->host_parent = r.host_parent;
  slot->host_name = r.host_name;
  slot->dos_dir = r.dos_dir;
  slot->identity = r.identity;
  slot->may_search = r.may_search;
  slot->seen = keys_read;
  slot->used = ++known_clock;
}

// The drives' folders as the host showed them since the last key, as the
// directories below them are remembered.
static struct {
  std::string root;
  unsigned long seen;
  bool is_dir;
  uint64_t identity;
  bool may_search;
} roots[8];
static unsigned roots_next;

static bool root_seen(const char* root, dos_resolved* out) {
  for (const auto& r : roots) {
    if (r.seen != keys_read || r.root != root) continue;
    out->is_dir = r.is_dir;
    out->identity = r.identity;
    out->may_search = r.may_search;
    return true;
  }
  return false;
}

static void remember_root(const char* root, const dos_resolved& r) {
  auto& slot = roots[roots_next++ % (sizeof roots / sizeof roots[0])];
  slot.root = root;
  slot.seen = keys_read;
  slot.is_dir = r.is_dir;
  slot.identity = r.identity;
  slot.may_search = r.may_search;
}

// The one folder kept open (dos_path_folder_fd).
static struct {
  std::string host;
  int fd = -1;
  unsigned long seen = 0;
} open_folder;

static void close_open_folder() {
  if (open_folder.fd >= 0) close(open_folder.fd);
  open_folder.fd = -1;
  open_folder.host.clear();
}

int dos_path_folder_fd(const std::string& host) {
  if (open_folder.fd >= 0 && open_folder.seen == keys_read && open_folder.host == host)
    return open_folder.fd;
  close_open_folder();
  int fd = open(host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  open_folder.fd = fd;
  open_folder.host = host;
  open_folder.seen = keys_read;
  return fd;
}

void dos_path_keep_folder_fd(const std::string& host, int fd) {
  close_open_folder();
  open_folder.fd = fd;
  open_folder.host = host;
  open_folder.seen = keys_read;
}

static void forget_known() {
  known_changes++;
  for (known_dir& d : known) d.key.clear();
  for (auto& r : roots) r.root.clear();
  close_open_folder();
}

void dos_path_forget() {
  forget_known();
  folder_names_forget();
}

uint64_t host_identity(const struct stat& st) {
  uint64_t dev = (uint64_t)st.st_dev, ino = (uint64_t)st.st_ino;
  uint64_t id = ino ^ (dev << 40) ^ (dev >> 24);
  return id != 0 ? id : 1;
}

// The process's user and groups, as host_user and in_group hold them; the
// first from what the kernel started the program with (its auxiliary
// vector: no call to the host), since the program never changes them.  A
// test that does says so (host_user_changed), and they are then asked.
static struct {
  bool known = false;
  bool changed = false;
  uid_t uid = 0;
  gid_t groups[64] = {};
  int count = -1;
} credentials;

// What the auxiliary vector holds for `type` (AT_EUID, AT_EGID), or -1.
static long long started_with(unsigned long type) {
  if (credentials.changed) return -1;
  errno = 0;
  unsigned long v = getauxval(type);
  return v == 0 && errno == ENOENT ? -1 : (long long)v;
}

void host_user_changed() {
  credentials.changed = true;
  credentials.known = false;
  credentials.count = -1;
}

// Whether this process is one of the file's group: its own group or one of
// its others.
static bool in_group(gid_t gid) {
  gid_t* groups = credentials.groups;
  int& count = credentials.count;
  if (count < 0) {
    long long egid = started_with(AT_EGID);
    groups[0] = egid >= 0 ? (gid_t)egid : getegid();
    int n = getgroups(63, groups + 1);
    count = 1 + (n > 0 ? n : 0);
  }
  for (int i = 0; i < count; i++)
    if (groups[i] == gid) return true;
  return false;
}

uid_t host_user() {
  if (!credentials.known) {
    long long euid = started_with(AT_EUID);
    credentials.uid = euid >= 0 ? (uid_t)euid : geteuid();
    credentials.known = true;
  }
  return credentials.uid;
}

bool host_mode_allows(const struct stat& st, unsigned owner_bit) {
  const uid_t uid = host_user();
  if (uid == 0) return owner_bit != S_IXUSR || S_ISDIR(st.st_mode) || (st.st_mode & 0111);
  if (st.st_uid == uid) return (st.st_mode & owner_bit) != 0;
  if (in_group(st.st_gid)) return (st.st_mode & (owner_bit >> 3)) != 0;
  return (st.st_mode & (owner_bit >> 6)) != 0;
}

static void looked_at(const struct stat& st, dos_resolved* out) {
  out->identity = host_identity(st);
  out->may_search = host_mode_allows(st, S_IXUSR);
}

void dos_path_root_seen(const char* root, const struct stat& st) {
  dos_resolved r;
  r.is_dir = S_ISDIR(st.st_mode);
  looked_at(st, &r);
  remember_root(root, r);
}

// The whole path taken as it was seen since the last key (a directory):
// what resolve_path answers from the remembered one.
static void take_known(int drive, known_dir* d, dos_resolved* out) {
  out->drive = drive;
  out->dos_dir = d->dos_dir;
  out->host = d->host;
  out->host_parent = d->host_parent;
  out->host_name = d->host_name;
  out->exists = true;
  out->is_dir = true;
  out->identity = d->identity;
  out->may_search = d->may_search;
}

static int resolve_path(int drive, const char* root, const std::vector<std::string>& names,
                        bool may_be_new, bool* use_known, dos_resolved* out,
                        known_dir** seen_whole = nullptr) {
  out->drive = drive;
  out->dos_dir.clear();
  out->host = root;
  out->host_parent = root;
  out->host_name.clear();
  out->exists = true;
  out->is_dir = true;
  std::vector<size_t> ends;
  std::string key = key_of(drive, names, &ends);
  struct stat st;
  size_t first = 0;
  if (*use_known && !names.empty()) {
    // A directory seen since the last key is there still.
    known_dir* d = find_known(root, key, ends[names.size()]);
    if (d && d->seen == keys_read) {
      take_known(drive, d, out);
      if (seen_whole) *seen_whole = d;
      return 0;
    }
    // Else the deepest remembered directory above the last name.
    for (size_t k = names.size() - 1; k > 0; k--) {
      if (known_dir* above = find_known(root, key, ends[k])) {
        out->host = above->host;
        out->dos_dir = above->dos_dir;
        first = k;
        break;
      }
    }
  }
  *use_known = first > 0;
  if (first == 0 && !root_seen(root, out)) {
    if (stat(root, &st) != 0) return -1;
    out->is_dir = S_ISDIR(st.st_mode);
    looked_at(st, out);
    remember_root(root, *out);
  }

  for (size_t i = first; i < names.size(); i++) {
    bool last = i + 1 == names.size();
    std::string host_name, dos_name;
    if (!out->is_dir) return -1;
    if (lookup_host_name(out->host, names[i], &host_name, &dos_name, &st)) {
      out->is_dir = S_ISDIR(st.st_mode);
      looked_at(st, out);
    } else {
      if (!last || !may_be_new || !dos_name_valid(names[i].c_str())) return -1;
      char utf8[64];
      if (cp932_to_utf8(names[i].data(), names[i].size(), utf8, sizeof utf8) < 0) return -1;
      host_name = utf8;
      dos_name = names[i];
      // The caller may make it: the folder's last read no longer says all.
      folder_names_stale(out->host);
      out->exists = false;
      out->is_dir = false;
      out->identity = 0;
      out->may_search = false;
    }
    out->host_parent = out->host;
    out->host = host_path_join(out->host, host_name);
    out->host_name = host_name;
    if (!out->dos_dir.empty()) out->dos_dir += '\\';
    out->dos_dir += dos_name;
    if (out->is_dir) remember_resolved(root, key.substr(0, ends[i + 1]), *out);
  }
  return 0;
}

// The drive of `path` and its names below the drive's root, "." and ".."
// taken apart; its root's host folder, or nullptr when the drive is not
// mapped.
static const char* names_of(const char* path, int* drive, std::vector<std::string>* names) {
  *drive = drive_table_current();
  const char* rest = path;
  if (is_ascii_letter(path[0]) && path[1] == ':') {
    *drive = (path[0] & ~0x20) - 'A';
    rest = path + 2;
  }
  const char* root = drive_table_root(*drive);
  if (root == nullptr) return nullptr;
  std::vector<std::string> given;
  if (rest[0] != '\\') split_names(drive_table_cwd(*drive).c_str(), &given);
  split_names(rest, &given);
  for (const std::string& n : given) {
    if (n == ".") continue;
    if (n == "..") {
      if (!names->empty()) names->pop_back();  // the root has no parent
      continue;
    }
    names->push_back(n);
  }
  return root;
}

// As dos_path_resolve; `seen_whole` tells where the answer is a remembered
// directory seen since the last key.
static int resolve(const char* path, bool may_be_new, dos_resolved* out, known_dir** seen_whole) {
  if (path == nullptr) return -1;
  int drive;
  std::vector<std::string> names;
  const char* root = names_of(path, &drive, &names);
  if (root == nullptr) return -1;
  bool use_known = true;
  if (resolve_path(drive, root, names, may_be_new, &use_known, out, seen_whole) == 0) return 0;
  if (!use_known) return -1;
  forget_known();
  return resolve_path(drive, root, names, may_be_new, &use_known, out, seen_whole);
}

int dos_path_resolve(const char* path, bool may_be_new, dos_resolved* out) {
  return resolve(path, may_be_new, out, nullptr);
}

// The folder of the last drawing read by name: the next one is most often in
// the same folder, which is then known without taking its path apart again.
// Only for a path from a drive's root ("C:\..."), which names no current
// directory; it holds while no key was read and the remembered directories
// are as they were.
static struct {
  std::string dir_text;
  int drive;
  known_dir* dir = nullptr;
  unsigned long keys;
  unsigned long changes;
} last_kept_dir;

static bool kept_dir_resolve(const std::string& dir_text, dos_resolved* out) {
  bool from_root = dir_text.size() >= 3 && is_ascii_letter(dir_text[0]) && dir_text[1] == ':' &&
                   dir_text[2] == '\\';
  auto& c = last_kept_dir;
  if (from_root && c.dir && c.keys == keys_read && c.changes == known_changes &&
      c.dir_text == dir_text) {
    const char* root = drive_table_root(c.drive);
    if (root != nullptr && c.dir->root == root && c.dir->seen == keys_read) {
      c.dir->used = ++known_clock;
      take_known(c.drive, c.dir, out);
      return true;
    }
  }
  known_dir* seen_whole = nullptr;
  if (resolve(dir_text.c_str(), false, out, &seen_whole) != 0) return false;
  c.dir = nullptr;
  if (from_root && seen_whole) {
    c.dir_text = dir_text;
    c.drive = out->drive;
    c.dir = seen_whole;
    c.keys = keys_read;
    c.changes = known_changes;
  }
  return true;
}

bool dos_path_as_spelt(const char* path, std::string* host) {
  if (path == nullptr) return false;
  int drive;
  std::vector<std::string> names;
  const char* root = names_of(path, &drive, &names);
  dos_resolved seen;
  if (root == nullptr || names.empty() || !root_seen(root, &seen) || !seen.is_dir) return false;
  std::vector<size_t> ends;
  std::string key = key_of(drive, names, &ends);
  std::string h = root;
  for (size_t i = 0; i < names.size(); i++) {
    const std::string& want = names[i];
    if (!dos_name_valid(want.c_str())) return false;
    char upper[16], utf8[64], dn[16];
    upper_copy(want.c_str(), upper);  // a valid name has at most 12 bytes
    dos_upper(upper);
    if (cp932_to_utf8(want.data(), want.size(), utf8, sizeof utf8) < 0 ||
        !dos_name_of_host(utf8, dn, sizeof dn))
      return false;
    // A directory remembered under another host name, or a name that the
    // folder's last read found spelt otherwise (which lookup_host_name takes
    // first for a name in upper case): the resolution's answer may differ.
    if (i + 1 < names.size()) {
      const known_dir* d = find_known(root, key, ends[i + 1]);
      if (d && d->host != host_path_join(h, utf8)) return false;
    }
    if (want == upper) {
      std::shared_ptr<const folder_names> last = folder_names_kept(h);
      const folder_entry* e = last ? last->find(upper) : nullptr;
      if (e && std::strcmp(last->host_name(*e), utf8) != 0) return false;
    }
    h = host_path_join(h, utf8);
  }
  *host = h;
  return true;
}

bool dos_path_kept_file(const char* path, dos_resolved* dir, std::string* host_name, bool* typed) {
  if (path == nullptr) return false;
  std::string dir_text, last;
  dos_path_split_last(path, &dir_text, &last);
  if (!dos_name_valid(last.c_str())) return false;
  char upper[16];
  upper_copy(last.c_str(), upper);  // a valid name has at most 12 bytes
  dos_upper(upper);
  // Only a name as a search gives it: another spelling is looked for on the
  // host as it is spelt first (lookup_host_name).
  if (last != upper) return false;
  if (!kept_dir_resolve(dir_text, dir) || !dir->is_dir) return false;
  std::shared_ptr<const folder_names> names = folder_names_kept(dir->host);
  const folder_entry* e = names ? names->find(upper) : nullptr;
  if (e == nullptr || e->kind != FOLDER_FILE || e->link) return false;
  *host_name = names->host_name(*e);
  *typed = e->typed;
  return true;
}

void dos_path_split_last(const char* path, std::string* dir, std::string* last) {
  size_t start = (is_ascii_letter(path[0]) && path[1] == ':') ? 2 : 0;
  size_t cut = start;
  for (size_t i = start; path[i] != '\0';) {
    size_t len = dos_char_len(path + i);
    if (len == 1 && path[i] == '\\') cut = i + 1;
    i += len;
  }
  dir->assign(path, cut);
  last->assign(path + cut);
}
