// Telling the user what could not be done to a file, and why: a change that
// could not be saved is never passed over in silence.  While the screen is
// up, a window in the program's own words that any key closes; once the
// program is ending, a line "ziz: ..." on standard error after the terminal
// is given back, where the user reads it in the shell.
#pragma once

#include "platform/platform.h"

enum failed_action {
  COULD_NOT_SAVE,            // the file could not be written
  COULD_NOT_LAUNCH_WITHOUT,  // the file that a launch needs could not be read
  COULD_NOT_SET_TIME,        // the drawing's time stamp
  COULD_NOT_MAKE_DIRECTORY,  // the new directory
  COULD_NOT_READ,            // a file the program needs
  COULD_NOT_LAUNCH_BACKUP,   // the backup's copy, to be written over, for a launch
};

// Tells that `action` failed on `dos_path` (CP932), for the reason the DOS
// extended error `why` gives.  The backup's copy that is locked is open in
// another launcher's CAD program (its ziz-run holds it while it runs).
void tell_failure(failed_action action, const char* dos_path, dos_error why);

// The program is ending: what fails from now on is told on standard error.
// (A console that is closing, on a signal or a hang-up, ends it too.)
void set_program_ending();
bool program_is_ending();
