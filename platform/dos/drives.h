// The DOS drives over host folders: drive letters mapped to folders, each
// with its own current directory, and a current drive.  The process entry
// and the tests set them up; the system reaches them only through the DOS
// file services of platform.h.
#pragma once

#include <cstddef>

// Forgets every drive (nothing mapped, drive A: current).
void drives_reset();

// Maps drive `letter` (A-Z, either case) to the host folder `host_dir`, which
// must exist.  The drive's current directory becomes its root.  Returns 0,
// or -1 with a message in err[errsize].
int drive_map(char letter, const char* host_dir, char* err, size_t errsize);
// As drive_map, knowing the working directory by the name getcwd gave it
// (nullptr when it is not known): a folder named as a part of that name
// needs only a look at it.
int drive_map_near(char letter, const char* host_dir, const char* getcwd_name, char* err,
                   size_t errsize);

// True when `letter` is mapped.
bool drive_is_mapped(char letter);
// The host folder of drive `letter`, or nullptr when it is not mapped.
const char* drive_host_folder(char letter);

// Makes current the drive whose folder holds the host folder `host_cwd` (the
// mapped folder that holds it most closely), and sets that drive's current
// directory to it.  Returns 0, or -1 with a message in err[errsize] when no
// drive holds it or a name on the way cannot be seen from DOS.
int drive_start(const char* host_cwd, char* err, size_t errsize);
// As drive_start, for the working directory by the name getcwd gave it: the
// kernel's own name of it, which needs no look at the folder again.
int drive_start_in_cwd(const char* getcwd_name, char* err, size_t errsize);

// The host path of a DOS path, through the drive table (the last name need
// not exist).  Returns 0, or -1 when the path leads nowhere.
int dos_to_host_path(const char* dos_path, char* out, size_t outsize);
