// The glyphs of the DOS/V text screen in Unicode.

#include "platform/text/glyphs.h"

#include "platform/text/cp932.h"
#include "platform/text/glyph_widths.h"

enum : uint32_t {
  GETA = 0x3013,         // 〓, what DOS/V shows for a pair it has no glyph for
  PLACEHOLDER = 0x00B7,  // ·, a byte that is no character on its own
  CONTROL_PICTURES = 0x2400,
};

static uint32_t line_drawing(uint8_t b) {
  switch (b) {
    case 0x01:
      return 0x250C;  // ┌
    case 0x02:
      return 0x2510;  // ┐
    case 0x03:
      return 0x2514;  // └
    case 0x04:
      return 0x2518;  // ┘
    case 0x05:
      return 0x2502;  // │
    case 0x06:
      return 0x2500;  // ─
    case 0x19:
      return 0x251C;  // ├
    case 0x17:
      return 0x2524;  // ┤
    case 0x16:
      return 0x252C;  // ┬
    case 0x15:
      return 0x2534;  // ┴
    default:
      return 0;
  }
}

// What the terminal cannot draw in one or two columns would shift the rest of
// the row.
static bool drawable(uint32_t cp) {
  int w = glyph_width(cp);
  return w == 1 || w == 2;
}

// Both lookups are into tables (the CP932 table made at build time, the
// screen's widths), cheaper than a cache of their own would be to fill.
static uint32_t pair_glyph(uint8_t lead, uint8_t trail) {
  uint32_t cp = cp932_pair_to_ucs(lead, trail);
  if (!cp) return GETA;
  return drawable(cp) ? cp : PLACEHOLDER;
}

cell_glyph glyph_at(const uint8_t (*row)[2], int cols, int x) {
  if (x < 0 || x >= cols) return {' ', 1};
  uint8_t b = row[x][0];
  if (cp932_is_lead(b)) {
    if (x + 1 < cols && cp932_is_trail(row[x + 1][0])) return {pair_glyph(b, row[x + 1][0]), 2};
    return {PLACEHOLDER, 1};
  }
  if (uint32_t box = line_drawing(b)) return {box, 1};
  if (b < 0x20) return {CONTROL_PICTURES + b, 1};
  if (b == 0x7F) return {CONTROL_PICTURES + 0x21, 1};  // ␡
  uint32_t cp = cp932_single_to_ucs(b);
  return {cp ? cp : PLACEHOLDER, 1};
}

void row_to_utf8(const uint8_t (*row)[2], int cols, char* out, int outsize) {
  if (outsize <= 0) return;
  int len = 0;
  for (int x = 0; x < cols;) {
    cell_glyph g = glyph_at(row, cols, x);
    char buf[4];
    int n = utf8_encode(g.cp, buf);
    if (len + n > outsize - 1) break;  // never half a character
    for (int i = 0; i < n; i++) out[len++] = buf[i];
    x += g.cells;
  }
  out[len] = '\0';
}
