// The lock that launchers sharing a drive honour: an open file description
// lock on the whole file, which NFS and SMB carry to the server.  Used only
// inside platform/.
#pragma once

enum {
  LOCK_WAIT_MS = 3000,  // a rewrite takes milliseconds; longer means a stuck peer
};

// Locks the open file `fd` for writing, waiting up to `wait_ms` for another
// process's lock: 0 when locked; 1 when the file system keeps no locks at
// all (NFS without its lock daemon, some FUSE mounts: the write goes on
// unlocked, as any editor's would, rather than never save); -1 with the DOS
// error set (DOS_ERR_LOCKED when another process held it all along).
int lock_file(int fd, int wait_ms);
// The same for reading: shared with other readers, waiting for a writer.
int lock_file_shared(int fd, int wait_ms);

// Asks the file system for the open file's attributes anew, rather than
// what the client keeps of them: after a lock is taken, the size another
// client's save left is the size read (a FUSE drive keeps attributes for a
// while, and would cut the file read to the size it saw before).
void refresh_attributes(int fd);
