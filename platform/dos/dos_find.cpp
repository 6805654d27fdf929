// The DOS directory search over host folders.
//
// A search reads its whole folder at its start (folder_names.h), so that
// host names that are one DOS name are listed once, and then gives the
// entries in the folder's order.  Each open search holds its host folder
// open in a slot of a fixed table.  A record's handle names the slot and the
// slot's generation, so a record whose slot was taken over by a newer search
// (the table full) no longer reaches it.  A search for one name (no
// wildcard) looks that name up instead of reading the folder.

#include "platform/dos/dos_find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/dos/dos_name.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/dos_wildcard.h"
#include "platform/dos/folder_names.h"
#include "platform/dos/lazy_table.h"
#include "platform/platform.h"

enum {
  SLOTS = 48,     // a tree walk holds one search per level
  SLOT_BITS = 6,  // room for SLOTS + 1 in a handle
  MAX_GENERATION = 1 << 23,
};

enum stage { STAGE_DOT, STAGE_DOTDOT, STAGE_ENTRIES };

struct search_slot {
  int dir = -1;  // the folder open for the search; -1 when free
  std::shared_ptr<const folder_names> names;
  size_t next_name = 0;
  int generation = 0;
  const dos_find* owner = nullptr;
  std::string host;
  std::string host_parent;
  uint64_t identity = 0;  // the folder's, as its resolution saw it
  dos_pattern pattern = {};
  unsigned attrib = 0;
  bool bounded = false;
  stage next = STAGE_ENTRIES;
  unsigned long keys = 0;  // the key count when the folder was opened
};

// A slot not made yet is free.
static lazy_table<search_slot, SLOTS> slots;
static int last_generation = 0;

static void release_search_slot(search_slot* s) {
  if (s->dir >= 0) close(s->dir);
  s->dir = -1;
  s->names.reset();
  s->owner = nullptr;
}

void dos_find_reset() {
  for (search_slot& s : slots) release_search_slot(&s);
}

static search_slot* search_slot_of(int handle) {
  int index = (handle & ((1 << SLOT_BITS) - 1)) - 1;
  if (handle <= 0 || index < 0 || index >= slots.size()) return nullptr;
  search_slot* s = &slots[index];
  if (s->dir < 0 || s->generation != (handle >> SLOT_BITS)) return nullptr;
  return s;
}

// A free slot, or else the oldest search's: its index.
static int take_slot() {
  int oldest = -1;
  for (int i = 0; i < slots.size(); i++) {
    if (slots[i].dir < 0) return i;
    if (oldest < 0 || slots[i].generation < slots[oldest].generation) oldest = i;
  }
  if (slots.add() != nullptr) return slots.size() - 1;
  release_search_slot(&slots[oldest]);
  return oldest;
}

static int new_generation() {
  if (++last_generation >= MAX_GENERATION) {
    // Start over only when no open search could be confused with a new one.
    dos_find_reset();
    last_generation = 1;
  }
  return last_generation;
}

static void fill_find_record(dos_find* f, const char* name, const struct stat& st) {
  std::memset(f->name, 0, sizeof f->name);
  std::memcpy(f->name, name, std::strlen(name));  // an 8.3 name has at most 12 bytes
  dos_upper(f->name);
  dos_pack_time(st.st_mtime, &f->write_date, &f->write_time);
  f->folder = 0;
  if (S_ISDIR(st.st_mode)) {
    f->attrib = DOS_A_SUBDIR;
    f->size = 0;
  } else {
    f->attrib = DOS_A_ARCH;
    // From the mode alone: a question to the host for each file would be a
    // round trip on a network drive.
    if (!host_mode_allows(st, S_IWUSR)) f->attrib |= DOS_A_RDONLY;
    f->size = st.st_size > (off_t)0xFFFFFFFF ? 0xFFFFFFFFu : (uint32_t)st.st_size;
  }
}

static void name_only(dos_find* f, const char* name, uint8_t attrib) {
  std::memset(f, 0, offsetof(dos_find, search));
  std::memcpy(f->name, name, std::strlen(name));  // an 8.3 name has at most 12 bytes
  dos_upper(f->name);
  f->attrib = attrib;
}

// The directory's own entries, which DOS shows first outside a root.
static bool dot_entry(search_slot* s, const char* name, const std::string& path, dos_find* f) {
  if (!(s->attrib & DOS_A_SUBDIR) || !dos_pattern_match(&s->pattern, name)) return false;
  bool self = name[1] == '\0';
  struct stat st;
  if (s->attrib & DOS_FIND_NAMES_ONLY) {
    // "." carries the identity of the folder searched, as the look that
    // found it gave it: no second look at the folder.
    name_only(f, name, DOS_A_SUBDIR);
    if (self) f->folder = s->identity;
    return true;
  } else {
    if (stat(path.c_str(), &st) != 0) return false;
    fill_find_record(f, name, st);
  }
  if (self) f->folder = host_identity(st);
  return true;
}

// DOS knows no links.  A link to the searched directory or to one above it
// would make the drive's tree endless, so the search does not show it; any
// other link is an ordinary directory.  `path` is a link to a directory.
static bool links_back(const std::string& searched, const std::string& path) {
  char target[PATH_MAX], here[PATH_MAX];
  if (!realpath(path.c_str(), target) || !realpath(searched.c_str(), here)) return true;
  size_t n = std::strlen(target);
  if (n == 1) return true;  // the host's root holds everything
  return std::strncmp(here, target, n) == 0 && (here[n] == '\0' || here[n] == '/');
}

