// Opening the host files that stand for DOS files.  Only a plain file is one:
// a FIFO or a device (a drawing, ZIZ.CFG or an index replaced on a shared
// drive) is a file that cannot be opened.  Used only inside platform/.
#pragma once

// open(2) of `host_path` with `flags`, never waiting: a FIFO would block the
// open until another program opened its other end, and a device such as
// /dev/zero would feed an endless read.  The descriptor is kept only for a
// plain file, on which its O_NONBLOCK changes nothing.  -1 otherwise.
int open_plain_file(const char* host_path, int flags, unsigned mode = 0666);
