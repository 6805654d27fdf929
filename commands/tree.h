// T: the directory tree in the index pane, in place of the index list.
#pragma once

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
