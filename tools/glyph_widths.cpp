// Writes the widths of the characters the DOS/V screen can show
// (platform/text/glyph_widths_table.h) from the C library's wcwidth under
// C.UTF-8: every glyph of a single cell, every CP932 pair, and the stand-ins
// the screen shows in their place.  Run by hand when the CP932 table or the C
// library's widths change; the table is committed, so that ziz knows the
// widths without loading a locale, and a test holds it to the library's.
//
//   glyph_widths > platform/text/glyph_widths_table.h

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <map>

#include "platform/text/cp932.h"
#include "platform/text/glyphs.h"

int main() {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
  if (!utf8) {
    fprintf(stderr, "glyph_widths: the C.UTF-8 locale is not installed\n");
    return 1;
  }
  uselocale(utf8);
  std::map<uint32_t, int> widths;
  auto add = [&](uint32_t cp) {
    if (cp) widths[cp] = wcwidth((wchar_t)cp);
  };
  for (int b = 0; b < 256; b++) {
    const uint8_t one[1][2] = {{(uint8_t)b, 0}};
    add(glyph_at(one, 1, 0).cp);
    for (int t = 0; t < 256; t++) {
      const uint8_t two[2][2] = {{(uint8_t)b, 0}, {(uint8_t)t, 0}};
      add(glyph_at(two, 2, 0).cp);
      add(cp932_pair_to_ucs((uint8_t)b, (uint8_t)t));
    }
  }
  printf(
      "// Made by tools/glyph_widths.cpp from the C library's wcwidth under C.UTF-8.  Do not "
      "edit.\n"
      "// The cells of each character the screen can show, as runs in code point\n"
      "// order: first << 8 | cells (as a signed byte), each run up to the next.\n"
      "#pragma once\n\n"
      "#include <cstdint>\n\n"
      "inline constexpr uint32_t glyph_width_runs[] = {\n");
  int last = -2, on_line = 0;
  for (auto [cp, w] : widths) {
    if (w == last) continue;
    printf("%s0x%06x,", on_line % 8 ? " " : "    ", (unsigned)(cp << 8 | (uint8_t)(int8_t)w));
    if (++on_line % 8 == 0) printf("\n");
    last = w;
  }
  printf("%s};\n", on_line % 8 ? "\n" : "");
  return 0;
}
