// The cells a UTF-8 terminal gives each character the DOS/V screen can show,
// as the C library's C.UTF-8 locale has them, from a table of the program's
// own (tools/glyph_widths.cpp): no locale is loaded to know them, and every
// machine draws the screen alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/text/glyph_widths_table.h"

// 1 or 2 for a character the screen shows; 0 or -1 where the C library's
// wcwidth gives it so (a terminal would not draw it in its cells).  Any other
// character takes the width of the screen's characters around it.  Asked for
// each cell of a frame: kept inline, the table a few runs long.
inline int glyph_width(uint32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return 1;
  if (cp > 0xFFFFFF) return -1;
  // The last run that begins at or before cp.
  const uint32_t key = cp << 8 | 0xFF;
  size_t lo = 0, hi = sizeof glyph_width_runs / sizeof glyph_width_runs[0];
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (glyph_width_runs[mid] <= key)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == 0) return -1;
  return (int8_t)(uint8_t)(glyph_width_runs[lo - 1] & 0xFF);
}
