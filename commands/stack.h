// The index stack (Del and Ins in the index and file panes), and the editing
// of the selector list (Del and Ins in the selector pane).
#pragma once

#include "files/index_file.h"

enum { STAK_MAX = 10 };

extern char stak_index_path[STAK_MAX + 1][INDEX_LINE_SIZE];  // path i in row i
extern int index_stak;  // paths on the stack; path index_stak is the top

// Del in the index pane or the file pane: takes a path onto the stack.
void stak_up();
// Ins in the index pane: gives the top path back into the index list.
void stak_down();
