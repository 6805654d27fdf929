// The state behind the DOS drives: each drive's host folder and current
// directory, and the current drive.  Used only inside platform/; the process
// entry and the system reach it through drives.h and platform.h.
#pragma once

#include <string>

enum { DRIVE_COUNT = 26 };

// Forgets every drive; drive A: (0) becomes current.
void drive_table_clear();

// The host folder of `drive` (an absolute path with no trailing slash, "/"
// for the host's root), or nullptr when the drive is not mapped.
const char* drive_table_root(int drive);
// Maps `drive` to the folder `host_root`, whose device and inode a look at
// it has just given.
void drive_table_set_root(int drive, const std::string& host_root, unsigned long long dev,
                          unsigned long long ino);
// The device and inode the drive's folder had when it was mapped: the folder
// itself, whatever its path leads to later (a folder renamed and a link put
// in its place).  False when the drive is not mapped.
bool drive_table_root_id(int drive, unsigned long long* dev, unsigned long long* ino);

// The drive's current directory below its root: CP932 names joined by
// backslashes, empty at the root.
const std::string& drive_table_cwd(int drive);
void drive_table_set_cwd(int drive, const std::string& dos_dir);

int drive_table_current();
void drive_table_set_current(int drive);
