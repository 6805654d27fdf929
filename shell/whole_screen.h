// The whole screen drawn again from what the panes, the header and the
// bottom border hold: after a return to where the last launch left, and for
// each new size of the display.
#pragma once

// The frame, the header, every pane with the cursor row lit, and on the
// bottom border the index file in use (when E changed it) and the launch
// batch chosen with Ctrl+M.
void draw_whole_screen();

// The display took another size: the panes fit their new number of rows,
// the cursor on the same entry, and the whole screen is drawn for it.
void draw_screen_for_new_size();
