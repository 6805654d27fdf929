// What a terminal too small for the screen is told, in its place.
#pragma once

#include <cstddef>

// The message for a terminal of cols x rows where at least need_cols x
// need_rows are needed, into out (NUL-terminated, cut to size).
void terminal_size_message(int need_cols, int need_rows, int cols, int rows, char* out,
                           size_t size);
