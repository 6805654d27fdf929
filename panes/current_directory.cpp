// The current directory.

#include "panes/current_directory.h"

#include <cstdio>
#include <cstring>

static char dir[CURRENT_DIRECTORY_SIZE];
static int selector = 1;

int directory_selector() { return selector; }
void set_directory_selector(int k) { selector = k; }

const char* current_directory() { return dir; }

void set_current_directory(const char* d) { snprintf(dir, sizeof dir, "%s", d); }

void complete_bare_drive() {
  size_t len = strlen(dir);
  if (len <= 2) snprintf(dir + len, sizeof dir - len, "\\");
}
