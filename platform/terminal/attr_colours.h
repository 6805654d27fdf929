// What a PC text attribute becomes on a terminal: ANSI colours and the bold
// and reverse modes, by how many colours the terminal has.  No terminal is
// needed, so the mapping can be tested and fuzzed on its own.
#pragma once

#include <cstdint>

enum term_colours { TERM_MONO, TERM_COLOURS_8, TERM_COLOURS_16, TERM_COLOURS_256 };

// Which colours stand for the PC's: the ones that read, every text at a
// contrast of 3:1 at least on its paper and the cursor rows standing out
// from their pane, in the terminal's palette, or the PC's own sixteen as
// near as the terminal has them, however they read.
enum colour_scheme { COLOURS_READABLE, COLOURS_PC };

// The terminal's sixteen colours, 0xRRGGBB, as it answered when asked; the
// rest of the 256 are xterm's cube and greys, which terminals share.
struct colour_palette {
  uint32_t ansi[16];
};

struct attr_look {
  short fg;  // colour index (curses numbers them the same): 0-7 ANSI's, 8-15 bright,
  short bg;  // 16-255 xterm's colour cube and greys; -1: none
  bool bold;
  bool reverse;
  bool underline;
};

// Low nibble foreground, high nibble background, bit 7 a bright background.
// The PC's colours map both nibbles one to one with 16 colours and more.
// With 8 the bright foreground is bold and a bright background a lighter
// paper, and a text that would not read on its paper is black or white.
// The readable colours, with 16 and 256, are measured in `answered`, the
// palette the terminal gave, or where it gave none in each of the palettes
// terminals come with (xterm's, rxvt-unicode's, VTE's Tango, Konsole's
// Breeze, PuTTY's, Windows Terminal's Campbell), the worst counting.  With
// 256 colours the papers are the cube's nearest the PC's, the same in every
// terminal, unless the palette is known and its bright paper stands out from
// the dark one at 1.8:1 (a cursor row from its pane); with 16, a bright
// paper that does not becomes the colour nearest it that does.  A text
// that would not read at 3:1 takes the nearest colour of its hue that
// reads, else black or white, whichever reads better.  Without colours
// (or with NO_COLOR) a light paper is reverse video, a bright foreground
// bold and red text underlined.  A pure function of its arguments.
attr_look look_of_attr(uint8_t attr, term_colours colours, colour_scheme scheme,
                       const colour_palette* answered = nullptr);

// The paper alone, which the text on it never changes, and the modes that
// make it (reverse video without colours): what a blank in `attr` shows.
attr_look paper_of_attr(uint8_t attr, term_colours colours, colour_scheme scheme,
                        const colour_palette* answered = nullptr);

// Every attribute's look and paper, worked out once for the palette in force.
struct colour_map {
  attr_look look[256];
  attr_look paper[256];
};
void map_colours(term_colours colours, colour_scheme scheme, const colour_palette* answered,
                 colour_map* out);

// The same looks and papers, each worked out when it is first asked for: a
// screen shows a few attributes of the 256, and the start need not wait for
// the rest.  colour_looks_for sets the palette in force and forgets what was
// worked out for another.
struct colour_looks {
  term_colours colours;
  colour_scheme scheme;
  bool answered_known;
  colour_palette answered;
  bool look_known[256];
  attr_look look[256];
  bool paper_known[16];
  short paper[16];
};
void colour_looks_for(colour_looks* l, term_colours colours, colour_scheme scheme,
                      const colour_palette* answered);
attr_look colour_looks_look(colour_looks* l, uint8_t attr);   // look_of_attr's
attr_look colour_looks_paper(colour_looks* l, uint8_t attr);  // paper_of_attr's
