// Drawing the panes: one row, a page, a blank pane, the cursor row; and the
// header row above the panes.  Drawing reads the panes' state and changes
// none of it.
#pragma once

#include <cstdint>

#include "panes/layout.h"

// The attributes of a pane's rows: the index pane's own, the selector and
// file panes' shared pair.  In the tree, marked directories have theirs.
uint8_t normal_attr(pane_id pane);
uint8_t cursor_attr(pane_id pane);

// Pane row `row` of `pane` with its entry `entry`, in `attr` (normal or
// cursor).  An empty pane shows nothing (the file pane its not-found notice
// on its first row); an entry past the end is not drawn (the model keeps the
// cursor on an entry: keep_cursor_on_an_entry).
void draw_pane_row(pane_id pane, uint8_t attr, int row, int entry);
// The cursor's row, highlighted or not.
void draw_cursor_row(bool highlighted);
// The text cursor, hidden, to the start of the cursor's row: a terminal that
// cannot hide it shows it there, not wherever the last cell was written.
void rest_text_cursor_on_cursor_row();
// Rows `first` on of `pane`, each with its entry (the pane's scroll + row),
// while the entry exists and the row is on the screen.
void draw_pane_rows(pane_id pane, int first, uint8_t attr);
// Blanks the rows of `pane`, or one of them.
void blank_pane(pane_id pane);
void blank_pane_row(pane_id pane, int row);

// Index entry `entry` on pane row `row`, as the index pane is filled: the
// row's first 25 cells in `attr` under the text.
void draw_index_row(uint8_t attr, int row, int entry);
// Selector k on pane row `row`, without blanking the row.
void draw_selector_row(uint8_t attr, int row, int k);

// The frame around the header row and the panes, with the title on the top
// border.
void draw_frame();

// The header row: both fields blanked; the selector's name in the left
// field; the current directory and the search pattern in the right one.
void blank_header();
void draw_selector_in_header(int k);
void draw_directory_in_header();
void draw_pattern_in_header();
// The file pane from its first record, the cursor on it
// (put_cursor_on_first_file).
void draw_files_from_top();
// The cursor row in its normal attribute, unless the cursor is in the file
// pane, which is about to be drawn anew.
void unlight_cursor_outside_files();
// The notice on the file pane's first row that no drawing matches.
void show_no_files_found();

// The index list in the unscrolled index pane: its entries from the first,
// in the normal attribute.
void draw_index_list();
// The name of the index file in use, on the bottom border.
void draw_index_name();
