// Escape codes from terminfo, and the cursor moves and attribute changes
// built from them.  Attribute changes are merged into one SGR sequence where
// the terminal's codes are plain SGR ones: ESC [ 96 ; 44 m in place of two.

#include "platform/terminal/term_codes.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/terminal/terminfo.h"
#include "platform/text/decimal.h"

// The length of the padding that starts at s ($<, digits with one
// decimal, * and / in either order, >); 0 when s starts no padding.
static size_t padding_at(const char* s) {
  if (s[0] != '$' || s[1] != '<') return 0;
  size_t i = 2;
  while (s[i] >= '0' && s[i] <= '9') i++;
  bool digits = i > 2;
  if (s[i] == '.') {
    i++;
    while (s[i] >= '0' && s[i] <= '9') i++;
  }
  while (s[i] == '*' || s[i] == '/') i++;
  return digits && s[i] == '>' ? i + 1 : 0;
}

size_t term_string(const char* s, char* out, size_t size) {
  if (size > 0) out[0] = '\0';
  if (!s || size == 0) return 0;
  size_t n = 0;
  while (*s) {
    if (size_t pad = padding_at(s)) {
      s += pad;
      continue;
    }
    if (n + 1 >= size) {
      out[0] = '\0';
      return 0;
    }
    out[n++] = *s++;
  }
  out[n] = '\0';
  return n;
}

static void take_code(const char* s, term_code* c) {
  c->len = (uint8_t)term_string(s, c->s, sizeof c->s);
}

static const char* cap(const terminfo_entry* e, string_cap c) { return terminfo_get_string(e, c); }

// A string with one or two numbers put in, as it comes out of the parameter
// language (padding not yet taken out), into out (TERM_CODE_OUT bytes);
// nullptr when it does not fit.  The static variables are the entry's.
static const char* with_numbers(const terminfo_entry* e, const char* s, long a, long b, char* out) {
  long params[2] = {a, b};
  return terminfo_format(s, params, 2, out, TERM_CODE_OUT, e ? e->static_vars : nullptr) ? out
                                                                                         : nullptr;
}

// The capability is the given form, padding aside.
static bool same_form(const char* a, const char* b) {
  char s[TERM_CODE_MAX];
  return a && term_string(a, s, sizeof s) > 0 && strcmp(s, b) == 0;
}

bool term_type_known(terminfo_entry* e, const char* term) {
  // The entry is kept: every capability of the run is read from it.
  if (!e->loaded) terminfo_load(e, term);
  return e->loaded;
}

bool term_places_cursor(terminfo_entry* e, const char* term) {
  if (!term_type_known(e, term)) return false;
  // The move as it is sent, however long the entry spells it.
  char cup[TERM_CODE_OUT];
  return terminfo_code_with(e, string_cap::cup, 0, 0, cup, sizeof cup) > 0;
}

size_t terminfo_code(const terminfo_entry* e, string_cap c, char* out, size_t size) {
  return term_string(terminfo_get_string(e, c), out, size);
}

size_t terminfo_code_with(const terminfo_entry* e, string_cap c, int a, int b, char* out,
                          size_t size) {
  const char* s = terminfo_get_string(e, c);
  char worked_out[TERM_CODE_OUT];
  return term_string(s ? with_numbers(e, s, a, b, worked_out) : nullptr, out, size);
}

void terminfo_line_set(const terminfo_entry* e, char line_set[128]) {
  memset(line_set, 0, 128);
  const char* acsc = cap(e, string_cap::acsc);
  for (size_t i = 0; acsc && acsc[i] && acsc[i + 1]; i += 2) {
    unsigned char letter = (unsigned char)acsc[i], sent = (unsigned char)acsc[i + 1];
    if (letter < 128 && sent >= 0x20 && sent < 0x7F) line_set[letter] = (char)sent;
  }
}

// The string may set or read a static variable (%P or %g of A to Z; any %P
// or %g is taken for one).
static bool static_variables(const char* s) { return s && (strstr(s, "%P") || strstr(s, "%g")); }

// Every palette a term_codes takes gets a number of its own, so that what
// was worked out from one is never taken for another's.
static unsigned next_palette_version() {
  static unsigned made;
  return ++made;
}

