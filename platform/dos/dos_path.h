// DOS paths through the drive table to host paths.  A DOS path is an
// optional drive letter and colon, then backslash-separated CP932 names,
// absolute or relative to that drive's current directory.  "." and ".." are
// taken apart from the names, so a path never leads above its drive's root,
// and each name is looked up on the host without regard to case (an exact
// match first).  Used only inside platform/.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

struct dos_resolved {
  int drive;
  std::string dos_dir;      // the names below the root, joined by backslashes
  std::string host;         // the host path of the whole
  std::string host_parent;  // the host folder holding the last name
  std::string host_name;    // the last name on the host; empty at the root
  bool exists;              // false only for a new last name
  bool is_dir;              // exists, and is a directory (or a link to one)
  // What the host's look at the whole (a link followed) gave, for a name that
  // exists: its identity (device and inode, never 0) and whether this
  // process may search it, were it a directory.  The look is the one the
  // resolution made; a directory taken as it was seen since the last key
  // (below) keeps what that look gave.
  uint64_t identity;
  bool may_search;
};

// Resolves `path`.  With `may_be_new`, the last name need not exist; it must
// then be a valid 8.3 name and keeps the spelling given.  -1 when the drive
// is not mapped, a name on the way is missing or not a directory, or the last
// name cannot be.
int dos_path_resolve(const char* path, bool may_be_new, dos_resolved* out);

// The host path of `path` as it is spelt, for an open that looks at no name
// on the way: true only where that is the path dos_path_resolve finds when
// the file is there (the drive's folder seen since the last key, and no
// directory remembered or folder read that names a name otherwise).  An
// open that then fails leaves the resolution to say why.
bool dos_path_as_spelt(const char* path, std::string* host);

// For a read of the file `path` at the least cost to the host: its folder
// resolved into `dir` and the host name of its last name, as the folder's
// last read found it (folder_names.h), with no look at the file itself.
// False when that read is not kept, or does not hold the name as a plain
// file that is no link: the caller then resolves the path as a whole.
// `typed` tells whether the folder's entry itself gave the file's type
// (folder_entry::typed).
bool dos_path_kept_file(const char* path, dos_resolved* dir, std::string* host_name, bool* typed);

// A descriptor of the host folder `host`, to look names up relative to it
// (the host then resolves one name, not the whole path).  It is opened once
// and kept while no key is read, as the directories resolved are; -1 when
// the folder cannot be opened.  The platform owns it: never closed by the
// caller.
int dos_path_folder_fd(const std::string& host);
// Hands over `fd`, a descriptor of the host folder `host` opened since the
// last key (a search's, at its end), as the one dos_path_folder_fd keeps: the
// folder just read is then not opened a second time for its files.
void dos_path_keep_folder_fd(const std::string& host, int fd);

// The host's device and inode in one value, never 0.  It tells every two
// folders apart while inodes fit in 40 bits and devices in 24, as on every
// common file system.
uint64_t host_identity(const struct stat& st);

// This process's effective user, as the kernel started the program (the
// program never changes it).
uid_t host_user();
// The process has changed its user or groups since (only tests do, to run
// as another user): they are asked of the host from now on.
void host_user_changed();

// Whether the mode of `st` gives this process what `owner_bit` (S_IWUSR,
// S_IXUSR) stands for: the owner's bit, the group's or everyone else's,
// whichever is this process's (the superuser may write and search anything).
// The same as asking the host where no access list adds to the mode, and
// with no question to the host for each file.
bool host_mode_allows(const struct stat& st, unsigned owner_bit);

// The drive folder `root`, as the look `st` of its mapping has just shown
// it: taken as seen since the last key, as a resolution's own look is.
void dos_path_root_seen(const char* root, const struct stat& st);

// Forgets the directories remembered from earlier resolutions: after the
// program itself has renamed one.
void dos_path_forget();
// A key was read: the directories seen before are looked at again.
void dos_path_key_read();
// The keys read so far: what is looked at between two keys is taken as seen.
unsigned long dos_path_key_count();

// Splits `path` before its last name: "C:\CAD\*.RUD" gives "C:\CAD\" and
// "*.RUD"; "C:X" gives "C:" and "X"; a path ending in a backslash gives an
// empty last name.
void dos_path_split_last(const char* path, std::string* dir, std::string* last);

// `dir` + "/" + `name`, without doubling the slash of the host's root.
std::string host_path_join(const std::string& dir, const std::string& name);
