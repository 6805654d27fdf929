// Terminal input to PC BIOS key words.
//
// Plain bytes are keys of the US table; UTF-8 text becomes CP932 bytes, one
// key word each.  After ESC come the VT/xterm cursor and function keys
// (CSI and SS3 forms, with or without modifiers, which are dropped), xterm's
// modifyOtherKeys reports (CSI 27;mod;code~) and the CSI-u reports
// (CSI code;mod u).  Ctrl+M only differs from Enter in those two reports;
// Alt+M (ESC m) stands in for it where the terminal cannot tell them apart.
// Mouse reports come in both of xterm's forms: SGR (CSI < b ; x ; y M, m for
// a release) and the old one of normal tracking (CSI M, then the button,
// column and row as bytes of 32 up), which GNU screen's entry speaks.

#include "platform/terminal/key_decode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/bios/key_names.h"
#include "platform/terminal/colour_answer.h"
#include "platform/text/cp932.h"

enum { GROUND, AFTER_ESC, CSI, SS3, LINUX_FKEY, UTF8, MOUSE_BYTES, OSC, OSC_ESC };

static const uint16_t KEY_WORD_SHIFT_TAB = 0x0F00;

enum { MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4, MOD_LOCKS = 64 | 128 };

static void push(key_decoder* d, uint16_t w) {
  if (!w || d->count == KEY_DECODE_QUEUE) return;
  d->queue[(d->head + d->count) % KEY_DECODE_QUEUE] = w;
  d->count++;
}

// The report's button code: the button in bits 0-1 (3: a release that does
// not say which), Shift 4, Alt 8, Ctrl 16, a motion 32, the wheel 64 (bit 0:
// down).  x and y count from 1.  A report with Shift is the terminal's own
// (its selection), motion and the further buttons are not asked for: none
// of them is an event.
static void push_mouse(key_decoder* d, long b, long x, long y, bool release) {
  if (b < 0 || b >= 128 || (b & (4 | 32)) || x < 1 || y < 1 || x > 255 || y > 255) return;
  mouse_event e{};
  e.col = (uint8_t)(x - 1);
  e.row = (uint8_t)(y - 1);
  int button = (int)(b & 3);
  if (b & 64) {
    if (release || button > 1) return;  // a wheel has no release; 66 and 67 go sideways
    e.action = button == 0 ? MOUSE_WHEEL_UP : MOUSE_WHEEL_DOWN;
    e.button = MOUSE_NO_BUTTON;
  } else if (release || button == 3) {
    e.action = MOUSE_RELEASE;
    e.button = (mouse_button)button;
  } else {
    e.action = MOUSE_PRESS;
    e.button = (mouse_button)button;
  }
  if (d->count == KEY_DECODE_QUEUE) return;
  d->mice[(d->mouse_head + d->mouse_count) % KEY_DECODE_QUEUE] = e;
  d->mouse_count++;
  push(d, KEY_WORD_MOUSE);
}

static uint16_t f_key(int n) { return (uint16_t)(KEY_WORD_F1 + ((n - 1) << 8)); }

// Alt with a key of the main block: the BIOS gives its scan code and no
// character.  Alt+M is the stand-in for Ctrl+M.
static uint16_t alt_word(uint8_t ch) {
  if (ch == 'm' || ch == 'M') return KEY_WORD_CTRL_M;
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) return key_word_of_ascii(ch) & 0xFF00;
  if (ch >= '1' && ch <= '9') return (uint16_t)((0x78 + ch - '1') << 8);
  if (ch == '0') return 0x8100;
  if (ch == '-') return 0x8200;
  if (ch == '=') return 0x8300;
  return 0;
}

// A typed Unicode character as CP932 bytes, one key word each with scan
// code 0; a character CP932 cannot hold is dropped.
static void push_char(key_decoder* d, uint32_t cp) {
  uint8_t b[2];
  int n = ucs_to_cp932(cp, b);
  if (n == 1) {
    if (b[0] < 0x80)
      push(d, key_word_of_ascii(b[0]));
    else if (!cp932_is_lead(b[0]))
      push(d, b[0]);
  } else if (n == 2 && d->count + 2 <= KEY_DECODE_QUEUE) {
    push(d, b[0]);
    push(d, b[1]);
  }
}

