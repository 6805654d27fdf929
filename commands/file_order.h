// The orders of the file list on the keys S, A and R.
#pragma once

// S: newest first; the cursor goes to the file pane's first row.
int show_newest_first();
// A: by name; the cursor goes to the file pane's first row.
int show_by_name();
// R: the present order reversed; the cursor keeps its pane and row.
int show_reversed();