void term_codes_from_terminfo(term_codes* tc, const terminfo_entry* e, colour_scheme scheme) {
  memset(tc, 0, sizeof *tc);
  tc->palette_version = next_palette_version();
  tc->entry = e;
  int colours = terminfo_get_number(e, number_cap::colors);
  const char* no_colour = getenv("NO_COLOR");
  bool colour = cap(e, string_cap::setaf) && cap(e, string_cap::setab) && colours >= 8 &&
                !(no_colour && *no_colour);
  // An entry of more than 256 colours (xterm-direct) takes a colour past the
  // first ones as red, green and blue, not as an index of the cube.
  tc->colours = !colour          ? TERM_MONO
                : colours == 256 ? TERM_COLOURS_256
                : colours >= 16  ? TERM_COLOURS_16
                                 : TERM_COLOURS_8;
  tc->scheme = scheme;
  tc->auto_margin = terminfo_get_flag(e, flag_cap::am);
  tc->wrap_glitch = terminfo_get_flag(e, flag_cap::xenl);
  tc->back_colour_erase = terminfo_get_flag(e, flag_cap::bce);
  tc->cup = cap(e, string_cap::cup);
  tc->cuf = cap(e, string_cap::cuf);
  tc->hpa = cap(e, string_cap::hpa);
  take_code(cap(e, string_cap::cuf1), &tc->cuf1);
  take_code(cap(e, string_cap::clear), &tc->clear);
  take_code(cap(e, string_cap::sgr0), &tc->sgr0);
  take_code(cap(e, string_cap::bold), &tc->bold);
  take_code(cap(e, string_cap::rev), &tc->rev);
  take_code(cap(e, string_cap::smul), &tc->smul);
  take_code(cap(e, string_cap::smacs), &tc->smacs);
  take_code(cap(e, string_cap::rmacs), &tc->rmacs);
  take_code(cap(e, string_cap::enacs), &tc->enacs);
  if (tc->smacs.len && tc->rmacs.len) terminfo_line_set(e, tc->line_set);
  int n = tc->colours == TERM_MONO ? 0 : tc->colours == TERM_COLOURS_8 ? 8 : 16;
  if (!static_variables(cap(e, string_cap::setaf)) &&
      !static_variables(cap(e, string_cap::setab))) {
    uint32_t sixteen = n == 16 ? 0xFFFFu : n == 8 ? 0xFFu : 0u;
    tc->colours_due = sixteen | sixteen << 16;
  } else {
    for (int i = 0; i < n; i++) {
      char out[TERM_CODE_OUT];
      take_code(with_numbers(e, cap(e, string_cap::setaf), i, 0, out), &tc->setaf[i]);
      take_code(with_numbers(e, cap(e, string_cap::setab), i, 0, out), &tc->setab[i]);
    }
  }
  if (tc->colours == TERM_COLOURS_256) {
    tc->setaf_256 = cap(e, string_cap::setaf);
    tc->setab_256 = cap(e, string_cap::setab);
  }
  // The moves are sent for every run of changed cells: where they are the
  // ANSI forms, they are built here without asking terminfo each time.
  tc->ansi_moves = same_form(tc->cup, "\033[%i%p1%d;%p2%dH") &&
                   (!tc->cuf || same_form(tc->cuf, "\033[%p1%dC")) &&
                   (!tc->hpa || same_form(tc->hpa, "\033[%i%p1%dG"));
  colour_looks_for(&tc->looks, tc->colours, tc->scheme, nullptr);
}

bool term_codes_palette(term_codes* tc, const colour_palette* answered) {
  colour_looks old = tc->looks;
  colour_looks_for(&tc->looks, tc->colours, tc->scheme, answered);
  tc->palette_version = next_palette_version();
  bool same_looks = true;
  for (int a = 0; a < 256 && same_looks; a++) {
    if (!old.look_known[a]) continue;
    attr_look x = colour_looks_look(&tc->looks, (uint8_t)a), y = old.look[a];
    same_looks = x.fg == y.fg && x.bg == y.bg && x.bold == y.bold && x.reverse == y.reverse &&
                 x.underline == y.underline;
  }
  return !same_looks;
}

