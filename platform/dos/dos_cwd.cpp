// The current drive and each drive's current directory, as DOS reports and
// changes them.

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/dos/dos_name.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_table.h"
#include "platform/platform.h"

int dos_get_drive() { return drive_table_current(); }

void dos_set_drive(int drive) { drive_table_set_current(drive); }

int dos_getcwd(char* buf, size_t size) {
  int drive = drive_table_current();
  if (drive_table_root(drive) == nullptr) return -1;
  std::string text = std::string(1, (char)('A' + drive)) + ":\\" + drive_table_cwd(drive);
  if (text.size() + 1 > size) return -1;
  std::memcpy(buf, text.c_str(), text.size() + 1);
  dos_upper(buf);
  return 0;
}

int dos_chdir(const char* path) {
  if (path == nullptr || path[0] == '\0') return -1;
  dos_resolved r;
  if (dos_path_resolve(path, false, &r) != 0 || !r.is_dir) return -1;
  // A directory the user may not enter (no search permission) is not one
  // to be in.  The mode the resolution saw answers for nearly every one; the
  // host is asked only where the mode refuses, since an access list (NFS,
  // SMB) may still let the user in.
  if (!r.may_search && faccessat(AT_FDCWD, r.host.c_str(), X_OK, AT_EACCESS) != 0) return -1;
  drive_table_set_cwd(r.drive, r.dos_dir);
  return 0;
}
