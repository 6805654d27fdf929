// Joining a directory and a name.

#include "commands/path_join.h"

#include <cstdio>
#include <cstring>

#include "console/dbcs.h"

bool path_join(char* out, size_t size, const char* dir, const char* name) {
  size_t len = strlen(dir);
  // A trail byte may be 5Ch: only a backslash of its own ends the directory.
  const char* last = dbcs_strrchr(dir, '\\');
  bool ends = len > 0 && last == dir + len - 1;
  int n = snprintf(out, size, "%s%s%s", dir, ends ? "" : "\\", name);
  return n >= 0 && (size_t)n < size;
}
