// The directory tree below the current data directory, shown in the index
// pane in place of the index list.
#pragma once

#include <cstdint>

enum { SUB_DIR_MAX = 399 };

struct sub_dir_form {
  uint8_t sou;    // level from 1; 100 added for a directory with matching files
  char name[64];  // full path ending in "\", or the parent entry
};

extern sub_dir_form sub_dir[SUB_DIR_MAX + 1];  // entry 1 first
extern int sub_dir_count;
