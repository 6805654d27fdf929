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

#include <cmath>
#include <initializer_list>

// The terminal's eight colours, in their order.
enum : short { BLACK, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE };

// PC colour order (black blue green cyan red magenta brown grey) onto ANSI's.
static const short ansi_of_pc[8] = {BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, YELLOW, WHITE};

// The paper for a bright background, by its PC colour less the bright bit:
// near it, and never the paper of the dark one.  Grey has no lighter
// neighbour among the eight.
static const short bright_paper[8] = {WHITE, CYAN, YELLOW, WHITE, MAGENTA, WHITE, WHITE, WHITE};

// The PC's palette (VGA) and xterm's standard colours, dark then bright, as
// 0xRRGGBB.
static const unsigned pc_rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
static const unsigned xterm_rgb[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                       0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                       0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Relative luminance and contrast ratio as WCAG defines them.
static double luminance(unsigned rgb) {
  double sum = 0;
  const double weight[3] = {0.2126, 0.7152, 0.0722};
  for (int i = 0; i < 3; i++) {
    double c = ((rgb >> (16 - 8 * i)) & 0xFF) / 255.0;
    c = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    sum += weight[i] * c;
  }
  return sum;
}

static double contrast(unsigned a, unsigned b) {
  double la = luminance(a), lb = luminance(b);
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

// How text in `fg` reads on `bg` on xterm: bold text may be drawn in the
// bright colour or not, and the worse counts.
static double reads(short fg, bool bold, short bg) {
  double c = contrast(xterm_rgb[fg], xterm_rgb[bg]);
  if (bold) c = std::fmin(c, contrast(xterm_rgb[fg + 8], xterm_rgb[bg]));
  return c;
}

static attr_look eight_colours(uint8_t attr) {
  int fg = attr & 0x0F, bg = attr >> 4;
  attr_look lk{ansi_of_pc[fg & 7], ansi_of_pc[bg & 7], (fg & 8) != 0, false, false};
  if (bg & 8) lk.bg = bright_paper[bg & 7];
  if (fg == bg) return lk;  // text meant to be hidden stays hidden
  double need = std::fmin(3.0, contrast(pc_rgb[fg], pc_rgb[bg]));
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
    static attr_look table[256];
    static bool filled;
    if (!filled) {
      for (int a = 0; a < 256; a++) table[a] = eight_colours((uint8_t)a);
      filled = true;
    }
    return table[attr];
  }
  // As a monochrome screen shows them: light paper (grey, or any bright one)
  // in reverse video, bright text bold, and red text, which asks for
  // attention, underlined.
  attr_look lk{-1, -1, (fg & 8) != 0, (bg & 8) != 0 || (bg & 7) == 7, (fg & 7) == 4};
  return lk;
}
