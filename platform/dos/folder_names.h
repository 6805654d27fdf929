// The names of a host folder as DOS sees them, each with the host name
// behind it, as a read of the whole folder found them.  A directory search
// reads the folder so; a name looked up afterwards is found in that read at
// once instead of in a new read of the folder, which, for host names that
// are not spelt in upper case, took a read of thousands of names for each
// drawing.  Used only inside platform/.
//
// Host names that differ only in case are one DOS name.  Of them the read
// marks the one the DOS name names: the one spelt as DOS spells the name in
// upper case, else the folder's first.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum folder_kind : uint8_t { FOLDER_FILE, FOLDER_DIR, FOLDER_OTHER };

struct folder_entry {
  uint32_t host_at;  // where its host name starts in host_text
  char dos[13];      // the DOS name as the host spells it (CP932)
  folder_kind kind;  // a plain file, a directory, or anything else
  bool link : 1;     // a host link, to what `kind` says
  bool named : 1;    // the entry its DOS name names
  // `kind` is the type the folder's entry itself gave (d_type), not one
  // asked of the host by a look at the name.
  bool typed : 1;
};

struct folder_names {
  std::string host_dir;
  // A read of part of the folder (folder_names_read with a bound): a name
  // it does not hold may still be there.
  bool partial = false;
  std::vector<folder_entry> entries;  // in the folder's order; broken links left out
  std::string host_text;              // the host names, each ended by a NUL
  std::vector<uint32_t> slots;        // hash of the named entries: index + 1, 0 for none

  const char* host_name(const folder_entry& e) const { return host_text.c_str() + e.host_at; }
  // The entry that the DOS name `name` (any case) names, or nullptr.
  const folder_entry* find(const char* name) const;
};

// What a read of a folder holds: the names of `kinds` (bits of 1 << kind)
// that `pattern` matches, the first `most` of them in the folder's order, and
// of each the other host names that are the same DOS name.  A folder of
// 40,000 drawings is then held in the room of the few thousand a list shows,
// and a name that is not held costs a hash of its host name and one look in
// a hash table: it is converted to a DOS name only when it may be another
// spelling of one held.
struct folder_bound {
  const struct dos_pattern* pattern;
  unsigned kinds;
  size_t most;
};

// Reads the rest of the folder `dir_fd`, opened on `host_dir`, and keeps what
// it found as the folder's last read.  `dir_fd` stays open, at its end.
// With a bound, only what it lets in is held (the read is then partial).
std::shared_ptr<const folder_names> folder_names_read(const std::string& host_dir, int dir_fd,
                                                      const folder_bound* bound = nullptr);
// The same, opening the folder itself; nullptr when it cannot be read.
std::shared_ptr<const folder_names> folder_names_read(const std::string& host_dir);
// The folder's last read while it is kept (the last few folders read), or
// nullptr.  What it holds may have changed on the host since.
std::shared_ptr<const folder_names> folder_names_kept(const std::string& host_dir);
// Forgets every read kept.
void folder_names_forget();

// Whether the folder's last read was made since the last key was read, and
// holds the whole folder: a name it does not hold is not there, as far as
// the program can tell without another read.  A key read makes every read
// old (folder_names_key_read); a name about to be made in the folder makes
// its read old at once (folder_names_stale).
bool folder_names_fresh(const std::string& host_dir);
void folder_names_key_read();
void folder_names_stale(const std::string& host_dir);
