// PC attributes onto terminal colours.
//
// Eight colours cannot hold the PC's sixteen.  The bright foregrounds become
// bold (most terminals also brighten bold text); a bright background, which
// marks a cell out from its neighbours, becomes a lighter paper of another
// colour.  What then no longer reads, as the PC's light red on blue
// becomes red on blue, gets black or white text; this is measured in
// xterm's colours.
//
// With sixteen colours and more, how well a text reads is its contrast with
// the paper as WCAG defines it, in the terminal's own palette: the one it
// answered with, or where it gave none each of the palettes terminals come
// with, the worst counting.  The readable colours give every text 3:1 at
// least and every cursor row 1.8:1 against its pane.  The sixteen differ
// from terminal to terminal (rxvt-unicode's blue and light blue are 1.3:1
// apart, Breeze's blue is a light one); the cube and the greys of the 256
// do not, so with 256 and no palette known the papers are taken from them.
// A text that misses takes the colour of its hue nearest the PC's that
// reads, greys staying grey, else black or white.  The PC's colours as they
// are give a text with eight colours 3:1, or at least as much as the PC did
// where it gave less, and with sixteen and more whatever the PC's give.
//
// The mapping is a pure function of its arguments; the measures of every
// colour whose value is known at build time are worked out by the compiler.

#include "platform/terminal/attr_colours.h"

#include <algorithm>
#include <cstring>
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
static constexpr uint32_t pc_rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
static constexpr uint32_t xterm_ansi_rgb[16] = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Colour `i` of xterm's 256: the sixteen, a cube of 6 x 6 x 6 and 24 greys.
static constexpr uint32_t xterm_rgb(int i) {
  constexpr uint32_t level[6] = {0, 95, 135, 175, 215, 255};
  if (i < 16) return xterm_ansi_rgb[i];
  if (i < 232) {
    i -= 16;
    return level[i / 36] << 16 | level[i / 6 % 6] << 8 | level[i % 6];
  }
  return (uint32_t)(8 + 10 * (i - 232)) * 0x010101u;
}

// The n-th root of x (x >= 0, n >= 2), by Newton's method: the few powers
// the colour measures need, worked out by the compiler where the colours
// are known, without the maths library at start where they are answered.
static constexpr double root(double x, int n) {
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

// One channel of sRGB made linear, as WCAG's relative luminance takes it.
static constexpr double linear(uint32_t rgb, int shift) {
  double c = (rgb >> shift & 0xFF) / 255.0;
  // c to the power 2.4 is its square times the fifth root of its square.
  double e = (c + 0.055) / 1.055, square = e * e;
  return c <= 0.03928 ? c / 12.92 : square * root(square, 5);
}

static constexpr double luminance(uint32_t rgb) {
  return 0.2126 * linear(rgb, 16) + 0.7152 * linear(rgb, 8) + 0.0722 * linear(rgb, 0);
}

// The WCAG contrast ratio of two luminances, and of two colours.
static constexpr double ratio(double la, double lb) {
  la += 0.05;
  lb += 0.05;
  return la > lb ? la / lb : lb / la;
}

static double contrast(uint32_t a, uint32_t b) { return ratio(luminance(a), luminance(b)); }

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
static constexpr double hue(uint32_t rgb) {
  int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  int hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b));
  if (hi == lo) return -1;
  double span = hi - lo;
  double h = hi == r ? (g - b) / span : hi == g ? 2 + (b - r) / span : 4 + (r - g) / span;
  return h < 0 ? 60 * h + 360 : 60 * h;
}

// Two colours of one family: hues that lie near each other, or two greys.
static bool same_hue(double ha, double hb) {
  if (ha < 0 || hb < 0) return ha < 0 && hb < 0;
  double d = ha > hb ? ha - hb : hb - ha;
  return (d > 180 ? 360 - d : d) <= 20;
}

// A colour in CIELAB (D65), where distances are as far apart as they look.
struct lab_colour {
  double l, a, b;
};

// A colour with what the mapping asks of it.
struct measured_colour {
  uint32_t rgb;
  double luminance;
  double hue;
  lab_colour lab;
};

static constexpr measured_colour measure(uint32_t c) {
  double r = linear(c, 16), g = linear(c, 8), b = linear(c, 0);
  double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047,
                   0.2126 * r + 0.7152 * g + 0.0722 * b,
                   (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
  double f[3] = {0, 0, 0};
  for (int k = 0; k < 3; k++)
    f[k] = xyz[k] > 216.0 / 24389 ? root(xyz[k], 3) : (24389.0 / 27 * xyz[k] + 16) / 116;
  return {c, luminance(c), hue(c), {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])}};
}

