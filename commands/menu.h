// The two menus over the batch template: the batch selection (Ctrl+M) and
// the application menu (M).
#pragma once

// mode 0: the batch selection, every header line; mode 1: the application
// menu, the applications alone.  Returns 1 when an application's launch
// script is complete, 3 when a launch batch set a new base pattern f_exp,
// otherwise 0.  The chosen entry's title is left on the bottom border.
int sel_menu(int mode);
