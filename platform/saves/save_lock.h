// The lock that launchers sharing a drive take on a file before they
// rewrite it, where the fcntl lock may not reach: a lock file made with
// O_CREAT | O_EXCL beside the file (.ziz-lock-NAME).  Making a file that
// must not exist yet is one step on the server for NFS without its lock
// daemon, for FUSE drives and for SMB alike, so two launchers on two
// machines (or two mounts) never hold it at once.  The file names the
// host, its boot, the process and the process's start, so that one left by
// a killed launcher is told from a live one: on the same host, by whether
// that process still runs the launcher's program; from another host (or
// naming a process of another program), by its age.  Used only inside
// platform/.
#pragma once

#include <string>

enum {
  SAVE_LOCK_STALE_S = 60,  // a lock of another host's this old is a dead launcher's
};

struct save_lock {
  int dir_fd = -1;    // the folder the lock file lies in, while held
  std::string name;   // its name there
  std::string token;  // what this process wrote into it, to know it for its own
  bool held = false;
};

// The lock file's name for the file `name`.
std::string save_lock_name(const std::string& name);

// Takes the lock for the file `name` of the open folder `dir_fd`, waiting up
// to `wait_ms` for a live holder: 0 when held; 1 when the folder takes no new
// file (nothing is held, and no live lock stood there); -1 with the DOS error
// set (DOS_ERR_LOCK_FILE when a live launcher's lock file stood there all
// along, which is said naming it, so that the user can remove a planted one).
int take_save_lock(int dir_fd, const std::string& name, int wait_ms, save_lock* l);

// The lock file is still this process's: nobody took it for a dead one's.
bool save_lock_still_held(const save_lock* l);

// Removes the lock file when it is still this process's.
void drop_save_lock(save_lock* l);
