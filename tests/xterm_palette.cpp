// xterm's default palette and WCAG 2's relative luminance, written from
// their definitions so that the tests do not share the program's figures.

#include "tests/xterm_palette.h"

#include <cmath>

// Works out colours and how far apart they stand in contrast. A palette index becomes a 0xRRGGBB
// value, each value is turned into a luminance, and the ratio of two luminances says how well a
// text reads. The look functions join these steps for a look's foreground and background, on
// xterm's palette or on a given one.
const uint32_t pc_colour[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The two orders swap the bits for red and blue and keep green and bright: PC 1, blue, is ANSI 4,
// and PC 9 is 12.
const short ansi_of_pc_colour[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

uint32_t xterm_colour(int index) {
  static const uint32_t ansi[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                    0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                    0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  static const uint32_t steps[6] = {0, 95, 135, 175, 215, 255};
  if (index < 16) return ansi[index];
  if (index < 232) {
    int c = index - 16;
    // The cube's index is read as three base-6 digits, red first: 208 gives c = 192, digits 5, 2,
    // 0, so 0xFF8700.
    return steps[c / 36] << 16 | steps[c / 6 % 6] << 8 | steps[c % 6];
  }
  // The greys run from 8 at 232 to 238 at 255, so none repeats black or white.
  uint32_t grey = (uint32_t)(8 + 10 * (index - 232));
  return grey << 16 | grey << 8 | grey;
}

static double channel(uint32_t v) {
  double c = v / 255.0;
  // Undoes the sRGB curve; values up to 10 of 255 fall on its straight part.
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

static double luminance(uint32_t rgb) {
  return 0.2126 * channel(rgb >> 16 & 0xFF) + 0.7152 * channel(rgb >> 8 & 0xFF) +
         0.0722 * channel(rgb & 0xFF);
}

double contrast_ratio(uint32_t a, uint32_t b) {
  // The 0.05 keeps the divisor above zero and makes white on black 1.05 / 0.05 = 21.
  double x = luminance(a) + 0.05, y = luminance(b) + 0.05;
  return x > y ? x / y : y / x;
}

double look_reads(const attr_look& lk) {
  double c = contrast_ratio(xterm_colour(lk.fg), xterm_colour(lk.bg));
  // Only 0-7 have a bright partner, 8 higher; the paper stays the same.
  if (lk.bold && lk.fg < 8)
    c = std::fmin(c, contrast_ratio(xterm_colour(lk.fg + 8), xterm_colour(lk.bg)));
  return c;
}

// The order matters: the xterm test takes Breeze as entry 3.
const terminal_palette terminal_palettes[6] = {
    {"xterm",
     {{0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5, 0x7f7f7f,
       0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff}}},
    {"rxvt-unicode",
     {{0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000cd, 0xcd00cd, 0x00cdcd, 0xfaebd7, 0x404040,
       0xff0000, 0x00ff00, 0xffff00, 0x0000ff, 0xff00ff, 0x00ffff, 0xffffff}}},
    {"VTE Tango",
     {{0x000000, 0xcc0000, 0x4e9a06, 0xc4a000, 0x3465a4, 0x75507b, 0x06989a, 0xd3d7cf, 0x555753,
       0xef2929, 0x8ae234, 0xfce94f, 0x729fcf, 0xad7fa8, 0x34e2e2, 0xeeeeec}}},
    {"Konsole Breeze",
     {{0x232627, 0xed1515, 0x11d116, 0xf67400, 0x1d99f3, 0x9b59b6, 0x1abc9c, 0xfcfcfc, 0x7f8c8d,
       0xc0392b, 0x1cdc9a, 0xfdbc4b, 0x3daee9, 0x8e44ad, 0x16a085, 0xffffff}}},
    {"PuTTY",
     {{0x000000, 0xbb0000, 0x00bb00, 0xbbbb00, 0x0000bb, 0xbb00bb, 0x00bbbb, 0xbbbbbb, 0x555555,
       0xff5555, 0x55ff55, 0xffff55, 0x5555ff, 0xff55ff, 0x55ffff, 0xffffff}}},
    {"Windows Terminal Campbell",
     {{0x0c0c0c, 0xc50f1f, 0x13a10e, 0xc19c00, 0x0037da, 0x881798, 0x3a96dd, 0xcccccc, 0x767676,
       0xe74856, 0x16c60c, 0xf9f1a5, 0x3b78ff, 0xb4009e, 0x61d6d6, 0xf2f2f2}}},
};

uint32_t palette_colour(const terminal_palette& p, int index) {
  return index < 16 ? p.sixteen.ansi[index] : xterm_colour(index);
}

// Unlike look_reads, this pays no heed to bold.
double look_reads_in(const attr_look& lk, const terminal_palette& p) {
  return contrast_ratio(palette_colour(p, lk.fg), palette_colour(p, lk.bg));
}
