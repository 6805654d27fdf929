// The current directory.

#include "panes/current_directory.h"

#include <cstdio>
#include <cstring>

#include "files/config_file.h"
#include "panes/file_filter.h"
#include "platform/text/double_byte.h"

// Holds the directory the panes work in and, separately, a selector number: taking a selector's
// path leaves that number as it was.
static char dir[CURRENT_DIRECTORY_SIZE];
static int selector = 1;

int directory_selector() { return selector; }
void set_directory_selector(int k) { selector = k; }

const char* current_directory() { return dir; }

void set_current_directory(const char* d) { snprintf(dir, sizeof dir, "%s", d); }

void take_directory_of_selector(int k) {
  const char* path = selector_path(k);
  const char* last = find_last_char(path, '\\');
  if (!last) {
    snprintf(dir, sizeof dir, "%s", path);
    return;
  }
  snprintf(dir, sizeof dir, "%.*s", (int)(last - path), path);
  if (last[1] != '\0') pattern_from_selector_tail(last + 1);
}

void complete_bare_drive() {
  size_t len = strlen(dir);
  if (len <= 2) snprintf(dir + len, sizeof dir - len, "\\");
}
