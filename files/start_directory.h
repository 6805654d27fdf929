// The start directory: the current directory when the system starts.  The
// configuration file, the batch template and the launch script lie in it.
#pragma once

#include <cstddef>

// The longest directory DOS names: drive, colon, backslash and 63 bytes.
enum { START_DIR_MAX = 66 };

// Records `dir` (at most START_DIR_MAX bytes) as the start directory.
void set_start_directory(const char* dir);
// "" until it is recorded.
const char* start_directory();
// The DOS path of the file `name` in the start directory; false when it
// does not fit in `size` bytes.
bool start_directory_file(const char* name, char* path, size_t size);