// How far apart two colours look, squared: the nearest is the nearest
// either way.
static double look_apart(const lab_colour& p, const lab_colour& q) {
  double l = p.l - q.l, a = p.a - q.a, b = p.b - q.b;
  return l * l + a * a + b * b;
}

struct measured_sixteen {
  measured_colour c[16];
};

static constexpr measured_sixteen measure_sixteen(const uint32_t (&rgb)[16]) {
  measured_sixteen m{};
  for (int i = 0; i < 16; i++) m.c[i] = measure(rgb[i]);
  return m;
}

// The palettes terminals come with: xterm's, rxvt-unicode's, VTE's Tango,
// Konsole's Breeze, PuTTY's and Windows Terminal's Campbell.
enum { KNOWN_PALETTES = 6 };
static constexpr uint32_t known_rgb[KNOWN_PALETTES][16] = {
    {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5, 0x7F7F7F,
     0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF},
    {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000CD, 0xCD00CD, 0x00CDCD, 0xFAEBD7, 0x404040,
     0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF},
    {0x000000, 0xCC0000, 0x4E9A06, 0xC4A000, 0x3465A4, 0x75507B, 0x06989A, 0xD3D7CF, 0x555753,
     0xEF2929, 0x8AE234, 0xFCE94F, 0x729FCF, 0xAD7FA8, 0x34E2E2, 0xEEEEEC},
    {0x232627, 0xED1515, 0x11D116, 0xF67400, 0x1D99F3, 0x9B59B6, 0x1ABC9C, 0xFCFCFC, 0x7F8C8D,
     0xC0392B, 0x1CDC9A, 0xFDBC4B, 0x3DAEE9, 0x8E44AD, 0x16A085, 0xFFFFFF},
    {0x000000, 0xBB0000, 0x00BB00, 0xBBBB00, 0x0000BB, 0xBB00BB, 0x00BBBB, 0xBBBBBB, 0x555555,
     0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF},
    {0x0C0C0C, 0xC50F1F, 0x13A10E, 0xC19C00, 0x0037DA, 0x881798, 0x3A96DD, 0xCCCCCC, 0x767676,
     0xE74856, 0x16C60C, 0xF9F1A5, 0x3B78FF, 0xB4009E, 0x61D6D6, 0xF2F2F2},
};
static constexpr measured_sixteen known_measured[KNOWN_PALETTES] = {
    measure_sixteen(known_rgb[0]), measure_sixteen(known_rgb[1]), measure_sixteen(known_rgb[2]),
    measure_sixteen(known_rgb[3]), measure_sixteen(known_rgb[4]), measure_sixteen(known_rgb[5]),
};
static constexpr measured_sixteen pc_measured = measure_sixteen(pc_rgb);

// Colours 16-255, the cube and the greys, the same in every palette.
struct measured_cube {
  measured_colour c[240];
};
static constexpr measured_cube make_cube() {
  measured_cube m{};
  for (int i = 0; i < 240; i++) m.c[i] = measure(xterm_rgb(16 + i));
  return m;
}
static constexpr measured_cube cube = make_cube();

// The palettes a colour is measured in: the one answered, or all those known.
struct palettes {
  const measured_sixteen* p;
  int count;
};

static const measured_colour& colour_in(const palettes& s, int k, int c) {
  return c < 16 ? s.p[k].c[c] : cube.c[c - 16];
}

// How text in colour `text` reads on `paper` in the worst of the palettes.
static double worst_ratio(const palettes& s, int text, int paper) {
  double worst = 1e9;
  // The cube and the greys are the same in every palette.
  int count = text >= 16 && paper >= 16 ? 1 : s.count;
  for (int k = 0; k < count; k++)
    worst =
        std::min(worst, ratio(colour_in(s, k, text).luminance, colour_in(s, k, paper).luminance));
  return worst;
}

// How far colour `c` looks from the PC's colour `pc`, in the palette where
// it looks farthest.
static double farthest(const palettes& s, int c, int pc) {
  double d = 0;
  for (int k = 0; k < (c >= 16 ? 1 : s.count); k++)
    d = std::max(d, look_apart(colour_in(s, k, c).lab, pc_measured.c[pc].lab));
  return d;
}

static bool hue_of(const palettes& s, int c, int pc) {
  for (int k = 0; k < (c >= 16 ? 1 : s.count); k++)
    if (!same_hue(colour_in(s, k, c).hue, pc_measured.c[pc].hue)) return false;
  return true;
}

// The colours a search runs over: with 256, the cube and greys, and the
// sixteen too where the palette is known.
struct colour_range {
  int first, last;
};

