// Moving the cursor: between the panes, by a row and by a page.  Each move
// draws the row it leaves in its normal attribute and the row it reaches
// highlighted, scrolling the pane where needed.
#pragma once

#include "panes/layout.h"

int move_to_left_pane();
int move_to_right_pane();
// To `pane` as Left and Right go: the row kept, or the list's last entry.
int move_to_pane(pane_id pane);
// To pane row `row` (from 1) of the cursor's pane, when an entry is there.
int move_to_row(int row);
int move_down();
// Nothing on the first row of a pane scrolled to its top.
int move_up();
int page_down();
int page_up();
