// The mouse on the panes: a click puts the cursor on the row clicked, in
// that pane; a double click there is Enter; the wheel takes the cursor into
// the pane under the pointer and moves it there.
#pragma once

#include "platform/platform.h"

enum { WHEEL_ROWS = 3 };  // rows the cursor moves for a turn of the wheel

// What the event does, as a command does it (commands/command_result.h).
int pane_mouse(const mouse_event& e);
