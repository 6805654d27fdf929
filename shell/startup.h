// Start-up, the main frame, and the way out.
#pragma once

// The system's main: runs once, returns the exit status (1 after a launch
// script was written, otherwise 0).
int run_launcher();
