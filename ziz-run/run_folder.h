// The folder of one run of ziz-run: ziz's state file and the record of its
// launch (in the user's state directory), the copy of the launch script that
// DOS is given, the links through which DOS mounts the drives.  It goes
// however ziz-run ends.
#pragma once

#include <string>

struct run_folder {
  std::string state_dir;  // the user's state directory; "" when none
  std::string path;       // this run's folder; "" when none could be made
  // The folder of links that DOS mounts (only letters, digits and / . _ -
  // on its path); "" until first needed.
  std::string mounts;
  // The run's owner file, locked for as long as the run lives; -1 when none.
  int owner_fd = -1;
};

// Makes the run's folder in the user's state directory, else in $TMPDIR or
// /tmp (then no state is kept: `state_dir` stays ""), and has it removed at
// the end.  The folders that runs killed outright (SIGKILL, a machine that
// stopped) left in the state directory go first: each run holds a lock on
// an owner file in its folder while it lives, and a folder whose owner file
// takes the lock has no run behind it.  False when none can be made.
bool make_run_folder(run_folder* f);

// The folder of links for DOS's mounts, made when first asked for: false
// when none can be made.
bool mounts_folder(run_folder* f);

// Removes what make_run_folder and mounts_folder made.
void remove_run_folder(const run_folder& f);
