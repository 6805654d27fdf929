// Reads of whole host folders, the last few of them kept.

#include "platform/dos/folder_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/dos_name.h"
#include "platform/dos/dos_wildcard.h"
#include "platform/text/cp932.h"

// The DOS name in upper case; `name` is a valid 8.3 name (at most 12 bytes).
static void upper_of(const char* name, char out[13]) {
  size_t n = strnlen(name, 12);
  std::memcpy(out, name, n);
  out[n] = '\0';
  dos_upper(out);
}

// Of the name in upper case, as dos_upper makes it.
static uint32_t folder_name_hash(const char* name) {
  uint32_t h = 2166136261u;
  for (const char* p = name; *p != '\0';) {
    size_t len = dos_char_len(p);
    for (size_t i = 0; i < len; i++) {
      char c = p[i];
      if (len == 1 && c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
      h = (h ^ (uint8_t)c) * 16777619u;
    }
    p += len;
  }
  return h;
}

// How the entry's host name spells the DOS name in upper case: 2 exactly so
// (an open of that name finds this file first), 1 in another host spelling
// of the same CP932 bytes, 0 in other letters.
static int spelling(const folder_names& n, const folder_entry& e) {
  char up[13];
  upper_of(e.dos, up);
  if (std::strcmp(up, e.dos) != 0) return 0;
  char utf8[64];
  if (cp932_to_utf8(up, std::strlen(up), utf8, sizeof utf8) >= 0 &&
      std::strcmp(utf8, n.host_name(e)) == 0)
    return 2;
  return 1;
}

// Fills the hash with one entry for each DOS name: the best spelt, of equal
// ones the first.
static void index_names(folder_names* n) {
  size_t size = 16;
  while (size < 2 * n->entries.size()) size *= 2;
  n->slots.assign(size, 0);
  for (size_t i = 0; i < n->entries.size(); i++) {
    const folder_entry& e = n->entries[i];
    for (size_t h = folder_name_hash(e.dos) & (size - 1);; h = (h + 1) & (size - 1)) {
      uint32_t& slot = n->slots[h];
      if (slot == 0) {
        slot = (uint32_t)i + 1;
        break;
      }
      const folder_entry& held = n->entries[slot - 1];
      if (!dos_name_equal(held.dos, e.dos)) continue;
      if (spelling(*n, e) > spelling(*n, held)) slot = (uint32_t)i + 1;
      break;
    }
  }
  for (uint32_t slot : n->slots)
    if (slot != 0) n->entries[slot - 1].named = true;
}

const folder_entry* folder_names::find(const char* name) const {
  if (slots.empty()) return nullptr;
  size_t mask = slots.size() - 1;
  for (size_t h = folder_name_hash(name) & mask; slots[h] != 0; h = (h + 1) & mask) {
    const folder_entry& e = entries[slots[h] - 1];
    if (dos_name_equal(e.dos, name)) return &e;
  }
  return nullptr;
}

enum { KEPT = 8 };
static std::shared_ptr<const folder_names> kept[KEPT];
static unsigned long kept_used[KEPT];
static unsigned long kept_clock;
// The key count when each was read; 0 once it is old.
static unsigned long kept_keys[KEPT];
static unsigned long keys_read = 1;

static void keep_folder_names(const std::shared_ptr<const folder_names>& n) {
  int slot = 0;
  for (int i = 0; i < KEPT; i++) {
    if (kept[i] && kept[i]->host_dir == n->host_dir) {
      slot = i;
      break;
    }
    if (kept_used[i] < kept_used[slot]) slot = i;  // else the one used longest ago
  }
  kept[slot] = n;
  kept_used[slot] = ++kept_clock;
  kept_keys[slot] = n->partial ? 0 : keys_read;
}

// What one entry of the folder is; false for a broken link or an entry that
// has gone.
static bool kind_of(int dir_fd, const struct dirent64* e, folder_entry* fe) {
  fe->typed = true;
  switch (e->d_type) {
    case DT_REG:
      fe->kind = FOLDER_FILE;
      return true;
    case DT_DIR:
      fe->kind = FOLDER_DIR;
      return true;
    case DT_LNK:
    case DT_UNKNOWN:
      break;
    default:
      fe->kind = FOLDER_OTHER;
      return true;
  }
  fe->typed = false;
  struct stat st;
  if (fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    fe->link = true;
    if (fstatat(dir_fd, e->d_name, &st, 0) != 0) return false;
  }
  fe->kind = S_ISREG(st.st_mode) ? FOLDER_FILE : S_ISDIR(st.st_mode) ? FOLDER_DIR : FOLDER_OTHER;
  return true;
}

// The index + 1 of the held entry whose DOS name is `dos`, or 0, in `seen`,
// a hash of the held entries' first spellings that grows as they come.
static uint32_t held_as(const folder_names& n, const std::vector<uint32_t>& seen, const char* dos) {
  size_t mask = seen.size() - 1;
  for (size_t h = folder_name_hash(dos) & mask; seen[h] != 0; h = (h + 1) & mask)
    if (dos_name_equal(n.entries[seen[h] - 1].dos, dos)) return seen[h];
  return 0;
}

static void hold(folder_names* n, std::vector<uint32_t>* seen, uint32_t index) {
  size_t mask = seen->size() - 1;
  size_t h = folder_name_hash(n->entries[index].dos) & mask;
  while ((*seen)[h] != 0) h = (h + 1) & mask;
  (*seen)[h] = index + 1;
}

// Of a host name, alike for every host name that is the same DOS name (and
// so for its first spelling's), worked out on the host's UTF-8 as it is: its
// characters one by one, ASCII letters in upper case as DOS names fold them,
// and a character that CP932 writes as it writes another as that code, as
// the conversion to a DOS name folds them.  A host name is another spelling
// of a DOS name only when their hashes agree, so one whose hash is none of
// the names' held needs no conversion.  0 for bytes that are not UTF-8.
static uint32_t host_name_hash(const char* name) {
  uint32_t h = 2166136261u;
  for (const uint8_t* p = (const uint8_t*)name; *p != 0;) {
    uint32_t c = *p;
    int len = 1;
    if (c >= 0x80) {
      // The NUL ends any character cut short: no byte past it is read.
      len = utf8_decode(p, 4, &c);
      if (len <= 0) return 0;
    }
    p += len;
    uint32_t code = c >= 0x80 ? cp932_shared_code(c) : c;
    if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
    // A code of CP932 and a character are told apart by their length.
    if (code != 0 && code < 0x80) {
      h = (h ^ code) * 16777619u;
    } else if (code != 0) {
      h = (h ^ (code >> 8)) * 16777619u;
      h = (h ^ (code & 0xFF)) * 16777619u;
    } else {
      for (int shift = 16; shift >= 0; shift -= 8) h = (h ^ ((c >> shift) & 0xFF)) * 16777619u;
    }
  }
  return h != 0 ? h : 1;
}

static bool has_hash(const std::vector<uint32_t>& set, uint32_t h) {
  size_t mask = set.size() - 1;
  for (size_t i = h & mask; set[i] != 0; i = (i + 1) & mask)
    if (set[i] == h) return true;
  return false;
}

static void add_hash(std::vector<uint32_t>* set, uint32_t h) {
  size_t mask = set->size() - 1;
  size_t i = h & mask;
  while ((*set)[i] != 0 && (*set)[i] != h) i = (i + 1) & mask;
  (*set)[i] = h;
}

std::shared_ptr<const folder_names> folder_names_read(const std::string& host_dir, int dir_fd,
                                                      const folder_bound* bound) {
  auto n = std::make_shared<folder_names>();
  n->host_dir = host_dir;
  // With a bound: until the read holds `most` entries it takes what the bound
  // lets in as it comes; from then on it tells the DOS names it holds (their
  // hash, built then) from new ones, and takes another spelling of a name
  // held alone.  A host name that is no other spelling of a name held (its
  // host_name_hash is not among theirs) is then passed over unconverted.
  std::vector<uint32_t> seen, spellings;
  size_t held = 0;
  bool telling = false;  // the hashes are built
  auto tell_apart = [&] {
    size_t size = 16;
    while (size < 2 * bound->most) size *= 2;
    seen.assign(size, 0);
    spellings.assign(size, 0);
    for (size_t i = 0; i < n->entries.size(); i++) {
      if (held_as(*n, seen, n->entries[i].dos) != 0) continue;
      hold(n.get(), &seen, (uint32_t)i);
      if (uint32_t h = host_name_hash(n->host_name(n->entries[i]))) add_hash(&spellings, h);
      held++;
    }
    telling = true;
  };
  // The entries straight from the kernel, a buffer at a time: the C
  // library's directory stream would ask the host about the folder first.
  alignas(struct dirent64) static char buf[32768];
  for (;;) {
    ssize_t got = getdents64(dir_fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const struct dirent64* e = reinterpret_cast<const struct dirent64*>(buf + at);
      at += e->d_reclen;
      // One more name than the bound holds: the names held are told apart now.
      if (bound && !telling && n->entries.size() >= bound->most) tell_apart();
      bool full = telling && held == bound->most;
      if (full) {
        uint32_t h = host_name_hash(e->d_name);
        if (h != 0 && !has_hash(spellings, h)) {
          n->partial = true;
          continue;
        }
      }
      folder_entry fe{};
      if (!dos_name_of_host(e->d_name, fe.dos, sizeof fe.dos)) continue;
      bool first_spelling = false;
      if (bound) {
        if (!dos_pattern_match(bound->pattern, fe.dos)) {
          n->partial = true;
          continue;
        }
        if (telling) {
          first_spelling = held_as(*n, seen, fe.dos) == 0;
          if (first_spelling && full) {
            n->partial = true;
            continue;
          }
        }
      }
      if (!kind_of(dir_fd, e, &fe)) continue;
      if (bound && !(bound->kinds & (1u << fe.kind))) {
        n->partial = true;
        continue;
      }
      fe.host_at = (uint32_t)n->host_text.size();
      n->host_text.append(e->d_name);
      n->host_text.push_back('\0');
      n->entries.push_back(fe);
      if (first_spelling) {
        hold(n.get(), &seen, (uint32_t)n->entries.size() - 1);
        if (uint32_t h = host_name_hash(e->d_name)) add_hash(&spellings, h);
        held++;
      }
    }
  }
  seen = std::vector<uint32_t>();
  spellings = std::vector<uint32_t>();
  index_names(n.get());
  keep_folder_names(n);
  return n;
}

std::shared_ptr<const folder_names> folder_names_read(const std::string& host_dir) {
  int fd = open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::shared_ptr<const folder_names> n = folder_names_read(host_dir, fd);
  close(fd);
  return n;
}

std::shared_ptr<const folder_names> folder_names_kept(const std::string& host_dir) {
  for (int i = 0; i < KEPT; i++) {
    if (kept[i] && kept[i]->host_dir == host_dir) {
      kept_used[i] = ++kept_clock;
      return kept[i];
    }
  }
  return nullptr;
}

bool folder_names_fresh(const std::string& host_dir) {
  for (int i = 0; i < KEPT; i++)
    if (kept[i] && kept[i]->host_dir == host_dir) return kept_keys[i] == keys_read;
  return false;
}

void folder_names_key_read() { keys_read++; }

void folder_names_stale(const std::string& host_dir) {
  for (int i = 0; i < KEPT; i++)
    if (kept[i] && kept[i]->host_dir == host_dir) kept_keys[i] = 0;
}

void folder_names_forget() {
  for (std::shared_ptr<const folder_names>& n : kept) n.reset();
}
