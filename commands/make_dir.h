// K: asks for a name and creates that subdirectory of the current data
// directory.
#pragma once

void make_dir();