// A key reported by its Unicode code and modifier parameter (1 + bits).
static void push_code(key_decoder* d, long code, long mods) {
  int m = mods > 0 ? (int)((mods - 1) & ~MOD_LOCKS) : 0;
  switch (code) {
    case 27:
      return push(d, KEY_WORD_ESCAPE);
    case 13:
      return push(d, KEY_WORD_ENTER);
    case 9:
      return push(d, m & MOD_SHIFT ? KEY_WORD_SHIFT_TAB : (uint16_t)KEY_WORD_TAB);
    case 8:
    case 127:
      return push(d, KEY_WORD_BACKSPACE);
    default:
      break;
  }
  if (code >= 'A' && code <= 'Z') code += 'a' - 'A';
  bool letter = code >= 'a' && code <= 'z';
  if (letter && (m & MOD_CTRL)) return push(d, key_word_of_ctrl((char)code));
  if (m & MOD_CTRL) return;
  if (code >= 0x20 && code <= 0x7E) {
    if (m & MOD_ALT) return push(d, alt_word((uint8_t)code));
    if (letter && (m & MOD_SHIFT)) code -= 'a' - 'A';
    return push(d, key_word_of_ascii((uint8_t)code));
  }
  // The private-use block above E000h holds the protocol's own function keys.
  bool functional = code >= 0xE000 && code <= 0xF8FF;
  if (code >= 0xA0 && code <= 0x10FFFF && !functional && !(m & MOD_ALT))
    push_char(d, (uint32_t)code);
}

static void push_tilde(key_decoder* d, long p0, long p1, long p2) {
  switch (p0) {
    case 1:
    case 7:
      return push(d, KEY_WORD_HOME);
    case 2:
      return push(d, KEY_WORD_INS);
    case 3:
      return push(d, KEY_WORD_DEL);
    case 4:
    case 8:
      return push(d, KEY_WORD_END);
    case 5:
      return push(d, KEY_WORD_PGUP);
    case 6:
      return push(d, KEY_WORD_PGDN);
    case 27:
      return push_code(d, p2, p1);  // modifyOtherKeys
    default:
      break;
  }
  if (p0 >= 11 && p0 <= 15) return push(d, f_key((int)p0 - 10));
  if (p0 >= 17 && p0 <= 21) return push(d, f_key((int)p0 - 11));
  // F11 and F12 are not delivered by the standard BIOS read; 200/201 bracket
  // a paste; the rest mean nothing here.
}

// The cursor and editing keys that CSI and SS3 share; 0 for another final.
static uint16_t cursor_key(uint8_t final) {
  switch (final) {
    case 'A':
      return KEY_WORD_UP;
    case 'B':
      return KEY_WORD_DOWN;
    case 'C':
      return KEY_WORD_RIGHT;
    case 'D':
      return KEY_WORD_LEFT;
    case 'H':
      return KEY_WORD_HOME;
    case 'F':
      return KEY_WORD_END;
    case 'P':
      return f_key(1);
    case 'Q':
      return f_key(2);
    case 'R':
      return f_key(3);
    case 'S':
      return f_key(4);
    default:
      return 0;
  }
}

enum { MAX_PARAMS = 8 };

struct csi_params {
  uint8_t prefix;      // '<', '=', '>', '?' or 0
  bool bad;            // intermediates or a stray prefix byte: not a key
  long p[MAX_PARAMS];  // -1 where a parameter was left out
};

static csi_params parse_params(const uint8_t* s, int len) {
  csi_params c{};
  for (long& p : c.p) p = -1;
  int i = 0;
  if (len > 0 && s[0] >= 0x3C && s[0] <= 0x3F) c.prefix = s[i++];
  int idx = 0;
  bool sub = false;  // sub-parameters (alternate keys, event types) are not used
  for (; i < len; i++) {
    uint8_t b = s[i];
    if (b == ';') {
      idx++;
      sub = false;
    } else if (b == ':') {
      sub = true;
    } else if (b >= '0' && b <= '9') {
      if (sub || idx >= MAX_PARAMS) continue;
      long& p = c.p[idx];
      if (p < 0) p = 0;
      if (p < 10000000) p = p * 10 + (b - '0');
    } else {
      c.bad = true;
    }
  }
  return c;
}