static int next_entry(search_slot* s, dos_find* f) {
  if (s->next == STAGE_DOT) {
    s->next = STAGE_DOTDOT;
    if (dot_entry(s, ".", s->host, f)) return 0;
  }
  if (s->next == STAGE_DOTDOT) {
    s->next = STAGE_ENTRIES;
    if (dot_entry(s, "..", s->host_parent, f)) return 0;
  }
  // Entries are looked at relative to the open folder: the host resolves
  // one name, not the whole path, for each.
  int dir_fd = s->dir;
  const folder_names& names = *s->names;
  while (s->next_name < names.entries.size()) {
    const folder_entry& e = names.entries[s->next_name++];
    // Of the host names that are one DOS name, the one that an open finds.
    if (!e.named || e.kind == FOLDER_OTHER) continue;
    if (e.kind == FOLDER_DIR && !(s->attrib & DOS_A_SUBDIR)) continue;
    // A bounded read holds only names the pattern matches.
    if (!s->bounded && !dos_pattern_match(&s->pattern, e.dos)) continue;
    const char* host_name = names.host_name(e);
    if ((s->attrib & DOS_FIND_NAMES_ONLY) && !e.link) {
      name_only(f, e.dos, e.kind == FOLDER_DIR ? DOS_A_SUBDIR : DOS_A_ARCH);
      return 0;
    }
    struct stat st;
    if (fstatat(dir_fd, host_name, &st, 0) != 0) continue;  // gone since the read
    if (S_ISDIR(st.st_mode) ? !(s->attrib & DOS_A_SUBDIR) : !S_ISREG(st.st_mode)) continue;
    bool link_to_dir = e.link && S_ISDIR(st.st_mode);
    if (link_to_dir && links_back(s->host, host_path_join(s->host, host_name))) continue;
    fill_find_record(f, e.dos, st);
    if (link_to_dir) f->folder = host_identity(st);
    return 0;
  }
  // The folder read to its end stays open for the reads of its files that
  // follow (a drawing's comments), while no key was read since it was opened.
  if (s->keys == dos_path_key_count()) {
    dos_path_keep_folder_fd(s->host, s->dir);
    s->dir = -1;
  }
  release_search_slot(s);
  f->search = 0;
  return -1;
}

// A search for one name: the name is looked up as an open looks it up.
static int find_one(const char* path, unsigned attrib, dos_find* f) {
  dos_resolved r;
  if (dos_path_resolve(path, false, &r) != 0 || r.host_name.empty()) return -1;
  struct stat st;
  if (lstat(r.host.c_str(), &st) != 0) return -1;
  bool link = S_ISLNK(st.st_mode);
  if (link && stat(r.host.c_str(), &st) != 0) return -1;
  if (S_ISDIR(st.st_mode) ? !(attrib & DOS_A_SUBDIR) : !S_ISREG(st.st_mode)) return -1;
  if (link && S_ISDIR(st.st_mode) && links_back(r.host_parent, r.host)) return -1;
  std::string dir, name;
  dos_path_split_last(r.dos_dir.c_str(), &dir, &name);
  if (attrib & DOS_FIND_NAMES_ONLY)
    name_only(f, name.c_str(), S_ISDIR(st.st_mode) ? DOS_A_SUBDIR : DOS_A_ARCH);
  else
    fill_find_record(f, name.c_str(), st);
  if (link && S_ISDIR(st.st_mode)) f->folder = host_identity(st);
  return 0;
}

static int find_first(const char* path, unsigned attrib, size_t most, dos_find* f) {
  if (f == nullptr) return -1;
  search_slot* old = search_slot_of(f->search);
  if (old != nullptr && old->owner == f) release_search_slot(old);
  f->search = 0;
  if (path == nullptr) return -1;

  std::string dir_text, pattern_text;
  dos_path_split_last(path, &dir_text, &pattern_text);
  // A valid name holds no wildcard.
  if (dos_name_valid(pattern_text.c_str())) return find_one(path, attrib, f);
  dos_pattern pattern;
  if (!dos_pattern_make(pattern_text.c_str(), &pattern)) return -1;
  dos_resolved dir;
  if (dos_path_resolve(dir_text.c_str(), false, &dir) != 0 || !dir.is_dir) return -1;
  int d = open(dir.host.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (d < 0) return -1;

  int generation = new_generation();
  int at = take_slot();
  search_slot* s = &slots[at];
  s->dir = d;
  s->keys = dos_path_key_count();
  // Of a bounded search, only what it can give is held.
  folder_bound bound = {
      &pattern, (1u << FOLDER_FILE) | ((attrib & DOS_A_SUBDIR) ? 1u << FOLDER_DIR : 0u), most};
  s->names = folder_names_read(dir.host, d, most > 0 ? &bound : nullptr);
  s->bounded = most > 0;
  s->next_name = 0;
  s->generation = generation;
  s->owner = f;
  s->host = dir.host;
  s->host_parent = dir.host_parent;
  s->identity = dir.identity;
  s->pattern = pattern;
  s->attrib = attrib;
  s->next = dir.dos_dir.empty() ? STAGE_ENTRIES : STAGE_DOT;  // a root has no "." or ".."
  f->search = (s->generation << SLOT_BITS) | (at + 1);
  return next_entry(s, f);
}

int dos_findfirst(const char* path, unsigned attrib, dos_find* f) {
  return find_first(path, attrib, 0, f);
}

int dos_findfirst_bounded(const char* path, unsigned attrib, size_t most, dos_find* f) {
  return find_first(path, attrib, most > 0 ? most : 1, f);
}

int dos_findnext(dos_find* f) {
  if (f == nullptr) return -1;
  search_slot* s = search_slot_of(f->search);
  if (s == nullptr) {
    f->search = 0;
    return -1;
  }
  return next_entry(s, f);
}

void dos_findclose(dos_find* f) {
  if (f == nullptr) return;
  search_slot* s = search_slot_of(f->search);
  if (s != nullptr) release_search_slot(s);
  f->search = 0;
}
