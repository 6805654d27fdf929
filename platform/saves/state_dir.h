// The user's own folder for what ziz keeps between its runs (rollback
// journals, the state a launch leaves): $XDG_STATE_HOME/ziz, else
// ~/.local/state/ziz, else ziz-UID in $TMPDIR (or /tmp).  A folder is used
// only when it is the user's own and nobody else may write in it.  Used only
// inside platform/.
#pragma once

#include <string>

enum { STATE_DIR_CHOICES = 3 };

// Opens the first of the folders that can be used, making it (and the
// folders above it, private) when it is not there: a descriptor, with its
// path in `path`; -1 when none can be had.
int open_state_dir(std::string* path);

// Opens every one of the folders that is there and can be used, for a look
// at what earlier runs left: the number opened, their descriptors in `fds`
// and paths in `paths`.
int open_existing_state_dirs(int fds[STATE_DIR_CHOICES], std::string paths[STATE_DIR_CHOICES]);
