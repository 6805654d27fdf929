// PC attributes onto terminal colours.
//
// Eight colours cannot hold the PC's sixteen.  The bright foregrounds become
// bold (most terminals also brighten bold text); a bright background, which
// marks a cell out from its neighbours, becomes a lighter paper of another
// colour.  What then no longer reads, as the PC's light red on blue
// becomes red on blue, gets black or white text: each text reads at a
// contrast of 3:1 at least in xterm's standard eight colours, or at least as
// well as on the PC where it was lower there.

#include "platform/terminal/attr_colours.h"

#include <initializer_list>

// The terminal's eight colours, in their order.
enum : short { BLACK, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE };

// PC colour order (black blue green cyan red magenta brown grey) onto ANSI's.
static const short ansi_of_pc[8] = {BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, YELLOW, WHITE};

// The paper for a bright background, by its PC colour less the bright bit:
// near it, and never the paper of the dark one.  Grey has no lighter
// neighbour among the eight.
static const short bright_paper[8] = {WHITE, CYAN, YELLOW, WHITE, MAGENTA, WHITE, WHITE, WHITE};

// The relative luminance, as WCAG defines it, of the PC's palette (VGA) and
// of xterm's standard colours, dark then bright; the colour beside each.
static const double pc_luminance[16] = {
    0.0000000000 /* 000000 */, 0.0290227957 /* 0000AA */, 0.2874945081 /* 00AA00 */,
    0.3165173038 /* 00AAAA */, 0.0854604760 /* AA0000 */, 0.1144832717 /* AA00AA */,
    0.1504304678 /* AA5500 */, 0.4019777798 /* AAAAAA */, 0.0908417112 /* 555555 */,
    0.1564829396 /* 5555FF */, 0.7410717193 /* 55FF55 */, 0.8067129478 /* 55FFFF */,
    0.2841287634 /* FF5555 */, 0.3497699918 /* FF55FF */, 0.9343587715 /* FFFF55 */,
    1.0000000000 /* FFFFFF */,
};
static const double xterm_luminance[16] = {
    0.0000000000 /* 000000 */, 0.1297913584 /* CD0000 */, 0.4366264322 /* 00CD00 */,
    0.5664177906 /* CDCD00 */, 0.0617304663 /* 0000EE */, 0.1738691386 /* CD00CD */,
    0.4807042125 /* 00CDCD */, 0.7835377915 /* E5E5E5 */, 0.2122307574 /* 7F7F7F */,
    0.2126000000 /* FF0000 */, 0.7152000000 /* 00FF00 */, 0.9278000000 /* FFFF00 */,
    0.1714960349 /* 5C5CFF */, 0.2848000000 /* FF00FF */, 0.7874000000 /* 00FFFF */,
    1.0000000000 /* FFFFFF */,
};

// The WCAG contrast ratio of two luminances.
static double contrast(double la, double lb) {
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

// How text in `fg` reads on `bg` on xterm: bold text may be drawn in the
// bright colour or not, and the worse counts.
static double reads(short fg, bool bold, short bg) {
  double c = contrast(xterm_luminance[fg], xterm_luminance[bg]);
  if (bold) {
    double bright = contrast(xterm_luminance[fg + 8], xterm_luminance[bg]);
    if (bright < c) c = bright;
  }
  return c;
}

static attr_look eight_colours(uint8_t attr) {
  int fg = attr & 0x0F, bg = attr >> 4;
  attr_look lk{ansi_of_pc[fg & 7], ansi_of_pc[bg & 7], (fg & 8) != 0, false, false};
  if (bg & 8) lk.bg = bright_paper[bg & 7];
  if (fg == bg) {
    // Text meant to be hidden stays hidden, on a lighter paper too: in the
    // paper's colour, and not bold, which many terminals draw brighter.
    lk.fg = lk.bg;
    lk.bold = false;
    return lk;
  }
  double need = contrast(pc_luminance[fg], pc_luminance[bg]);
  if (need > 3.0) need = 3.0;
  if (reads(lk.fg, lk.bold, lk.bg) >= need) return lk;
  // Black or white text, whichever reads better, bold kept where it still
  // reads.  Without bold one of the two always reaches 3:1.
  for (bool bold : {lk.bold, false}) {
    short text = reads(WHITE, bold, lk.bg) > reads(BLACK, bold, lk.bg) ? WHITE : BLACK;
    if (reads(text, bold, lk.bg) >= need || !bold) {
      lk.fg = text;
      lk.bold = bold;
      return lk;
    }
  }
  return lk;
}

attr_look look_of_attr(uint8_t attr, term_colours colours) {
  int fg = attr & 0x0F, bg = attr >> 4;
  if (colours == TERM_COLOURS_16) {
    return attr_look{(short)(ansi_of_pc[fg & 7] + (fg & 8)), (short)(ansi_of_pc[bg & 7] + (bg & 8)),
                     false, false, false};
  }
  if (colours == TERM_COLOURS_8) {
    // A screen uses few attributes: each is mapped when first drawn.
    static attr_look table[256];
    static bool mapped[256];
    if (!mapped[attr]) {
      table[attr] = eight_colours(attr);
      mapped[attr] = true;
    }
    return table[attr];
  }
  // As a monochrome screen shows them: light paper (grey, or any bright one)
  // in reverse video, bright text bold, and red text, which asks for
  // attention, underlined.
  attr_look lk{-1, -1, (fg & 8) != 0, (bg & 8) != 0 || (bg & 7) == 7, (fg & 7) == 4};
  return lk;
}
