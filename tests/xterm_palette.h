// How the tests judge whether a text reads: xterm's colours as it comes, the
// PC's, and the contrast ratio WCAG defines between two colours.
#pragma once

#include <cstdint>

#include "platform/terminal/attr_colours.h"

// The PC's sixteen colours (VGA), 0xRRGGBB, in the PC's order.
extern const uint32_t pc_colour[16];

// The terminal's colour for PC colour 0-15 as the sixteen ANSI ones hold it.
extern const short ansi_of_pc_colour[16];

// Colour `index` (0-255) of xterm's default palette: the sixteen, the cube
// of 6 x 6 x 6 and the 24 greys.
uint32_t xterm_colour(int index);

// The WCAG contrast ratio of two colours: 1 to 21.
double contrast_ratio(uint32_t a, uint32_t b);

// How text in a look reads on xterm: bold text among the first eight
// colours may be drawn in the bright one or not, and the worse counts.
double look_reads(const attr_look& lk);

// The palettes terminals come with, as their sources and manuals give them:
// xterm's, rxvt-unicode's, VTE's Tango, Konsole's Breeze, PuTTY's and
// Windows Terminal's Campbell.  Colours 16-255 are xterm's in each.
struct terminal_palette {
  const char* name;
  colour_palette sixteen;
};
extern const terminal_palette terminal_palettes[6];

// Colour `index` (0-255) in a palette.
uint32_t palette_colour(const terminal_palette& p, int index);

// How the text of a look (colours 0-255, no modes) reads on its paper there.
double look_reads_in(const attr_look& lk, const terminal_palette& p);
