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
// With `size`, the file's size as the check saw it goes there.
int open_plain_file(const char* host_path, int flags, unsigned mode = 0666,
                    long long* size = nullptr);

// As open_plain_file, for reading the file `name` of the open host folder
// `dir_fd`, without following a host link: -1 with errno ELOOP at a link,
// which the caller may then open by its path.  With `seen_plain` (the
// folder's own entry gave the name as a plain file) the descriptor is not
// asked its type: the caller reads it with pread, which fails (ESPIPE) on a
// FIFO put in the file's place since, and open_plain_error tells that.
int open_plain_file_at(int dir_fd, const char* name, int flags, bool seen_plain = false);

// The DOS error for a read of a descriptor open_plain_file_at gave unasked
// (`seen_plain`) failing with `error`: a FIFO or a directory in the file's
// place is a file that is not plain, as open_plain_file would have said.
int open_plain_error(int error);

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
// The size the check saw is kept with it.
void keep_checked_file(const char* dos_path, int fd, long long size);
int take_checked_file(const char* dos_path, long long* size);
