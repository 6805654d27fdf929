// The rendering of cells: the glyph of each cell of a row, the row as UTF-8
// text in buffers of any size, and the colours of the attributes.
//
// Input: the row's width and the output size, then (character, attribute)
// pairs.

#include "platform/text/glyphs.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>

#include "fuzz/support.h"
#include "platform/terminal/attr_colours.h"
#include "platform/text/cp932.h"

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

// The PC's palette (VGA) and xterm's colours: the model the mappings are
// checked against, worked out here from the colours themselves.
static const unsigned pc_rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// xterm's 256 colours: the sixteen, the cube of 6 x 6 x 6, the greys.
static unsigned xterm_rgb(int i) {
  static const unsigned ansi[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                    0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                    0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  static const unsigned level[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
  if (i < 16) return ansi[i];
  if (i < 232)
    return level[(i - 16) / 36] << 16 | level[(i - 16) / 6 % 6] << 8 | level[(i - 16) % 6];
  return (unsigned)(8 + 10 * (i - 232)) * 0x010101u;
}

// WCAG's relative luminance and contrast ratio.
static double luminance(unsigned rgb) {
  double sum = 0;
  const double weight[3] = {0.2126, 0.7152, 0.0722};
  for (int i = 0; i < 3; i++) {
    double c = (rgb >> (16 - 8 * i) & 0xFF) / 255.0;
    sum += weight[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

static double contrast(unsigned a, unsigned b) {
  double x = luminance(a) + 0.05, y = luminance(b) + 0.05;
  return x > y ? x / y : y / x;
}

// How a look reads on xterm: bold text may be drawn in the bright colour or
// not, and the worse counts.
static double reads_on_xterm(const attr_look& lk) {
  double c = contrast(xterm_rgb(lk.fg), xterm_rgb(lk.bg));
  if (lk.bold) c = std::fmin(c, contrast(xterm_rgb(lk.fg + 8), xterm_rgb(lk.bg)));
  return c;
}

static bool same_look(const attr_look& a, const attr_look& b) {
  return a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.reverse == b.reverse &&
         a.underline == b.underline;
}

static void check_eight_colours(uint8_t attr, colour_scheme scheme) {
  int fg = attr & 0x0F, bg = attr >> 4;
  attr_look c16 = look_of_attr(attr, TERM_COLOURS_16, COLOURS_PC);
  attr_look c8 = look_of_attr(attr, TERM_COLOURS_8, scheme);
  FUZZ_CHECK(c8.fg >= 0 && c8.fg < 8 && c8.bg >= 0 && c8.bg < 8, "8 colours");
  FUZZ_CHECK(same_look(c8, look_of_attr(attr, TERM_COLOURS_8, scheme)),
             "8 colours: the same at each call");
  FUZZ_CHECK(fg == bg || c8.fg != c8.bg, "8 colours: text that shows on the PC shows");
  FUZZ_CHECK(fg != bg || (c8.fg == c8.bg && !c8.bold), "8 colours: hidden text stays hidden");
  // Readable, text that reads on the PC reads on xterm's eight colours at
  // 3:1; in the PC's colours at 3:1, or at least as well as on the PC where
  // it was lower there.
  if (fg != bg) {
    double need = scheme == COLOURS_PC ? std::fmin(3.0, contrast(pc_rgb[fg], pc_rgb[bg])) : 3.0;
    FUZZ_CHECK(reads_on_xterm(c8) >= need - 1e-9, "8 colours: text reads");
  }
  // The paper is the background's alone, whatever text is on it; a bright
  // background is another paper than the dark one, but for grey, which has
  // no lighter one among the eight.
  FUZZ_CHECK(c8.bg == look_of_attr((uint8_t)(attr ^ 0x01), TERM_COLOURS_8, scheme).bg,
             "8 colours: the paper comes from the background");
  if ((bg & 8) && (bg & 7) != 7)
    FUZZ_CHECK(c8.bg != look_of_attr(attr & 0x7F, TERM_COLOURS_8, scheme).bg,
               "8 colours: a bright background stands out");
  else if (!(bg & 8))
    FUZZ_CHECK(c8.bg == (c16.bg & 7), "8 colours: a dark background as it is");
  // The text is the PC's colour, bold where it is bright, or else black or
  // white; bold is only ever dropped, and the modes are left to the monochrome
  // mapping.
  bool as_on_pc = c8.fg == (c16.fg & 7) && c8.bold == ((fg & 8) != 0);
  bool black_or_white = (c8.fg == 0 || c8.fg == 7) && (!c8.bold || (fg & 8));
  FUZZ_CHECK(fg == bg || as_on_pc || black_or_white, "8 colours: the text's colour");
  FUZZ_CHECK(!c8.reverse && !c8.underline, "8 colours: no reverse or underline");
}

static void check_colours(uint8_t attr) {
  int fg = attr & 0x0F, bg = attr >> 4;
  attr_look c16 = look_of_attr(attr, TERM_COLOURS_16, COLOURS_PC);
  FUZZ_CHECK(c16.fg >= 0 && c16.fg < 16 && c16.bg >= 0 && c16.bg < 16, "16 colours");
  FUZZ_CHECK((c16.fg == c16.bg) == (fg == bg), "16 colours: text as visible as on the PC");
  FUZZ_CHECK(!c16.bold && !c16.reverse && !c16.underline, "16 colours: no modes");
  FUZZ_CHECK(same_look(c16, look_of_attr(attr, TERM_COLOURS_256, COLOURS_PC)),
             "256 colours: the PC's colours are the sixteen");

  // The readable colours: colours of the range, the paper the background's
  // alone, the text reading at 3:1 in xterm's colours (one of the palettes
  // it is measured in) and, told xterm's palette, the PC's where it reads.
  static const colour_palette xterm = {{0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                        0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF}};
  for (term_colours colours : {TERM_COLOURS_16, TERM_COLOURS_256})
    for (const colour_palette* told : {(const colour_palette*)nullptr, &xterm}) {
      attr_look r = look_of_attr(attr, colours, COLOURS_READABLE, told);
      int top = colours == TERM_COLOURS_16 ? 15 : 255;
      FUZZ_CHECK(r.fg >= 0 && r.fg <= top && r.bg >= 0 && r.bg <= top,
                 "readable: colours in range");
      FUZZ_CHECK(r.bg == look_of_attr((uint8_t)(attr ^ 0x0F), colours, COLOURS_READABLE, told).bg,
                 "readable: the paper comes from the background");
      FUZZ_CHECK(!r.bold && !r.reverse && !r.underline, "readable: no modes");
      FUZZ_CHECK(same_look(r, look_of_attr(attr, colours, COLOURS_READABLE, told)),
                 "readable: the same at each call");
      if (fg == bg) {
        FUZZ_CHECK(r.fg == r.bg, "readable: hidden text stays hidden");
      } else {
        FUZZ_CHECK(reads_on_xterm(r) >= 3.0, "readable: text reads");
        FUZZ_CHECK(!told || reads_on_xterm(c16) < 3.0 || r.bg != c16.bg || same_look(r, c16),
                   "readable: text that reads keeps the PC's colour");
      }
    }

  check_eight_colours(attr, COLOURS_PC);
  check_eight_colours(attr, COLOURS_READABLE);

  for (colour_scheme scheme : {COLOURS_READABLE, COLOURS_PC}) {
    attr_look mono = look_of_attr(attr, TERM_MONO, scheme);
    FUZZ_CHECK(mono.fg < 0 && mono.bg < 0, "no colours");
  }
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
