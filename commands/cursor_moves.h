// Moving the cursor: between the panes, by a row and by a page.  Each move
// draws the row it leaves in its normal attribute and the row it reaches
// highlighted, scrolling the pane where needed.
#pragma once

int move_to_left_pane();
int move_to_right_pane();
int move_down();
// Nothing on the first row of a pane scrolled to its top.
int move_up();
int page_down();
int page_up();
