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
