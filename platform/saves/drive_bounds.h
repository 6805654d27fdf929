// The mapped folders as a boundary: ziz changes nothing on the host outside
// them.  A host link on a drive may lead anywhere, so each check is made on
// what is open (a directory or file descriptor), never on a name that could
// be made to lead elsewhere between the check and its use.  Used only inside
// platform/.
#pragma once

#include <string>

// Opens the host folder `dir` for the *at calls that make, replace or remove
// what it holds: a descriptor, or -1 with the DOS error set when the folder
// cannot be opened or lies outside every mapped folder (a host link on the
// way led out of them).
int open_dir_within_drives(const std::string& dir);

// True when the open directory `dfd` is a mapped folder or lies below one.
bool dir_within_drives(int dfd);

// Where the open plain file `fd` lies, for a file opened through a host
// link: its folder, opened as open_dir_within_drives opens one, and its name
// there, which holds that very file.  -1, with the DOS error set, when it
// lies outside the mapped folders or cannot be told.  `host_path` is the
// path it was opened by.
int locate_within_drives(int fd, const std::string& host_path, std::string* name);

// locate_within_drives, for a yes or no.
bool fd_within_drives(int fd);
