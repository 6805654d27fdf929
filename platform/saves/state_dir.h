// The user's own folder for what ziz keeps between its runs (rollback
// journals, the state a launch leaves): $XDG_STATE_HOME/ziz, else
// ~/.local/state/ziz, else ziz-UID in $TMPDIR (or /tmp).  A folder is used
// only when it is the user's own and nobody else may write in it.  Used only
// inside platform/.
#pragma once

#include <string>
#include <vector>

enum { STATE_DIR_CHOICES = 3 };

// Opens the first of the folders that can be used, making it (and the
// folders above it, private) when it is not there: a descriptor, with its
// path in `path`; -1 when none can be had.
int open_state_dir(std::string* path);

// The names in a folder that is there and can be used, as listed.
struct state_dir_names {
  std::string path;
  const std::vector<std::string>* names;
};

// The names in every one of the folders that is there and can be used: the
// number of folders, their paths and names in `out`.  A folder is listed
// again only when a look at it shows it changed since, or when its last
// listing came in the same tick of the clock as its last change (a change
// then might not move its time).  The names stay valid until the next call.
int list_existing_state_dirs(state_dir_names out[STATE_DIR_CHOICES]);

// Opens the folder at `path` when it can be used (for the work on what
// earlier runs left there): a descriptor, else -1.
int open_listed_state_dir(const std::string& path);
