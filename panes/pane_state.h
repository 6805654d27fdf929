// The state of the panes: which pane holds the cursor, the cursor's row, how
// far each pane is scrolled, and what the index pane shows.  There is one
// cursor row for all panes: a change of pane keeps the row.  Pane row r of a
// pane shows entry scroll + r; the entry under the cursor is the cursor
// pane's scroll + the cursor row.
#pragma once

#include "panes/layout.h"

pane_id cursor_pane();
int cursor_row();
int pane_scroll(pane_id pane);
// The entry under the cursor.
int cursor_entry();

void set_cursor_pane(pane_id pane);
void set_cursor_row(int row);
void set_pane_scroll(pane_id pane, int scroll);

// The number of entries of a pane: selectors, index entries or directories
// of the tree, drawings.
int pane_count(pane_id pane);

// After a pane's list was replaced or changed its length: its scroll, and
// the cursor row when the cursor is there, stay within the new list.
// Nothing is drawn.
void keep_pane_on_list(pane_id pane);
// Before the cursor's row is drawn in a pane whose list may be shorter than
// the row (a change of pane, a list read anew, a move in a file pane that a
// search emptied while it was scrolled): the cursor goes onto the last
// entry, the pane scrolled no further than that; an empty pane is
// unscrolled, with the cursor on a row from 1 on, and the index pane's
// cursor row is its first.
void keep_cursor_on_an_entry();
// The cursor on the file pane's first record, the pane unscrolled.
void put_cursor_on_first_file();
// The screen took another size and the panes another number of rows: the
// entry under the cursor stays under it.  With more rows every pane keeps
// its scroll and shows more of its list below; with fewer than the cursor's
// row, the cursor pane scrolls on so that the cursor's entry is on its last
// row.  Nothing is drawn.
void fit_panes_to_rows();

// The index pane shows the index list or the directory tree.
bool index_pane_shows_tree();
void show_index_list_in_pane();
void show_tree_in_pane();
// The tree is drawn whole with indented names, or narrowed with whole paths;
// which one also decides what the next T does.
bool tree_shown_whole();
void set_tree_shown_whole(bool whole);