static void finish_csi(key_decoder* d, uint8_t final) {
  csi_params c = parse_params(d->seq, d->seq_len);
  if (c.prefix == '?' && final == 'u' && !c.bad) {
    d->csi_u_reply = true;
    return;
  }
  if (c.prefix == '<' && (final == 'M' || final == 'm')) {
    if (!c.bad) push_mouse(d, c.p[0], c.p[1], c.p[2], final == 'm');
    return;
  }
  if (c.prefix == '?' && final == 'c' && !c.bad) {
    d->device_reply = true;
    return;
  }
  // Other replies (mode reports, the secondary device attributes) and
  // anything with a prefix or intermediates are swallowed.
  if (c.prefix || c.bad) return;
  switch (final) {
    case '~':
      return push_tilde(d, c.p[0], c.p[1], c.p[2]);
    case 'u':
      if (c.p[0] >= 0) push_code(d, c.p[0], c.p[1]);
      return;
    case 'Z':
      return push(d, KEY_WORD_SHIFT_TAB);
    case 'R':
      // Also a cursor position report, which has a row above 1.
      if (c.p[0] <= 1) return push(d, f_key(3));
      if (c.p[0] < KEY_DECODE_REPORT_ROWS) d->report_col[c.p[0]] = c.p[1] > 0 ? (int)c.p[1] : 1;
      return;
    default:
      return push(d, cursor_key(final));
  }
}

static void finish_ss3(key_decoder* d, uint8_t final) {
  if (uint16_t w = cursor_key(final)) return push(d, w);
  if (final == 'M') return push(d, KEY_WORD_ENTER);  // keypad Enter
  // The keypad in application mode: ESC O j .. ESC O y, and ESC O X for =.
  static const char keypad[] = "*+,-./0123456789";
  if (final >= 'j' && final <= 'y') return push(d, key_word_of_ascii((uint8_t)keypad[final - 'j']));
  if (final == 'X') return push(d, key_word_of_ascii('='));
}

static void ground_byte(key_decoder* d, uint8_t b) {
  switch (b) {
    case 0x1B:
      d->state = AFTER_ESC;
      return;
    case 0x0A:  // LF: keypad Enter on a terminal not yet in keypad mode
    case 0x0D:
      return push(d, KEY_WORD_ENTER);
    case 0x08:
    case 0x7F:
      return push(d, KEY_WORD_BACKSPACE);
    default:
      break;
  }
  if (b < 0x80) return push(d, key_word_of_ascii(b));
  d->state = UTF8;
  d->seq[0] = b;
  d->seq_len = 1;
  uint32_t cp;
  if (utf8_decode(d->seq, 1, &cp) < 0) d->state = GROUND;
}

static void utf8_byte(key_decoder* d, uint8_t b) {
  if ((b & 0xC0) != 0x80) {
    d->state = GROUND;  // the character was cut short: drop it
    return ground_byte(d, b);
  }
  d->seq[d->seq_len++] = b;
  uint32_t cp;
  int n = utf8_decode(d->seq, (size_t)d->seq_len, &cp);
  if (n == 0 && d->seq_len < 4) return;
  d->state = GROUND;
  if (n > 0) push_char(d, cp);
}

// Collects the parameter and intermediate bytes of a CSI or SS3 sequence up
// to its final byte.  A byte that cannot be part of one ends it unfinished.
static void sequence_byte(key_decoder* d, uint8_t b) {
  if (b >= 0x20 && b <= 0x3F) {
    if (d->seq_len < KEY_DECODE_SEQ_MAX)
      d->seq[d->seq_len++] = b;
    else
      d->seq_overflow = true;
    return;
  }
  int st = d->state;
  d->state = GROUND;
  if (b >= 0x40 && b <= 0x7E) {
    if (d->seq_overflow) return;
    if (st == CSI && b == '[' && d->seq_len == 0) {
      d->state = LINUX_FKEY;  // the Linux console's F1-F5: ESC [ [ A .. E
      return;
    }
    if (st == CSI && b == 'M' && d->seq_len == 0) {
      d->state = MOUSE_BYTES;  // the old form of a mouse report
      d->mouse_waits = 0;
      return;
    }
    return st == CSI ? finish_csi(d, b) : finish_ss3(d, b);
  }
  ground_byte(d, b);
}

static void start_sequence(key_decoder* d, int state) {
  d->state = state;
  d->seq_len = 0;
  d->seq_overflow = false;
  d->mouse_waits = 0;
}

