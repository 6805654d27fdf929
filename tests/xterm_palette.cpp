// xterm's default palette and WCAG 2's relative luminance, written from
// their definitions so that the tests do not share the program's figures.

#include "tests/xterm_palette.h"

#include <cmath>

const uint32_t pc_colour[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// PC numbers hold blue in bit 0 and red in bit 2, ANSI numbers the reverse; green and brightness
// stay put, so 12 gives 9.
const short ansi_of_pc_colour[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

uint32_t xterm_colour(int index) {
  static const uint32_t ansi[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                    0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                    0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  static const uint32_t steps[6] = {0, 95, 135, 175, 215, 255};
  if (index < 16) return ansi[index];
  if (index < 232) {
    int c = index - 16;
    // The index in base 6, red the highest digit: 208 leaves 192, digits 5, 2, 0, hence 0xFF8700.
    return steps[c / 36] << 16 | steps[c / 6 % 6] << 8 | steps[c % 6];
  }
  // Runs from 8 at 232 to 238 at 255, so the ramp holds neither black nor white.
  uint32_t grey = (uint32_t)(8 + 10 * (index - 232));
  return grey << 16 | grey << 8 | grey;
}

static double channel(uint32_t v) {
  double c = v / 255.0;
  // Undoes sRGB's gamma, which is linear near black: 10 is still divided, 11 takes the power.
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

static double luminance(uint32_t rgb) {
  return 0.2126 * channel(rgb >> 16 & 0xFF) + 0.7152 * channel(rgb >> 8 & 0xFF) +
         0.0722 * channel(rgb & 0xFF);
}

double contrast_ratio(uint32_t a, uint32_t b) {
  // The 0.05 keeps the divisor above zero; black and white give 1.05 / 0.05 = 21.
  double x = luminance(a) + 0.05, y = luminance(b) + 0.05;
  return x > y ? x / y : y / x;
}

double look_reads(const attr_look& lk) {
  double c = contrast_ratio(xterm_colour(lk.fg), xterm_colour(lk.bg));
  // Only colours 0-7 have a bright partner, 8 higher.
  if (lk.bold && lk.fg < 8)
    c = std::fmin(c, contrast_ratio(xterm_colour(lk.fg + 8), xterm_colour(lk.bg)));
  return c;
}
