// Enter on a selector or on a directory of the tree: the panes' current
// directory changes, and the file list and the header row with it.  A
// directory that cannot be entered is reported on the file pane's first row
// and leaves the file list unusable for X and B.
#pragma once

// The selector under the cursor: its drive and directory become current; the
// cursor stays on the selector.
void change_to_selector();
// The tree entry under the cursor becomes current (the parent entry: the
// directory above the tree's start).  True when it could be entered: the
// caller reads the tree anew around it.
bool change_to_tree_entry();
