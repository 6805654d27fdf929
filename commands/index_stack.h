// The index stack: paths taken with Del from the index list (moved) or from
// the file list (copied), and given back into the index list with Ins, last
// in, first out.  Whatever it changes in the index list is written to the
// index file at the end.
#pragma once

#include "panes/layout.h"

enum { STACK_MAX = 10 };

// Del in the index pane or the file pane: the entry under the cursor in
// `pane` goes onto the stack.
void push_to_stack(pane_id pane);
// Ins in the index pane: the top path comes back into the index list at the
// cursor.
void give_back_from_stack();
// Drops every path (I, and E when it asks about unsaved changes).
void clear_stack();