// The three bytes after CSI M, whatever they are (a column past 95 is a
// byte of 80h up).
static void mouse_byte(key_decoder* d, uint8_t b) {
  d->seq[d->seq_len++] = b;
  if (d->seq_len < 3) return;
  d->state = GROUND;
  push_mouse(d, d->seq[0] - 32, d->seq[1] - 32, d->seq[2] - 32, false);
}

// Inside a mouse report: its bytes are no keys, learned or not.
static bool in_mouse_report(const key_decoder* d) {
  return d->state == MOUSE_BYTES || (d->state == CSI && d->seq_len > 0 && d->seq[0] == '<');
}

void key_decode_reset(key_decoder* d) { memset(d, 0, sizeof *d); }

// Inside an OSC string (ESC ], an answer of the terminal's): printable
// bytes up to its end, BEL or ESC \\; it is no key.  Any other byte ends it
// unread and goes on as it is.
static void grammar_byte(key_decoder* d, uint8_t b);
static void osc_byte(key_decoder* d, uint8_t b) {
  if (d->state == OSC_ESC) {
    d->state = GROUND;
    if (b == '\\') {
      if (!d->osc_overflow) take_colour_answer(&d->colours, d->osc, (size_t)d->osc_len);
      return;
    }
    d->state = AFTER_ESC;  // the ESC began something else
    return grammar_byte(d, b);
  }
  if (b == 0x07) {
    d->state = GROUND;
    if (!d->osc_overflow) take_colour_answer(&d->colours, d->osc, (size_t)d->osc_len);
    return;
  }
  if (b == 0x1B) {
    d->state = OSC_ESC;
    return;
  }
  if (b < 0x20 || b > 0x7E) {
    d->state = GROUND;
    return ground_byte(d, b);
  }
  if (d->osc_len < KEY_DECODE_OSC_MAX)
    d->osc[d->osc_len++] = b;
  else
    d->osc_overflow = true;
}

// The rest of the decoder: the grammar of the sequences and characters.
static void grammar_byte(key_decoder* d, uint8_t b) {
  switch (d->state) {
    case GROUND:
      return ground_byte(d, b);
    case AFTER_ESC:
      if (b == '[') return start_sequence(d, CSI);
      if (b == 'O') return start_sequence(d, SS3);
      if (b == ']') {
        d->state = OSC;
        d->osc_len = 0;
        d->osc_overflow = false;
        return;
      }
      if (b == 0x1B) return push(d, KEY_WORD_ESCAPE);  // the first was a lone Escape
      if (b >= 0x20 && b <= 0x7E) {
        // Alt with a key: never an Escape, which would end the program.
        d->state = GROUND;
        return push(d, alt_word(b));
      }
      d->state = GROUND;
      push(d, KEY_WORD_ESCAPE);
      return ground_byte(d, b);
    case CSI:
    case SS3:
      return sequence_byte(d, b);
    case LINUX_FKEY:
      d->state = GROUND;
      if (b >= 'A' && b <= 'E') push(d, f_key(b - 'A' + 1));
      return;
    case UTF8:
      return utf8_byte(d, b);
    case MOUSE_BYTES:
      return mouse_byte(d, b);
    case OSC:
    case OSC_ESC:
      return osc_byte(d, b);
    default:
      d->state = GROUND;
      return;
  }
}

// The terminfo names of the keys the BIOS knows; shifted and keypad variants
// are the plain keys.
static const struct {
  const char* name;
  uint16_t word;
} described_keys[] = {
    {"kcuu1", KEY_WORD_UP},    {"kcud1", KEY_WORD_DOWN},    {"kcub1", KEY_WORD_LEFT},
    {"kcuf1", KEY_WORD_RIGHT}, {"kri", KEY_WORD_UP},        {"kind", KEY_WORD_DOWN},
    {"kpp", KEY_WORD_PGUP},    {"knp", KEY_WORD_PGDN},      {"khome", KEY_WORD_HOME},
    {"kend", KEY_WORD_END},    {"kfnd", KEY_WORD_HOME},     {"kslt", KEY_WORD_END},  // VT220
    {"ka1", KEY_WORD_HOME},    {"ka3", KEY_WORD_PGUP},      {"kc1", KEY_WORD_END},
    {"kc3", KEY_WORD_PGDN},    {"kich1", KEY_WORD_INS},     {"kdch1", KEY_WORD_DEL},
    {"kent", KEY_WORD_ENTER},  {"kbs", KEY_WORD_BACKSPACE}, {"kcbt", KEY_WORD_SHIFT_TAB},
};

