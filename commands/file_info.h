// P: a window with the name, date and time of the drawing under the cursor,
// and for an index entry its two comments.
#pragma once

// The entry under the cursor in the index pane or the file pane; in the
// selector pane P does nothing.
int show_file_info();