static colour_range range_of(const palettes& s, bool many) {
  return many ? colour_range{s.count == 1 ? 0 : 16, 255} : colour_range{0, 15};
}

// The colour of the range nearest the PC's colour `pc` that `fits`; -1 when
// none does.
template <class Fits>
static int nearest(const palettes& s, colour_range r, int pc, Fits fits) {
  int best = -1;
  double best_d = 1e18;
  for (int c = r.first; c <= r.last; c++) {
    if (!fits(c)) continue;
    double d = farthest(s, c, pc);
    if (d < best_d) {
      best_d = d;
      best = c;
    }
  }
  return best;
}

// The colour of the cube or the greys nearest each of the PC's.
struct pc_in_cube {
  short c[16];
};
static constexpr pc_in_cube make_pc_in_cube() {
  pc_in_cube m{};
  for (int pc = 0; pc < 16; pc++) {
    double best = 1e18;
    for (int i = 0; i < 240; i++) {
      const lab_colour &p = cube.c[i].lab, &q = pc_measured.c[pc].lab;
      double d = (p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b);
      if (d < best) {
        best = d;
        m.c[pc] = (short)(16 + i);
      }
    }
  }
  return m;
}
static constexpr pc_in_cube cube_of_pc = make_pc_in_cube();

static int nearest_in_cube(int pc) { return cube_of_pc.c[pc]; }

static const double STANDS_OUT = 1.8;  // a cursor row's paper against its pane's, to 1

// The paper of PC background `bg`.  A bright one must stand out from the
// dark one (a cursor row from its pane).  With 256 colours the two come
// from the cube, the same in every terminal, where no palette is known or
// the palette's two do not stand out; with 16, where the bright one does
// not, it is the nearest that does.
static short paper_colour(const palettes& s, bool many, int bg) {
  int dark = bg & 7;
  bool from_cube = many && (s.count > 1 ||
                            worst_ratio(s, ansi_colour(dark + 8), ansi_colour(dark)) < STANDS_OUT);
  int dark_paper = from_cube ? nearest_in_cube(dark) : ansi_colour(dark);
  if (!(bg & 8)) return (short)dark_paper;
  int bright = from_cube ? nearest_in_cube(bg) : ansi_colour(bg);
  if (worst_ratio(s, bright, dark_paper) >= STANDS_OUT) return (short)bright;
  colour_range r = range_of(s, many);
  int c = nearest(s, r, bg, [&](int k) { return worst_ratio(s, k, dark_paper) >= STANDS_OUT; });
  if (c >= 0) return (short)c;
  // None stands out that far: the one that stands out most.
  double most = 0;
  for (int k = r.first; k <= r.last; k++)
    if (worst_ratio(s, k, dark_paper) > most) {
      most = worst_ratio(s, k, dark_paper);
      c = k;
    }
  return (short)c;
}

// The text of PC colour `fg` on `paper`: the PC's where it reads, else the
// nearest of its hue that reads, else black or white, whichever reads
// better.
static short text_colour(const palettes& s, bool many, int fg, int paper) {
  int own = ansi_colour(fg);
  if (worst_ratio(s, own, paper) >= READS_AT) return (short)own;
  colour_range r = range_of(s, many);
  int c = nearest(s, r, fg,
                  [&](int k) { return worst_ratio(s, k, paper) >= READS_AT && hue_of(s, k, fg); });
  if (c >= 0) return (short)c;
  int black = many ? 16 : BLACK, white = many ? 231 : WHITE + 8;
  return (short)(worst_ratio(s, white, paper) > worst_ratio(s, black, paper) ? white : black);
}

static palettes palettes_of(const colour_palette* answered, measured_sixteen* room) {
  if (!answered) return palettes{known_measured, KNOWN_PALETTES};
  for (int i = 0; i < 16; i++) room->c[i] = measure(answered->ansi[i] & 0xFFFFFF);
  return palettes{room, 1};
}

static short eight_paper(int bg) { return (bg & 8) ? bright_paper[bg & 7] : ansi_of_pc[bg & 7]; }

attr_look paper_of_attr(uint8_t attr, term_colours colours, colour_scheme scheme,
                        const colour_palette* answered) {
  if (colours == TERM_MONO) return look_of_attr(attr, colours, scheme);
  int bg = attr >> 4;
  if (colours == TERM_COLOURS_8) return attr_look{-1, eight_paper(bg), false, false, false};
  if (scheme == COLOURS_PC) return attr_look{-1, ansi_colour(bg), false, false, false};
  measured_sixteen room;
  palettes s = palettes_of(answered, &room);
  return attr_look{-1, paper_colour(s, colours == TERM_COLOURS_256, bg), false, false, false};
}