// Keys with modifiers, named by the plain key and a digit for the modifiers
// (kUP5 is Ctrl+Up; kLFT alone Shift+Left): the plain key.
static const struct {
  const char* name;
  uint16_t word;
} modified_keys[] = {
    {"kUP", KEY_WORD_UP},     {"kDN", KEY_WORD_DOWN},  {"kLFT", KEY_WORD_LEFT},
    {"kRIT", KEY_WORD_RIGHT}, {"kPRV", KEY_WORD_PGUP}, {"kNXT", KEY_WORD_PGDN},
    {"kHOM", KEY_WORD_HOME},  {"kEND", KEY_WORD_END},  {"kIC", KEY_WORD_INS},
    {"kDC", KEY_WORD_DEL},
};

static void learn(key_decoder* d, const char* s, uint16_t word) {
  size_t len = s ? strlen(s) : 0;
  if (len == 0 || len > KEY_SEQUENCE_MAX || d->known_count == KEY_DECODE_KNOWN) return;
  key_sequence& k = d->known[d->known_count++];
  memcpy(k.bytes, s, len);
  k.len = (uint8_t)len;
  k.word = word;
}

// `base` followed by the decimal `n` (0 to 99) in `name`, cut to its size as
// snprintf would: the names of the numbered keys, built some 400 times at
// the start, without printf.
static void numbered_name(char* name, size_t size, const char* base, int n) {
  size_t len = 0;
  for (; base[len] && len + 1 < size; len++) name[len] = base[len];
  char digits[2] = {(char)('0' + n / 10), (char)('0' + n % 10)};
  for (int i = n < 10 ? 1 : 0; i < 2 && len + 1 < size; i++) name[len++] = digits[i];
  name[len] = 0;
}

// The learned keys in the order of their bytes (a key before the longer
// ones it begins), keys of the same bytes as they were learned.
static void order_by_bytes(key_decoder* d) {
  for (int i = 0; i < d->known_count; i++) d->by_bytes[i] = (uint8_t)i;
  std::sort(d->by_bytes, d->by_bytes + d->known_count, [d](uint8_t a, uint8_t b) {
    const key_sequence &x = d->known[a], &y = d->known[b];
    int c = memcmp(x.bytes, y.bytes, x.len < y.len ? x.len : y.len);
    if (c != 0) return c < 0;
    return x.len != y.len ? x.len < y.len : a < b;
  });
}

void key_decode_learn(key_decoder* d, const char* (*lookup)(const char* name)) {
  d->known_count = 0;
  d->held_len = 0;
  for (const auto& k : described_keys) learn(d, lookup(k.name), k.word);
  // Where a mouse report begins (\E[M in many entries, \E[< in xterm's):
  // the report's bytes follow, no key.
  learn(d, lookup("kmous"), KEY_WORD_MOUSE);
  char name[16];
  // F1 to F10 are BIOS keys; the rest, F11 up and the shifted ones
  // (xterm's kf13 is Shift+F1), are swallowed.
  for (int n = 1; n <= 63; n++) {
    numbered_name(name, sizeof name, "kf", n);
    learn(d, lookup(name), n <= 10 ? f_key(n) : 0);
  }
  for (const auto& k : modified_keys) {
    learn(d, lookup(k.name), k.word);
    for (int m = 2; m <= 8; m++) {
      numbered_name(name, sizeof name, k.name, m);
      learn(d, lookup(name), k.word);
    }
  }
  order_by_bytes(d);
}

// How the held bytes stand to the learned keys: the key they spell (-1:
// none; of two with the same bytes, the one learned first, as the
// description lists them), and whether they begin a longer one.  The keys
// that begin with the held bytes stand together in by_bytes, those that are
// exactly them first: a binary search finds where.
static int spelled(const key_decoder* d, bool* begins_longer) {
  *begins_longer = false;
  int lo = 0, hi = d->known_count;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    const key_sequence& k = d->known[d->by_bytes[mid]];
    int c = memcmp(k.bytes, d->held, (size_t)(k.len < d->held_len ? k.len : d->held_len));
    if (c < 0 || (c == 0 && k.len < d->held_len))
      lo = mid + 1;
    else
      hi = mid;
  }
  int exact = -1;
  for (int i = lo; i < d->known_count; i++) {
    const key_sequence& k = d->known[d->by_bytes[i]];
    if (k.len < d->held_len || memcmp(k.bytes, d->held, (size_t)d->held_len) != 0) break;
    if (k.len > d->held_len) {
      *begins_longer = true;
      break;
    }
    if (exact < 0) exact = d->by_bytes[i];
  }
  return exact;
}

