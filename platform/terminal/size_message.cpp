// The size message.

#include "platform/terminal/size_message.h"

#include <cstdio>

// Formats the notice as one unbroken line, which the renderer wraps at its spaces.
void terminal_size_message(int need_cols, int need_rows, int cols, int rows, char* out,
                           size_t size) {
  // Columns precede rows in both pairs; swapped ints would still compile.
  snprintf(out, size,
           "ziz needs a terminal of at least %d columns and %d rows (this one is %d x %d).",
           need_cols, need_rows, cols, rows);
}
