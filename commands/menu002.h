// The menus, the batch template, the directory tree's reading, the index
// reload and the time stamp.
#pragma once

// Reloads the CAD program's index file into the index pane.
void disp_index_file();
