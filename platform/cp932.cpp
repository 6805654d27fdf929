// CP932 conversions through the C library's iconv.

#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

// Sorts the bytes of CP932 text and converts between CP932, UTF-8 and single code points. Whole
// strings go through convert, which drives one iconv descriptor for each direction. A double-byte
// character takes the same path: iconv turns the pair into UTF-8 and utf8_decode takes the code
// point out of that, while ucs_to_cp932 runs the other way. Going to a code point, ASCII and
// half-width kana need only arithmetic.
bool cp932_is_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool cp932_is_trail(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

bool cp932_is_kana(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }

// One converter each way, opened on first use and kept for the process.
static iconv_t to_utf8_cd() {
  static iconv_t cd = iconv_open("UTF-8", "CP932");
  return cd;
}

static iconv_t to_cp932_cd() {
  static iconv_t cd = iconv_open("CP932", "UTF-8");
  return cd;
}

// Returns the byte count without the closing NUL, or -1 with `out` emptied (if it has room for the
// NUL) when the input is malformed, cut short or does not fit.
static int convert(iconv_t cd, const char* in, size_t inlen, char* out, size_t outsize) {
  if (outsize == 0) return -1;
  out[0] = '\0';
  if (cd == (iconv_t)-1) return -1;
  // Calls share the descriptor, so state left by an earlier failed conversion is cleared first.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in);
  size_t srcleft = inlen;
  char* dst = out;
  size_t dstleft = outsize - 1;
  size_t r = iconv(cd, &src, &srcleft, &dst, &dstleft);
  if (r == (size_t)-1 || srcleft != 0) {
    out[0] = '\0';
    return -1;
  }
  // Flush any shift state; neither encoding has one, but it costs nothing.
  if (iconv(cd, nullptr, nullptr, &dst, &dstleft) == (size_t)-1) {
    out[0] = '\0';
    return -1;
  }
  *dst = '\0';
  return (int)(dst - out);
}

int cp932_to_utf8(const char* in, size_t inlen, char* out, size_t outsize) {
  return convert(to_utf8_cd(), in, inlen, out, outsize);
}

int utf8_to_cp932(const char* in, size_t inlen, char* out, size_t outsize) {
  return convert(to_cp932_cd(), in, inlen, out, outsize);
}

// Returns the bytes used, 0 when `s` ends inside a character, or -1 when it is malformed; *cp is
// set only on success.
int utf8_decode(const uint8_t* s, size_t n, uint32_t* cp) {
  if (n == 0) return 0;
  uint8_t b = s[0];
  int len;
  uint32_t c;
  if (b < 0x80) {
    *cp = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    c = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    c = b & 0x07;
  } else {
    return -1;
  }
  for (int i = 1; i < len; i++) {
    if ((size_t)i >= n) return 0;
    if ((s[i] & 0xC0) != 0x80) return -1;
    c = (c << 6) | (s[i] & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF))
    return -1;
  *cp = c;
  return len;
}

// U+3042, for example, takes the three-byte form E3 81 82. No NUL is added.
int utf8_encode(uint32_t cp, char out[4]) {
  if (cp < 0x80) {
    out[0] = (char)cp;
    return 1;
  }
  if (cp < 0x800) {
    out[0] = (char)(0xC0 | (cp >> 6));
    out[1] = (char)(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = (char)(0xE0 | (cp >> 12));
    out[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
    out[2] = (char)(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = (char)(0xF0 | (cp >> 18));
  out[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
  out[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
  out[3] = (char)(0x80 | (cp & 0x3F));
  return 4;
}

// Gives 0 unless the bytes hold exactly one character, so a failed conversion's -1 also ends as 0.
static uint32_t ucs_of_utf8(const char* s, int len) {
  uint32_t cp = 0;
  if (len <= 0 || utf8_decode((const uint8_t*)s, (size_t)len, &cp) != len) return 0;
  return cp;
}

uint32_t cp932_single_to_ucs(uint8_t b) {
  if (b < 0x80) return b;
  // The kana keep their order in both sets: B1h gives FF61h + 10h = U+FF71.
  if (cp932_is_kana(b)) return 0xFF61 + (b - 0xA1);
  return 0;
}

uint32_t cp932_pair_to_ucs(uint8_t lead, uint8_t trail) {
  if (!cp932_is_lead(lead) || !cp932_is_trail(trail)) return 0;
  char in[2] = {(char)lead, (char)trail};
  char out[8];
  int n = cp932_to_utf8(in, 2, out, sizeof out);
  return ucs_of_utf8(out, n);
}

int ucs_to_cp932(uint32_t cp, uint8_t out[2]) {
  if (cp < 0x80) {
    out[0] = (uint8_t)cp;
    return 1;
  }
  char in[4];
  int inlen = utf8_encode(cp, in);
  char res[8];
  int n = utf8_to_cp932(in, (size_t)inlen, res, sizeof res);
  // CP932 has no form for the character; `out` is left untouched.
  if (n < 1 || n > 2) return 0;
  out[0] = (uint8_t)res[0];
  if (n == 2) out[1] = (uint8_t)res[1];
  return n;
}
