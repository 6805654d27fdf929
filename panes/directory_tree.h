// The directory tree below the panes' current directory, which the index
// pane shows in place of the index list: every subdirectory at every depth,
// in the order of a depth-first walk, those with drawings that match the
// search pattern marked.  This is the owner of the tree's entries.
#pragma once

#include <cstdint>

enum {
  TREE_MAX = 399,        // entries the tree holds
  TREE_NAME_MAX = 63,    // bytes of an entry's path, its closing "\" included
  TREE_PATH_SIZE = 104,  // any directory the panes can name, with room to grow
  TREE_MARK = 100,       // added to the level of a directory with matching drawings
};

struct tree_entry {
  uint8_t level;  // 1 where the walk starts, one more each step down; TREE_MARK added
  char name[64];  // the full path ending in "\", or the parent entry
};

int tree_count();
// Entry i (from 1).  Entry 1 is the parent entry "＜親ディレクトリ＞" when the
// tree starts below a drive's root, entry 2 the start itself; at a root,
// entry 1 is the root.
const tree_entry& tree_entry_at(int i);
bool tree_entry_marked(int i);
// Where the tree was read, with its closing "\" (D:\CAD\, D:\).
const char* tree_start();

// Reads the whole tree of the current directory (a bare drive is first made
// its root), telling `each_directory` of each directory as it goes in (for
// a progress window; may be nullptr).  `start` gets the directory the walk
// started in.
void read_tree(char* start, int size, void (*each_directory)(const char* dir));
// Keeps entry 1 and the marked directories.
void narrow_tree();
