// Names that nobody can guess: for the files ziz makes beside the ones it
// replaces, so that nothing planted beforehand can stand in their way.
// Used only inside platform/.
#pragma once

#include <string>

// 16 hexadecimal digits from the kernel's random source.
std::string random_hex();
