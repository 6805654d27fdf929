// The start directory.

#include "files/start_directory.h"

#include <cstdio>

#include "platform/text/double_byte.h"

// Keeps its own copy of the directory, which later path joins read.
static char start[START_DIR_MAX + 1];

// Past 66 bytes `dir` is cut, still ending in a NUL.
void set_start_directory(const char* dir) { snprintf(start, sizeof start, "%s", dir); }

const char* start_directory() { return start; }

bool start_directory_file(const char* name, char* path, size_t size) {
  return join_dos_path(path, size, start, name);
}
