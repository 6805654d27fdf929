// The launch: the launch script vaduzu.bat in the start directory, which the
// calling batch file runs when the system ends with exit status 1.
#pragma once

#include <cstdint>

#include "panes/layout.h"

// The section whose body lines a launch from a pane puts behind the set
// line: '0' at start; the menus choose another.  Its title, as the menu
// entry chosen gave it ("" at start), names it on the bottom border.
int8_t selected_section();
const char* selected_section_title();
void select_section(int8_t number, const char* title);

enum launch_result {
  NOT_LAUNCHED = 0,         // the launch script could not be written whole
  LAUNCHED = 1,             // it is complete: the system ends with status 1
  NOTHING_TO_LAUNCH = 0x63  // the pane is empty; nothing was touched
};

// Enter on a drawing (the file pane) or an index entry (the index pane): the
// entry under the cursor in `pane`.
launch_result launch_from_pane(pane_id pane);

// Writes the launch script: `set_line` (none when nullptr), then the body
// lines of the selected section.  It takes the old one's place only when
// complete.
launch_result write_launch_script(const char* set_line);
