// Enter on a selector or on a tree entry: the panes' current directory
// changes, and the file list and the header row with it.  A directory that
// cannot be entered is reported on the file pane's first row and leaves
// file_folt set.
#pragma once

// The selector under the cursor: its drive and directory become current; the
// cursor stays on the selector.
void chenge_select();
// The tree entry under the cursor becomes current (the parent entry: the
// directory above the tree's start), and the tree is read anew around it.
void set_dir();
