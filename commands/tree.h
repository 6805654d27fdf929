// The directory tree below the current data directory, shown in the index
// pane in place of the index list.
#pragma once

#include <cstdint>

enum {
  SUB_DIR_MAX = 399,     // entries the tree holds
  SUB_DIR_NAME_MAX = 63, // bytes of an entry's path, its closing "\" included
  TREE_PATH_SIZE = 104,  // any directory the panes can name, with room to grow
};

struct sub_dir_form {
  uint8_t sou;    // level from 1; 100 added for a directory with matching files
  char name[64];  // full path ending in "\", or the parent entry
};

extern sub_dir_form sub_dir[SUB_DIR_MAX + 1];  // entry 1 first
extern int sub_dir_count;
// The directory the tree was read at, with its closing "\" (D:\CAD\, D:\).
extern char tree_start[TREE_PATH_SIZE];

// Reads the whole tree of c_dir into sub_dir, writes the listing "\dd.dd" in
// the current drive's root, shows the tree in the index pane and puts the
// cursor there on pane row 2 (row 1 when the tree has one entry).
void read_sub();
// The walk of `s_dir_name` and every directory below it; the directory
// takes entry sub_dir_count.  A bare drive ("D:") is completed to its root
// in the buffer, which must hold TREE_PATH_SIZE bytes.
void loop_read_sub(uint8_t level, char* s_dir_name);
// Keeps entry 1 and the marked directories, and redraws the index pane.
void tt_mode();
