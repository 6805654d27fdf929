// What a PC text attribute becomes on a terminal: ANSI colours and the bold
// and reverse modes, by how many colours the terminal has.  No terminal is
// needed, so the mapping can be tested and fuzzed on its own.
#pragma once

#include <cstdint>

enum term_colours { TERM_MONO, TERM_COLOURS_8, TERM_COLOURS_16, TERM_COLOURS_256 };

// Which colours stand for the PC's: the ones that read, every text at a
// contrast of 3:1 at least on its paper in xterm's standard colours, or the
// PC's own sixteen as near as the terminal has them, however they read.
enum colour_scheme { COLOURS_READABLE, COLOURS_PC };

struct attr_look {
  short fg;  // colour index (curses numbers them the same): 0-7 ANSI's, 8-15 bright,
  short bg;  // 16-255 xterm's colour cube and greys; -1: none
  bool bold;
  bool reverse;
  bool underline;
};

// Low nibble foreground, high nibble background, bit 7 a bright background.
// With 16 colours and more both nibbles map one to one.  With 8 the bright
// foreground is bold and a bright background a lighter paper, and a text
// that would not read on its paper is black or white.  Where the readable
// colours are asked for, a text that would still not read takes, with 256
// colours, the nearest colour of its own hue that reads, and with 16 (or
// where its hue has none) black or white.  Without colours (or with
// NO_COLOR) a light paper is reverse video, a bright foreground bold and
// red text underlined.
attr_look look_of_attr(uint8_t attr, term_colours colours, colour_scheme scheme);

// The paper alone, which the mapping of the text never changes, and the
// modes that make it (reverse video without colours): what a blank in
// `attr` shows, found without mapping its text.
attr_look paper_of_attr(uint8_t attr, term_colours colours, colour_scheme scheme);
