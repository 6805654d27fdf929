// The record ziz leaves of its launch beside the state file: FILE.bat, the
// launch script byte for byte, and FILE.files, each file the launch needs
// (the backup's copy TMP.RUD) as ziz left it.  The files are held, under a
// lock that ziz's own copy over them honours, from the check until the
// launch has ended: another launcher cannot put its backup in their place
// while this user's CAD program has it open.
#pragma once

#include <string>
#include <vector>

struct held_files {
  std::vector<int> fds;
};

// Checks each file of `files_record` (a path, a tab, the identity, size
// and times) under a lock on it: true when each is the one ziz left, now
// held; false, with the one line to say in `why` and nothing held, when one
// is gone, was replaced, or another launcher holds it.  No record: true.
bool hold_recorded_files(const std::string& files_record, held_files* held, std::string* why);

// Lets the files go.
void release_files(held_files* held);
