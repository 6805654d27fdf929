// Del and Ins in the selector pane: deleting the selector under the cursor
// and adding the current directory as a new selector after it, both through
// the rewrite of ZIZ.CFG.
#pragma once

void delete_selector();
void add_selector();
