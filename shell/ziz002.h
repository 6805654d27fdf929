// Start-up, the main frame, the command loop and the way out.
#pragma once

// The longest directory DOS names: drive, colon, backslash and 63 bytes.
enum { START_DIR_MAX = 66 };

// The start directory: the configuration file, the batch template and the
// launch script lie in it.
extern char ziz_path[START_DIR_MAX + 1];

// The system's main: runs once, returns the exit status (1 after a launch
// script was written, otherwise 0).
int ziz_main();
// Draws the frame and the title.
void drow_form();
// The command loop: returns 0 when the user quit, or the result of the
// command that ended it.
int do_main();
