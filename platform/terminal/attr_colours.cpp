// PC attributes onto terminal colours.
//
// Eight colours cannot hold the PC's sixteen.  The bright foregrounds become
// bold (most terminals also brighten bold text); a bright background, which
// marks a cell out from its neighbours, becomes a lighter paper of another
// colour.  What then no longer reads, as the PC's light red on blue
// becomes red on blue, gets black or white text.
//
// How well a text reads is its contrast with the paper as WCAG defines it,
// in xterm's standard colours.  The readable colours give every text 3:1 at
// least.  With sixteen colours and more the PC's own miss it in places
// (light red on blue, blue on light blue): such a text takes the colour of
// its hue nearest the PC's that reads, which with 256 is a lighter red on
// blue or a darker blue on light blue, greys staying grey; where the
// terminal has none of its hue that reads (no red on blue among the
// sixteen), black or white.  The PC's colours as they are give a text with
// eight colours 3:1, or at least as much as the PC did where it gave less,
// and with sixteen and more whatever the PC's colours give.

#include "platform/terminal/attr_colours.h"

#include <algorithm>
#include <initializer_list>

static const double READS_AT = 3.0;  // the contrast a readable text has at least, to 1

// The terminal's eight colours, in their order.
enum : short { BLACK, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE };

// PC colour order (black blue green cyan red magenta brown grey) onto ANSI's.
static const short ansi_of_pc[8] = {BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, YELLOW, WHITE};

// A PC colour (0-15) as the terminal's sixteen hold it.
static short ansi_colour(int pc) { return (short)(ansi_of_pc[pc & 7] + (pc & 8)); }

// The paper for a bright background, by its PC colour less the bright bit:
// near it, and never the paper of the dark one.  Grey has no lighter
// neighbour among the eight.
static const short bright_paper[8] = {WHITE, CYAN, YELLOW, WHITE, MAGENTA, WHITE, WHITE, WHITE};

// The PC's palette (VGA), and xterm's standard sixteen colours, dark then
// bright.
static const uint32_t pc_rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
static const uint32_t xterm_ansi_rgb[16] = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Colour `i` of xterm's 256: the sixteen, a cube of 6 x 6 x 6 and 24 greys.
static uint32_t xterm_rgb(int i) {
  static const uint32_t level[6] = {0, 95, 135, 175, 215, 255};
  if (i < 16) return xterm_ansi_rgb[i];
  if (i < 232) {
    i -= 16;
    return level[i / 36] << 16 | level[i / 6 % 6] << 8 | level[i % 6];
  }
  return (uint32_t)(8 + 10 * (i - 232)) * 0x010101u;
}

// The n-th root of x (x >= 0, n >= 2), by Newton's method: the few powers
// the colour measures need, without loading the maths library at every
// start for them.
static double root(double x, int n) {
  if (x <= 0) return 0;
  double y = x > 1 ? x : 1;  // from above, where the steps shrink steadily
  for (int i = 0; i < 200; i++) {
    double p = 1;
    for (int k = 1; k < n; k++) p *= y;
    double next = ((n - 1) * y + x / p) / n;
    if (next >= y) break;  // no longer shrinking: as near as doubles get
    y = next;
  }
  return y;
}

// One channel of sRGB made linear, as WCAG's relative luminance takes it;
// each value worked out once (the palettes share few).
static double linear(uint32_t rgb, int shift) {
  static double known[256];
  static bool have[256];
  unsigned v = rgb >> shift & 0xFF;
  if (!have[v]) {
    double c = v / 255.0;
    // c to the power 2.4 is its square times the fifth root of its square.
    double e = (c + 0.055) / 1.055, square = e * e;
    known[v] = c <= 0.03928 ? c / 12.92 : square * root(square, 5);
    have[v] = true;
  }
  return known[v];
}

static double luminance(uint32_t rgb) {
  return 0.2126 * linear(rgb, 16) + 0.7152 * linear(rgb, 8) + 0.0722 * linear(rgb, 0);
}

// The WCAG contrast ratio of two colours.
static double contrast(uint32_t a, uint32_t b) {
  double la = luminance(a) + 0.05, lb = luminance(b) + 0.05;
  return la > lb ? la / lb : lb / la;
}

// How text in xterm's colour `fg` reads on `bg`: bold text may be drawn in
// the bright colour or not, and the worse counts.
static double reads(short fg, bool bold, short bg) {
  double c = contrast(xterm_rgb(fg), xterm_rgb(bg));
  if (bold) {
    double bright = contrast(xterm_rgb(fg + 8), xterm_rgb(bg));
    if (bright < c) c = bright;
  }
  return c;
}

static attr_look eight_colours(uint8_t attr, colour_scheme scheme) {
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
  double need = READS_AT;
  if (scheme == COLOURS_PC) need = std::min(need, contrast(pc_rgb[fg], pc_rgb[bg]));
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

// The hue of a colour in degrees, from 0 to 360; -1 for a grey.
static double hue(uint32_t rgb) {
  int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  int hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b));
  if (hi == lo) return -1;
  double span = hi - lo;
  double h = hi == r ? (g - b) / span : hi == g ? 2 + (b - r) / span : 4 + (r - g) / span;
  return h < 0 ? 60 * h + 360 : 60 * h;
}

