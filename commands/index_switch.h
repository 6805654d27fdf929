// The index pane's two commands of the command loop: the switch between the
// CAD program's index and the current directory's (E), and the return to
// the CAD program's index list (I).
#pragma once

int switch_index();
int return_to_index_list();
