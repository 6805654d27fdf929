// The launch: the launch script vaduzu.bat in the start directory, which the
// calling batch file runs when the system ends with exit status 1.
#pragma once

#include <cstdint>

// The selected section: the one whose body lines a launch from a pane puts
// behind the set line.  '0' at start; set by the menus.
extern int8_t menu_mode;

// Enter on a drawing (file pane) or on an index entry (index pane).
// 0x63: the pane is empty, nothing was touched; 1: the launch script is
// complete; 0: it could not be written, and the one before is left as it was.
int exit_do();

// Writes the launch script: `set_line` (none when nullptr), then the body
// lines of section menu_mode.  The script takes the old one's place only
// when complete.  1 when it is, else 0.
int write_launch_script(const char* set_line);