void term_codes_ansi(term_codes* tc, term_colours colours, colour_scheme scheme) {
  memset(tc, 0, sizeof *tc);
  tc->palette_version = next_palette_version();
  tc->colours = colours;
  tc->scheme = scheme;
  colour_looks_for(&tc->looks, colours, scheme, nullptr);
  tc->auto_margin = tc->wrap_glitch = tc->back_colour_erase = true;
  tc->ansi_moves = true;
  tc->cup = "\033[%i%p1%d;%p2%dH";
  tc->cuf = "\033[%p1%dC";
  tc->hpa = "\033[%i%p1%dG";
  take_code("\033[C", &tc->cuf1);
  take_code("\033[H\033[2J", &tc->clear);
  take_code("\033(B\033[m", &tc->sgr0);
  take_code("\033[1m", &tc->bold);
  take_code("\033[7m", &tc->rev);
  take_code("\033[4m", &tc->smul);
  int n = colours == TERM_MONO ? 0 : colours == TERM_COLOURS_8 ? 8 : 16;
  for (int i = 0; i < n; i++) {
    char s[16];
    snprintf(s, sizeof s, "\033[%dm", i < 8 ? 30 + i : 90 + i - 8);
    take_code(s, &tc->setaf[i]);
    snprintf(s, sizeof s, "\033[%dm", i < 8 ? 40 + i : 100 + i - 8);
    take_code(s, &tc->setab[i]);
  }
  if (colours == TERM_COLOURS_256) {  // xterm-256color's
    tc->setaf_256 = "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    tc->setab_256 = "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  }
}

static int copy_code(const char* s, size_t len, char* out) {
  memcpy(out, s, len);
  return (int)len;
}

static int put_parm(const term_codes& tc, const char* str, int a, int b, int nargs, char* out) {
  if (!str) return 0;
  char worked_out[TERM_CODE_OUT];
  const char* s = with_numbers(tc.entry, str, a, nargs == 2 ? b : 0, worked_out);
  return (int)term_string(s, out, TERM_CODE_OUT);
}

// The ANSI moves are sent for nearly every run of changed cells: their
// numbers are written here, as printf's %d would, without printf.
static int put_csi(char* out) {
  out[0] = '\033';
  out[1] = '[';
  return 2;
}

static int ansi_move(int v, char final, char* out) {
  int n = put_csi(out);
  n += write_decimal(v, out + n);
  out[n++] = final;
  return n;
}

int code_cup(const term_codes& tc, int row, int col, char* out) {
  if (tc.ansi_moves) {
    int n = put_csi(out);
    n += write_decimal(row + 1, out + n);
    out[n++] = ';';
    n += write_decimal(col + 1, out + n);
    out[n++] = 'H';
    return n;
  }
  return put_parm(tc, tc.cup, row, col, 2, out);
}

int code_right(const term_codes& tc, int n, char* out) {
  if (n == 1 && tc.cuf1.len) return copy_code(tc.cuf1.s, tc.cuf1.len, out);
  if (!tc.cuf) return 0;
  if (tc.ansi_moves) return ansi_move(n, 'C', out);
  return put_parm(tc, tc.cuf, n, 0, 1, out);
}

int code_column(const term_codes& tc, int col, char* out) {
  if (!tc.hpa) return 0;
  if (tc.ansi_moves) return ansi_move(col + 1, 'G', out);
  return put_parm(tc, tc.hpa, col, 0, 1, out);
}

// A plain SGR code, ESC [ digits and semicolons m: its parameters.
static bool sgr_params(const term_code& c, const char** p, int* n) {
  if (c.len < 4 || c.s[0] != '\033' || c.s[1] != '[' || c.s[c.len - 1] != 'm') return false;
  for (int i = 2; i < c.len - 1; i++)
    if (!((c.s[i] >= '0' && c.s[i] <= '9') || c.s[i] == ';')) return false;
  *p = c.s + 2;
  *n = c.len - 3;
  return true;
}

