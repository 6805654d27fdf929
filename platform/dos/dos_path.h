// DOS paths through the drive table to host paths.  A DOS path is an
// optional drive letter and colon, then backslash-separated CP932 names,
// absolute or relative to that drive's current directory.  "." and ".." are
// taken apart from the names, so a path never leads above its drive's root,
// and each name is looked up on the host without regard to case (an exact
// match first).  Used only inside platform/.
#pragma once

#include <string>

struct dos_resolved {
  int drive;
  std::string dos_dir;      // the names below the root, joined by backslashes
  std::string host;         // the host path of the whole
  std::string host_parent;  // the host folder holding the last name
  std::string host_name;    // the last name on the host; empty at the root
  bool exists;              // false only for a new last name
  bool is_dir;              // exists, and is a directory (or a link to one)
};

// Resolves `path`.  With `may_be_new`, the last name need not exist; it must
// then be a valid 8.3 name and keeps the spelling given.  -1 when the drive
// is not mapped, a name on the way is missing or not a directory, or the last
// name cannot be.
int dos_path_resolve(const char* path, bool may_be_new, dos_resolved* out);

// Forgets the directories remembered from earlier resolutions: after the
// program itself has renamed one.
void dos_path_forget();
// A key was read: the directories seen before are looked at again.
void dos_path_key_read();

// Splits `path` before its last name: "C:\CAD\*.RUD" gives "C:\CAD\" and
// "*.RUD"; "C:X" gives "C:" and "X"; a path ending in a backslash gives an
// empty last name.
void dos_path_split_last(const char* path, std::string* dir, std::string* last);

// `dir` + "/" + `name`, without doubling the slash of the host's root.
std::string host_path_join(const std::string& dir, const std::string& name);
