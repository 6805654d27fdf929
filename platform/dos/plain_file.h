// Opening the host files that stand for DOS files.  Only a plain file is one:
// a FIFO or a device (a drawing, ZIZ.CFG or an index replaced on a shared
// drive) is a file that cannot be opened.  Used only inside platform/.
#pragma once

#include <string>

// open(2) of `host_path` with `flags`, never waiting: a FIFO would block the
// open until another program opened its other end, and a device such as
// /dev/zero would feed an endless read.  The descriptor is kept only for a
// plain file, on which its O_NONBLOCK changes nothing.  -1 otherwise, with
// the DOS error set.
int open_plain_file(const char* host_path, int flags, unsigned mode = 0666);

// As open_plain_file, for reading the file `name` of the open host folder
// `dir_fd`, without following a host link: -1 with errno ELOOP at a link,
// which the caller may then open by its path.
int open_plain_file_at(int dir_fd, const char* name, int flags);

// As open_plain_file, for a file that is to be written, made or have its
// time set: the file `name` of the host folder `dir`, which must lie in a
// mapped folder.  A host link there is followed only to a file that lies in
// one too, and never creates the file it names.
int open_plain_file_to_change(const std::string& dir, const std::string& name, int flags,
                              unsigned mode = 0666);

// A plain file just opened for reading and checked (dos_recover_file), kept
// for the read that follows it (dos_fopen of the same DOS path): one look
// and one open of it, not two.  The descriptor passes to the one who takes
// it; taking it for another path, or after a key was read or a directory
// changed, closes it and gives -1.
void keep_checked_file(const char* dos_path, int fd);
int take_checked_file(const char* dos_path);
