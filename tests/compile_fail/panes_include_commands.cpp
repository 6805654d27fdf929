// Must not compile as a part of panes/: the commands lie above the panes.
#include "panes/pane_state.h"
#include "commands/menu.h"
