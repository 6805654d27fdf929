// The index pane's two commands of the command loop: the switch between the
// CAD program's index and the data directory's (E), and the return to the
// index list (I).
#pragma once

int index_switch();
int index_return();
