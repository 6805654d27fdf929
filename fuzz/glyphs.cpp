// The rendering of cells: the glyph of each cell of a row, the row as UTF-8
// text in buffers of any size, and the colours of the attributes.
//
// Input: the row's width and the output size, then (character, attribute)
// pairs.

#include "platform/glyphs.h"

#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>

#include "fuzz/support.h"
#include "platform/cp932.h"
#include "platform/terminal/attr_colours.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setlocale(LC_ALL, "C.UTF-8");  // the width table a terminal is drawn with
  return 0;
}

static bool valid_utf8(const char* s) {
  size_t n = strlen(s);
  for (size_t i = 0; i < n;) {
    uint32_t cp;
    int len = utf8_decode((const uint8_t*)s + i, n - i, &cp);
    if (len <= 0) return false;
    i += (size_t)len;
  }
  return true;
}

static void check_colours(uint8_t attr) {
  int fg = attr & 0x0F, bg = attr >> 4;
  attr_look c16 = look_of_attr(attr, TERM_COLOURS_16);
  FUZZ_CHECK(c16.fg >= 0 && c16.fg < 16 && c16.bg >= 0 && c16.bg < 16, "16 colours");
  FUZZ_CHECK((c16.fg == c16.bg) == (fg == bg), "16 colours: text as visible as on the PC");
  attr_look c8 = look_of_attr(attr, TERM_COLOURS_8);
  FUZZ_CHECK(c8.fg >= 0 && c8.fg < 8 && c8.bg >= 0 && c8.bg < 8, "8 colours");
  FUZZ_CHECK(fg == bg || c8.fg != c8.bg, "8 colours: text that shows on the PC shows");
  FUZZ_CHECK(c8.bold == ((fg & 8) != 0) && c8.reverse == ((bg & 8) != 0), "8 colours: modes");
  attr_look mono = look_of_attr(attr, TERM_MONO);
  FUZZ_CHECK(mono.fg < 0 && mono.bg < 0, "no colours");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int cols = (int)((size - 2) / 2);
  if (cols > 255) cols = 255;
  int outsize = data[1] == 0 ? 255 * 4 + 1 : data[1];
  uint8_t row[255][2];
  memcpy(row, data + 2, (size_t)cols * 2);

  std::string whole;
  for (int x = 0; x < cols;) {
    cell_glyph g = glyph_at(row, cols, x);
    FUZZ_CHECK(g.cells == 1 || (g.cells == 2 && x + 1 < cols), "cells");
    FUZZ_CHECK(g.cp != 0 && g.cp <= 0x10FFFF && !(g.cp >= 0xD800 && g.cp <= 0xDFFF), "character");
    if (g.cells == 2) {
      int w = wcwidth((wchar_t)g.cp);
      FUZZ_CHECK(w == 1 || w == 2, "a double-byte glyph the terminal cannot draw");
    }
    char buf[4];
    whole.append(buf, (size_t)utf8_encode(g.cp, buf));
    x += g.cells;
  }
  FUZZ_CHECK(glyph_at(row, cols, -1).cp == ' ' && glyph_at(row, cols, cols).cp == ' ',
             "off the row");

  char out[255 * 4 + 1];
  memset(out, 'x', sizeof out);
  row_to_utf8(row, cols, out, outsize);
  size_t len = strnlen(out, sizeof out);
  FUZZ_CHECK(len < (size_t)outsize, "output size");
  FUZZ_CHECK(valid_utf8(out), "half a character");
  FUZZ_CHECK(whole.compare(0, len, out) == 0, "glyphs in order");
  if ((size_t)outsize > whole.size()) FUZZ_CHECK(len == whole.size(), "whole row");

  for (int x = 0; x < cols; x++) check_colours(row[x][1]);
  check_colours(data[0]);
  return 0;
}
