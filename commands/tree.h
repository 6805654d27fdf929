// T: the directory tree in the index pane, in place of the index list.
#pragma once

#include <cstdint>

// Reads the whole tree of the current directory, writes its listing "\dd.dd"
// in the current drive's root, shows it in the index pane and puts the
// cursor there on pane row 2 (row 1 when the tree has one entry).
void show_whole_tree();
// Narrows the tree to the directories with matching drawings and redraws
// the index pane, the cursor on its row 2.
void show_narrowed_tree();

// T: the whole tree read anew, or the tree narrowed to the directories with
// matching drawings; each T turns to the other.
int tree_key();

// The drives whose root took no listing: the failure is said the first time
// for a drive, then no more.  A bit per drive (A: bit 0), which the state a
// launch leaves carries to the next start.
uint32_t drives_without_listing();
void set_drives_without_listing(uint32_t drives);