// The pieces in order, as one SGR sequence where they all are plain ones.
static int join_sgr(const term_code* const* pieces, int count, char* out) {
  int len = 0;
  bool plain = count > 1;
  for (int i = 0; i < count && plain; i++) {
    const char* p = nullptr;
    int n = 0;
    plain = sgr_params(*pieces[i], &p, &n);
  }
  if (!plain) {
    for (int i = 0; i < count; i++) len += copy_code(pieces[i]->s, pieces[i]->len, out + len);
    return len;
  }
  len += copy_code("\033[", 2, out);
  for (int i = 0; i < count; i++) {
    const char* p = nullptr;
    int n = 0;
    sgr_params(*pieces[i], &p, &n);
    if (i) out[len++] = ';';
    len += copy_code(p, (size_t)n, out + len);
  }
  out[len++] = 'm';
  return len;
}

// The code for the fore- or background colour `c`: one of the sixteen (made
// now if it is still due), or one of the 256 built into `built` from the
// terminfo string.
static const term_code* colour_code(const term_codes& tc, bool back, int c, term_code* built) {
  if (c < 16) {
    term_code* sixteen = back ? tc.setab : tc.setaf;
    uint32_t due = 1u << (c + (back ? 16 : 0));
    if (tc.colours_due & due) {
      char out[TERM_CODE_OUT];
      const char* s = cap(tc.entry, back ? string_cap::setab : string_cap::setaf);
      take_code(with_numbers(tc.entry, s, c, 0, out), &sixteen[c]);
      tc.colours_due &= ~due;
    }
    return &sixteen[c];
  }
  const char* any = back ? tc.setab_256 : tc.setaf_256;
  char out[TERM_CODE_OUT];
  take_code(any ? with_numbers(tc.entry, any, c, 0, out) : nullptr, built);
  return built;
}

int code_attr(const term_codes& tc, int from, uint8_t to, char* out) {
  attr_look t = colour_looks_look(&tc.looks, to);
  bool known = from >= 0;
  attr_look f =
      known ? colour_looks_look(&tc.looks, (uint8_t)from) : attr_look{-1, -1, false, false, false};
  bool reset =
      !known || (f.bold && !t.bold) || (f.reverse && !t.reverse) || (f.underline && !t.underline);
  const term_code* pieces[6];
  int count = 0;
  int len = 0;
  if (reset) {
    f = attr_look{-1, -1, false, false, false};
    bool any = t.fg >= 0 || t.bold || t.reverse || t.underline;
    if (!any) return copy_code(tc.sgr0.s, tc.sgr0.len, out);
    // An sgr0 that ends in a plain reset (xterm: ESC ( B ESC [ m) joins the
    // rest as its parameter 0.
    static const term_code zero = {"\033[0m", 4};
    const term_code& r = tc.sgr0;
    if (r.len >= 3 && memcmp(r.s + r.len - 3, "\033[m", 3) == 0) {
      len += copy_code(r.s, r.len - 3u, out);
      pieces[count++] = &zero;
    } else if (r.len >= 4 && memcmp(r.s + r.len - 4, "\033[0m", 4) == 0) {
      len += copy_code(r.s, r.len - 4u, out);
      pieces[count++] = &zero;
    } else {
      len += copy_code(r.s, r.len, out);
    }
  }
  term_code fg_code, bg_code;
  if (t.fg >= 0 && t.fg != f.fg) pieces[count++] = colour_code(tc, false, t.fg, &fg_code);
  if (t.bg >= 0 && t.bg != f.bg) pieces[count++] = colour_code(tc, true, t.bg, &bg_code);
  if (t.bold && !f.bold && tc.bold.len) pieces[count++] = &tc.bold;
  if (t.reverse && !f.reverse && tc.rev.len) pieces[count++] = &tc.rev;
  if (t.underline && !f.underline && tc.smul.len) pieces[count++] = &tc.smul;
  return len + join_sgr(pieces, count, out + len);
}

unsigned attr_paper(const term_codes& tc, uint8_t attr) {
  attr_look a = colour_looks_paper(&tc.looks, attr);
  // Reversed, the foreground is the paper; bold may brighten it.
  unsigned line = a.underline ? 0x400u : 0;
  if (a.reverse) return line | 0x100u | (unsigned)(a.fg & 0xFF) | (a.bold ? 0x200u : 0);
  return line | (unsigned)(a.bg & 0xFF);
}

void term_write(const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = write(STDOUT_FILENO, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    s += w;
    n -= (size_t)w;
  }
}
