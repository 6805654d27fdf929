// The text files of dos_file.cpp over a host file that another part of the
// platform opened.  Used only inside platform/.
#pragma once

#include <ctime>

#include "platform/platform.h"

// Takes over the open host file `fd` (written from its start) as a DOSFILE in
// text or binary mode; closing the DOSFILE closes `fd`.  nullptr, with `fd`
// closed, when it cannot.
DOSFILE* dos_file_adopt(int fd, bool text);

// Takes over the open host file `fd` as a DOSFILE read in binary from where
// `fd` stands; closing it closes `fd`.  nullptr, with `fd` closed, when it
// cannot.
DOSFILE* dos_file_adopt_reader(int fd);

// The time `f`'s file gets when it is closed, to the nanosecond.
void dos_file_set_time(DOSFILE* f, const struct timespec& mtime);
// That time, when one was set.
bool dos_file_time(DOSFILE* f, struct timespec* mtime);
