// P: a window with the name, date and time of the drawing under the cursor,
// and for an index entry its two comments.
#pragma once

#include "panes/layout.h"

// The entry under the cursor in `pane`, the index pane or the file pane.
void show_file_info(pane_id pane);
