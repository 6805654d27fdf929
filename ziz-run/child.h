// The programs ziz-run starts, one at a time, and the signals around them:
// Ctrl+C and Ctrl+\ stop what runs, never the loop; SIGHUP (the terminal
// closed) and SIGTERM are passed on to it and end ziz-run once it has ended.
#pragma once

#include <string>
#include <vector>

// Sets the signals up; once, at the start.
void prepare_signals();

// The ending signal that came (SIGHUP, SIGTERM), or 0.
int ending_signal();

// Runs `argv` (argv[0] found on PATH) in the working directory, its standard
// output and error to `out_fd` and `err_fd` where not -1, and waits for it:
// its exit status, 128 + the signal that ended it, or 127 when it could not
// be started.
int run_program(const std::vector<std::string>& argv, int out_fd = -1, int err_fd = -1);

// Whether `name` is a program on PATH.
bool program_on_path(const std::string& name);

// DOS's pause: "Press any key to continue . . . ", then one key (on a
// terminal the whole of a key that sends several bytes).
void pause_for_key();

// "ziz-run: TEXT" on standard error.
void warn(const std::string& text);
