// What a PC text attribute becomes on a terminal: ANSI colours and the bold
// and reverse modes, by how many colours the terminal has.  No terminal is
// needed, so the mapping can be tested and fuzzed on its own.
#pragma once

#include <cstdint>

enum term_colours { TERM_MONO, TERM_COLOURS_8, TERM_COLOURS_16 };

struct attr_look {
  short fg;  // ANSI colour (curses numbers them the same), 8-15 bright; -1: none
  short bg;
  bool bold;
  bool reverse;
  bool underline;
};

// Low nibble foreground, high nibble background, bit 7 a bright background.
// With 16 colours both nibbles map one to one.  With 8 the bright
// foreground is bold and a bright background a lighter paper, and a text
// that would not read on its paper is black or white.  Without colours (or
// with NO_COLOR) a light paper is reverse video, a bright foreground bold
// and red text underlined.
attr_look look_of_attr(uint8_t attr, term_colours colours);
