// P: a window with the name, date and time of the drawing under the cursor,
// and for an index entry its two comments.
#pragma once

void disp_file_info();
