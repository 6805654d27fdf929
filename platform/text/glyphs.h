// What the DOS/V screen shows for its cells: shared by the terminal front
// end, which draws it, and the tests, which read the screen as a person would.
#pragma once

#include <cstdint>

struct cell_glyph {
  uint32_t cp;  // the Unicode character shown
  int cells;    // cells it covers: 2 for a double-byte character, else 1
};

// The glyph that begins at cell x of a row of `cols` (character, attribute)
// pairs.  A CP932 lead byte followed by a valid trail byte in the next cell is
// one double-byte character over both cells (an unmapped pair shows U+3013);
// half-width katakana are half-width katakana; the ten line-drawing codes are
// box-drawing characters; any other byte below 20h, 7Fh, and a lead byte whose
// pair is broken show a visible placeholder; 5Ch is a backslash.
cell_glyph glyph_at(const uint8_t (*row)[2], int cols, int x);

// A row as UTF-8 text, one glyph after the other (a double-byte character
// once, not once per cell).  Writes at most outsize - 1 bytes and a NUL.
void row_to_utf8(const uint8_t (*row)[2], int cols, char* out, int outsize);