// Two colours of one family: hues that lie near each other, or two greys.
static bool same_hue(uint32_t a, uint32_t b) {
  double ha = hue(a), hb = hue(b);
  if (ha < 0 || hb < 0) return ha < 0 && hb < 0;
  double d = ha > hb ? ha - hb : hb - ha;
  return (d > 180 ? 360 - d : d) <= 20;
}

// A colour in CIELAB (D65), where distances are as far apart as they look.
struct lab_colour {
  double l, a, b;
};

static lab_colour lab_of(uint32_t c) {
  double r = linear(c, 16), g = linear(c, 8), b = linear(c, 0);
  double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047,
                   0.2126 * r + 0.7152 * g + 0.0722 * b,
                   (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
  double f[3];
  for (int k = 0; k < 3; k++)
    f[k] = xyz[k] > 216.0 / 24389 ? root(xyz[k], 3) : (24389.0 / 27 * xyz[k] + 16) / 116;
  return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

// How far apart two colours look, squared: the nearest is the nearest
// either way.
static double look_apart(const lab_colour& p, const lab_colour& q) {
  double l = p.l - q.l, a = p.a - q.a, b = p.b - q.b;
  return l * l + a * a + b * b;
}

// xterm's 256 colours, measured once: the search below runs over them for
// every attribute that needs it.  Where a colour lies in CIELAB is needed
// only for those that read, and is worked out when first asked.
struct measured_colour {
  uint32_t rgb;
  double luminance;
  lab_colour lab;
  bool lab_known;
};

static measured_colour& measured(int i) {
  static measured_colour table[256];
  static bool done;
  if (!done) {
    for (int k = 0; k < 256; k++) {
      uint32_t c = xterm_rgb(k);
      table[k] = {c, luminance(c), {0, 0, 0}, false};
    }
    done = true;
  }
  return table[i];
}

static const lab_colour& lab_of_measured(measured_colour& c) {
  if (!c.lab_known) {
    c.lab = lab_of(c.rgb);
    c.lab_known = true;
  }
  return c.lab;
}

// Sixteen colours or 256, readable: the PC's colours where the text reads on
// its paper.  Where not, the colour among xterm's `first`..`last` nearest
// the PC's, of its hue, that reads; where its hue has none, the black or
// white of the range that reads better.  The paper is never changed: it
// is what marks the cursor rows and the windows.
static attr_look many_colours(uint8_t attr, int first, int last, short black, short white) {
  int fg = attr & 0x0F, bg = attr >> 4;
  attr_look lk{ansi_colour(fg), ansi_colour(bg), false, false, false};
  if (fg == bg || reads(lk.fg, false, lk.bg) >= READS_AT) return lk;
  double paper = measured(lk.bg).luminance + 0.05;
  lab_colour wanted = lab_of(pc_rgb[fg]);
  double nearest = 1e9;
  short text = -1;
  for (int i = first; i <= last; i++) {
    measured_colour& c = measured(i);
    double lc = c.luminance + 0.05;
    if ((lc > paper ? lc / paper : paper / lc) < READS_AT || !same_hue(c.rgb, pc_rgb[fg])) continue;
    double d = look_apart(lab_of_measured(c), wanted);
    if (d < nearest) {
      nearest = d;
      text = (short)i;
    }
  }
  if (text < 0) text = reads(white, false, lk.bg) > reads(black, false, lk.bg) ? white : black;
  lk.fg = text;
  return lk;
}

attr_look paper_of_attr(uint8_t attr, term_colours colours, colour_scheme scheme) {
  if (colours == TERM_MONO) return look_of_attr(attr, colours, scheme);
  int bg = attr >> 4;
  short paper = colours != TERM_COLOURS_8 ? ansi_colour(bg)
                : (bg & 8)                ? bright_paper[bg & 7]
                                          : ansi_of_pc[bg & 7];
  return attr_look{-1, paper, false, false, false};
}

attr_look look_of_attr(uint8_t attr, term_colours colours, colour_scheme scheme) {
  int fg = attr & 0x0F, bg = attr >> 4;
  if (colours == TERM_MONO) {
    // As a monochrome screen shows them: light paper (grey, or any bright
    // one) in reverse video, bright text bold, and red text, which asks for
    // attention, underlined.
    return attr_look{-1, -1, (fg & 8) != 0, (bg & 8) != 0 || (bg & 7) == 7, (fg & 7) == 4};
  }
  if (colours != TERM_COLOURS_8 && scheme == COLOURS_PC)
    return attr_look{ansi_colour(fg), ansi_colour(bg), false, false, false};
  // A screen uses few attributes: each is mapped when first drawn.
  static attr_look table[2][3][256];
  static bool mapped[2][3][256];
  int level = colours == TERM_COLOURS_8 ? 0 : colours == TERM_COLOURS_16 ? 1 : 2;
  attr_look& lk = table[scheme][level][attr];
  if (!mapped[scheme][level][attr]) {
    lk = level == 0   ? eight_colours(attr, scheme)
         : level == 1 ? many_colours(attr, 0, 15, BLACK, WHITE + 8)
                      : many_colours(attr, 16, 255, 16, 231);
    mapped[scheme][level][attr] = true;
  }
  return lk;
}
