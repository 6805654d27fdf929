// PC attributes onto terminal colours.

#include "platform/terminal/attr_colours.h"

enum : short {
  BLACK = 0,
  RED = 1,
  GREEN = 2,
  YELLOW = 3,
  BLUE = 4,
  MAGENTA = 5,
  CYAN = 6,
  WHITE = 7
};

// PC colour order (black blue green cyan red magenta brown grey) onto ANSI's.
static const short ansi_of_pc[8] = {BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, YELLOW, WHITE};

attr_look look_of_attr(uint8_t attr, term_colours colours) {
  int fg = attr & 0x0F, bg = attr >> 4;
  attr_look lk{-1, -1, false, false, false};
  if (colours == TERM_COLOURS_16) {
    lk.fg = (short)(ansi_of_pc[fg & 7] + (fg & 8));
    lk.bg = (short)(ansi_of_pc[bg & 7] + (bg & 8));
    return lk;
  }
  lk.bold = (fg & 8) != 0;
  lk.reverse = (bg & 8) != 0;
  if (colours == TERM_MONO) return lk;
  short f = ansi_of_pc[fg & 7], b = ansi_of_pc[bg & 7];
  if (f == b && fg != bg) {
    if (fg & 8)
      f = b == WHITE ? BLACK : WHITE;
    else
      f = b == BLACK ? WHITE : BLACK;
  }
  lk.fg = f;
  lk.bg = b;
  return lk;
}