attr_look look_of_attr(uint8_t attr, term_colours colours, colour_scheme scheme,
                       const colour_palette* answered) {
  int fg = attr & 0x0F, bg = attr >> 4;
  if (colours == TERM_MONO) {
    // As a monochrome screen shows them: light paper (grey, or any bright
    // one) in reverse video, bright text bold, and red text, which asks for
    // attention, underlined.
    return attr_look{-1, -1, (fg & 8) != 0, (bg & 8) != 0 || (bg & 7) == 7, (fg & 7) == 4};
  }
  if (colours == TERM_COLOURS_8) return eight_colours(attr, scheme);
  if (scheme == COLOURS_PC) return attr_look{ansi_colour(fg), ansi_colour(bg), false, false, false};
  measured_sixteen room;
  palettes s = palettes_of(answered, &room);
  bool many = colours == TERM_COLOURS_256;
  short paper = paper_colour(s, many, bg);
  // Text meant to be hidden stays hidden.
  short text = fg == bg ? paper : text_colour(s, many, fg, paper);
  return attr_look{text, paper, false, false, false};
}

void map_colours(term_colours colours, colour_scheme scheme, const colour_palette* answered,
                 colour_map* out) {
  bool searched =
      (colours == TERM_COLOURS_16 || colours == TERM_COLOURS_256) && scheme == COLOURS_READABLE;
  if (!searched) {
    for (int a = 0; a < 256; a++) {
      out->look[a] = look_of_attr((uint8_t)a, colours, scheme, answered);
      out->paper[a] = paper_of_attr((uint8_t)a, colours, scheme, answered);
    }
    return;
  }
  // Each paper once, then each text on it.
  measured_sixteen room;
  palettes s = palettes_of(answered, &room);
  bool many = colours == TERM_COLOURS_256;
  short paper[16];
  for (int bg = 0; bg < 16; bg++) paper[bg] = paper_colour(s, many, bg);
  for (int a = 0; a < 256; a++) {
    int fg = a & 0x0F, bg = a >> 4;
    short text = fg == bg ? paper[bg] : text_colour(s, many, fg, paper[bg]);
    out->look[a] = attr_look{text, paper[bg], false, false, false};
    out->paper[a] = attr_look{-1, paper[bg], false, false, false};
  }
}

void colour_looks_for(colour_looks* l, term_colours colours, colour_scheme scheme,
                      const colour_palette* answered) {
  memset(l, 0, sizeof *l);
  l->colours = colours;
  l->scheme = scheme;
  l->answered_known = answered != nullptr;
  if (answered) l->answered = *answered;
}

static bool searched_looks(const colour_looks* l) {
  return (l->colours == TERM_COLOURS_16 || l->colours == TERM_COLOURS_256) &&
         l->scheme == COLOURS_READABLE;
}

static const colour_palette* answered_of(const colour_looks* l) {
  return l->answered_known ? &l->answered : nullptr;
}

// The paper of PC background `bg` as map_colours finds it, worked out once.
static short looks_paper(colour_looks* l, const palettes& s, int bg) {
  if (!l->paper_known[bg]) {
    l->paper[bg] = paper_colour(s, l->colours == TERM_COLOURS_256, bg);
    l->paper_known[bg] = true;
  }
  return l->paper[bg];
}

attr_look colour_looks_look(colour_looks* l, uint8_t attr) {
  if (l->look_known[attr]) return l->look[attr];
  attr_look a;
  if (!searched_looks(l)) {
    a = look_of_attr(attr, l->colours, l->scheme, answered_of(l));
  } else {
    measured_sixteen room;
    palettes s = palettes_of(answered_of(l), &room);
    int fg = attr & 0x0F, bg = attr >> 4;
    short paper = looks_paper(l, s, bg);
    short text = fg == bg ? paper : text_colour(s, l->colours == TERM_COLOURS_256, fg, paper);
    a = attr_look{text, paper, false, false, false};
  }
  l->look[attr] = a;
  l->look_known[attr] = true;
  return a;
}

attr_look colour_looks_paper(colour_looks* l, uint8_t attr) {
  if (!searched_looks(l)) return paper_of_attr(attr, l->colours, l->scheme, answered_of(l));
  int bg = attr >> 4;
  if (!l->paper_known[bg]) {
    measured_sixteen room;
    palettes s = palettes_of(answered_of(l), &room);
    looks_paper(l, s, bg);
  }
  return attr_look{-1, l->paper[bg], false, false, false};
}
