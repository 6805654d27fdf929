// K: asks for a name and creates that subdirectory of the current directory.
// Nothing is redrawn and the current directory stays.
#pragma once

int make_subdirectory();