static void take_key(key_decoder* d, int i) {
  d->held_len = 0;
  // Whatever was half received belongs to no key; an ESC before a key is Alt.
  d->state = GROUND;
  const key_sequence& k = d->known[i];
  if (k.word != KEY_WORD_MOUSE) return push(d, k.word);
  // The start of a mouse report: the rest follows as its form has it.
  if (k.bytes[k.len - 1] == 'M') {
    start_sequence(d, MOUSE_BYTES);
  } else if (k.bytes[k.len - 1] == '<') {
    start_sequence(d, CSI);
    d->seq[d->seq_len++] = '<';
  }
}

// The first held byte goes on to the grammar, the rest are held again.
static void pass_first(key_decoder* d) {
  uint8_t b = d->held[0];
  d->held_len--;
  memmove(d->held, d->held + 1, (size_t)d->held_len);
  grammar_byte(d, b);
}

void key_decode_byte(key_decoder* d, uint8_t b) {
  if (d->held_len == KEY_SEQUENCE_MAX) pass_first(d);
  d->held[d->held_len++] = b;
  while (d->held_len > 0) {
    if (d->state == MOUSE_BYTES) {
      pass_first(d);
      continue;
    }
    bool longer = false;
    int exact = spelled(d, &longer);
    if (longer) return;  // more may come
    if (exact >= 0) return take_key(d, exact);
    pass_first(d);
  }
}

void key_decode_timeout(key_decoder* d) {
  while (d->held_len > 0) {
    bool longer = false;
    int exact = spelled(d, &longer);
    if (exact >= 0)
      take_key(d, exact);
    else
      pass_first(d);
  }
  if (in_mouse_report(d) && d->mouse_waits < KEY_DECODE_MOUSE_WAITS) {
    d->mouse_waits++;
    return;
  }
  if (d->state == AFTER_ESC) push(d, KEY_WORD_ESCAPE);
  d->state = GROUND;
}

void key_decode_gap(key_decoder* d, uint8_t next) {
  bool lone_esc = d->state == GROUND ? d->held_len == 1 && d->held[0] == 0x1B
                                     : d->state == AFTER_ESC && d->held_len == 0;
  if (!lone_esc || next == '[' || next == 'O' || next == ']') return;
  for (int i = 0; i < d->known_count; i++)
    if (d->known[i].len > 1 && d->known[i].bytes[0] == 0x1B && d->known[i].bytes[1] == next) return;
  key_decode_timeout(d);
}

bool key_decode_pending(const key_decoder* d) { return d->state != GROUND || d->held_len > 0; }

bool key_decode_take(key_decoder* d, uint16_t* word) {
  if (d->count == 0) return false;
  *word = d->queue[d->head];
  d->head = (d->head + 1) % KEY_DECODE_QUEUE;
  d->count--;
  if (*word == KEY_WORD_MOUSE && d->mouse_count > 0) {
    d->mouse_taken = d->mice[d->mouse_head];
    d->have_mouse_taken = true;
    d->mouse_head = (d->mouse_head + 1) % KEY_DECODE_QUEUE;
    d->mouse_count--;
  }
  return true;
}

bool key_decode_take_mouse(key_decoder* d, mouse_event* e) {
  if (!d->have_mouse_taken) return false;
  *e = d->mouse_taken;
  d->have_mouse_taken = false;
  return true;
}

int key_decode_remove(key_decoder* d, uint16_t word) {
  int kept = 0, removed = 0;
  for (int i = 0; i < d->count; i++) {
    uint16_t w = d->queue[(d->head + i) % KEY_DECODE_QUEUE];
    if (w == word)
      removed++;
    else
      d->queue[(d->head + kept++) % KEY_DECODE_QUEUE] = w;
  }
  d->count = kept;
  return removed;
}
