// The directory tree.

#include "commands/tree.h"

sub_dir_form sub_dir[SUB_DIR_MAX + 1];
int sub_dir_count;
