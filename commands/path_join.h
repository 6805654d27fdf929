// Names built from a directory and a name inside it.
#pragma once

#include <cstddef>

// Writes `dir`, a backslash and `name` into `out`; a directory that already
// ends in its backslash (a drive's root, "C:\") gets none more.  False when
// the whole does not fit in `size` bytes: nothing is ever cut.
bool path_join(char* out, size_t size, const char* dir, const char* name);
