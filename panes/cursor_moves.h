// Moving the cursor: between the panes, by a row and by a page.  Each move
// draws the row it leaves in its normal attribute and the row it reaches
// highlighted, scrolling the pane where needed.
#pragma once

void move_to_left_pane();
void move_to_right_pane();
void move_down();
// Nothing on the first row of a pane scrolled to its top.
void move_up();
void page_down();
void page_up();
