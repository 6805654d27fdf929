// The colour questions and the reading of their answers.

#include "platform/terminal/colour_answer.h"

#include <cstdio>
#include <cstring>

// Writes the palette, text and paper queries as one NUL-terminated string, and parses the replies
// one OSC string at a time. The parsing helpers pass along a cursor bounded by `end`, so the input
// needs no terminator. A reply names the colour it answers, so replies can come in any order, and
// the caller's struct changes only once a whole string has parsed.
size_t colour_questions(char* out, size_t size) {
  if (size < COLOUR_QUESTIONS_MAX) return 0;
  size_t n = 0;
  auto put = [&](const char* s) {
    size_t len = strlen(s);
    memcpy(out + n, s, len);
    n += len;
  };
  for (int i = 0; i < 16; i++) {
    put("\033]4;");
    if (i >= 10) out[n++] = '1';
    out[n++] = (char)('0' + i % 10);
    put(";?\033\\");
  }
  put("\033]10;?\033\\\033]11;?\033\\");
  out[n] = '\0';
  return n;
}

static int hex_digit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A number of up to three digits at *s, moving past it; -1 when none.
static int number(const uint8_t** s, const uint8_t* end) {
  // -1 keeps "no digits" apart from a real 0. A fourth digit stays unread, so "1234;" fails at the
  // caller's ";".
  int v = -1;
  for (int digits = 0; *s < end && **s >= '0' && **s <= '9' && digits < 3; digits++, (*s)++)
    v = (v < 0 ? 0 : v * 10) + (**s - '0');
  return v;
}

static bool literal(const uint8_t** s, const uint8_t* end, const char* text) {
  size_t n = strlen(text);
  if ((size_t)(end - *s) < n || memcmp(*s, text, n) != 0) return false;
  *s += n;
  return true;
}

// "rgb:R/G/B", each of one to four hex digits, scaled to eight bits; the
// whole rest of the string.
static bool rgb_value(const uint8_t* s, const uint8_t* end, uint32_t* rgb) {
  if (!literal(&s, end, "rgb:")) return false;
  uint32_t v = 0;
  for (int channel = 0; channel < 3; channel++) {
    if (channel > 0 && !literal(&s, end, "/")) return false;
    unsigned value = 0, top = 0;
    int digits = 0;
    for (; s < end && hex_digit(*s) >= 0 && digits < 4; s++, digits++) {
      value = value * 16 + (unsigned)hex_digit(*s);
      top = top * 16 + 15;
    }
    // Also keeps `top` from being zero in the division below.
    if (digits == 0) return false;
    // Rounds to nearest against the largest value of that many digits: "8" gives (8*255+7)/15 =
    // 136, and "cdcd" gives 205.
    v = v << 8 | (value * 255 + top / 2) / top;
  }
  // A fifth digit in the last channel ends up here and is refused.
  if (s != end) return false;
  *rgb = v;
  return true;
}

bool take_colour_answer(colour_answers* a, const uint8_t* s, size_t len) {
  const uint8_t* end = s + len;
  int which = number(&s, end);
  if (!literal(&s, end, ";")) return false;
  uint32_t rgb;
  if (which == 4) {
    int index = number(&s, end);
    if (index < 0 || index > 15 || !literal(&s, end, ";") || !rgb_value(s, end, &rgb)) return false;
    a->palette.ansi[index] = rgb;
    // A repeated answer replaces the colour and leaves its bit set.
    a->have |= (uint16_t)(1u << index);
    return true;
  }
  if ((which != 10 && which != 11) || !rgb_value(s, end, &rgb)) return false;
  if (which == 10) {
    a->text = rgb;
    a->have_text = true;
  } else {
    a->paper = rgb;
    a->have_paper = true;
  }
  return true;
}
