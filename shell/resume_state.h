// Where the user was, kept across a launch when ziz-run runs the launcher
// (ziz --state FILE): the next start comes back there instead of to the
// first selector.
#pragma once

// Writes the state file with the panes as they are now: at a launch, whole
// or not at all.  Nothing happens without a state file.
void save_resume_state();

// After start-up: back to the directory, selector, index, patterns, batch
// section, order and cursor the state file holds.  Each piece that no longer
// fits (a directory gone, a selector or an index file no longer there) stays
// as start-up made it.  False, with nothing changed, without a state.
bool resume_where_left();
