// Must not compile as a part of panes/: the commands lie above the panes.
#include "commands/menu.h"
#include "panes/pane_state.h"
