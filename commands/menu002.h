// The menus, the batch template, the directory tree's reading, the index
// reload and the time stamp.
#pragma once

// The application menu and the batch selection.
#include "commands/menu.h"

// Reloads the CAD program's index file into the index pane.
void disp_index_file();
