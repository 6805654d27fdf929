// Del and Ins in the selector pane: deleting the selector under the cursor
// and adding the current data directory as a new selector after it, both
// through the rewrite of ZIZ.CFG.
#pragma once

void del_select();
void ins_select();
