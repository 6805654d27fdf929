// The screen laid out again when the display takes another size.
#pragma once

// From now on the screen follows the display's size: at each new size the
// open window is taken off, the new text mode set and its size read again,
// `redraw` draws the screen below any window for it, and the window is put
// back.  What start-up draws comes before this is called.
void follow_display_size(void (*redraw)());
