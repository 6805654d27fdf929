// F: narrows the file list to the drawings whose comment line holds a typed
// text.
#pragma once

void find_comm();
