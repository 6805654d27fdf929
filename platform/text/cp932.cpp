// CP932 conversions through the C library's iconv.

#include "platform/text/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

// CP932's double-byte characters as iconv has them, made when the program
// was built (tools/cp932_table.cpp): leads 81h-9Fh and E0h-FCh, trails
// 40h-FCh; 0 where CP932 has no character.
static const uint16_t pair_table[60][0xFC - 0x40 + 1] = {
#include "cp932_table.inc"
};

static uint32_t pair_from_table(uint8_t lead, uint8_t trail) {
  if (!cp932_is_lead(lead) || !cp932_is_trail(trail)) return 0;
  return pair_table[lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31][trail - 0x40];
}

// The characters above ASCII whose code is another character's too, as
// iconv writes them: code point << 16 | code, ascending (made with the
// tables above); the last entry only ends the table.
static const uint32_t shared_codes[] = {
#include "cp932_shared.inc"
    0xFFFFFFFFu,
};

uint32_t cp932_shared_code(uint32_t cp) {
  if (cp < 0x80 || cp > 0xFFFF) return 0;
  size_t lo = 0, hi = sizeof shared_codes / sizeof shared_codes[0] - 1;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    uint32_t at = shared_codes[mid] >> 16;
    if (at == cp) return shared_codes[mid] & 0xFFFF;
    if (at < cp)
      lo = mid + 1;
    else
      hi = mid;
  }
  return 0;
}

// One converter each way, opened on first use and kept for the process.
static iconv_t to_utf8_cd() {
  static iconv_t cd = iconv_open("UTF-8", "CP932");
  return cd;
}

static iconv_t to_cp932_cd() {
  static iconv_t cd = iconv_open("CP932", "UTF-8");
  return cd;
}

static int iconv_convert(iconv_t cd, const char* in, size_t inlen, char* out, size_t outsize) {
  if (outsize == 0) return -1;
  out[0] = '\0';
  if (cd == (iconv_t)-1) return -1;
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

// Most names and texts are ASCII, half-width katakana and double-byte
// characters of the table, which convert without iconv; iconv is asked
// only for the rest.  Either way the result is iconv's (the tests hold the
// two to each other).  -2: not all such bytes.
static int simple_to_utf8(const char* in, size_t inlen, char* out, size_t outsize) {
  size_t o = 0;
  for (size_t i = 0; i < inlen; i++) {
    uint8_t b = (uint8_t)in[i];
    if (b < 0x80) {
      if (o + 1 >= outsize) return -1;
      out[o++] = (char)b;
    } else if (cp932_is_kana(b)) {
      if (o + 3 >= outsize) return -1;
      o += (size_t)utf8_encode(0xFF61u + (b - 0xA1u), out + o);
    } else if (uint32_t cp = i + 1 < inlen ? pair_from_table(b, (uint8_t)in[i + 1]) : 0) {
      char u[4];
      size_t n = (size_t)utf8_encode(cp, u);
      if (o + n >= outsize) return -1;
      memcpy(out + o, u, n);
      o += n;
      i++;
    } else {
      return -2;
    }
  }
  out[o] = '\0';
  return (int)o;
}

static int simple_to_cp932(const char* in, size_t inlen, char* out, size_t outsize) {
  const uint8_t* s = (const uint8_t*)in;
  size_t o = 0;
  for (size_t i = 0; i < inlen;) {
    if (o + 1 >= outsize) return -1;
    if (s[i] < 0x80) {
      out[o++] = (char)s[i++];
      continue;
    }
    // U+FF61-U+FF9F: EF BD A1-BF, EF BE 80-9F.
    if (i + 2 < inlen && s[i] == 0xEF &&
        ((s[i + 1] == 0xBD && s[i + 2] >= 0xA1 && s[i + 2] <= 0xBF) ||
         (s[i + 1] == 0xBE && s[i + 2] >= 0x80 && s[i + 2] <= 0x9F))) {
      out[o++] = (char)(s[i + 1] == 0xBD ? s[i + 2] : s[i + 2] + 0x40);
      i += 3;
      continue;
    }
    return -2;
  }
  out[o] = '\0';
  return (int)o;
}

// The quick way where it serves (-2 when it does not), else iconv.
static int convert_text(int (*quick)(const char*, size_t, char*, size_t), iconv_t (*cd)(),
                        const char* in, size_t inlen, char* out, size_t outsize) {
  if (outsize == 0) return -1;
  int n = quick(in, inlen, out, outsize);
  if (n == -2) return iconv_convert(cd(), in, inlen, out, outsize);
  if (n < 0) out[0] = '\0';
  return n;
}

int cp932_to_utf8(const char* in, size_t inlen, char* out, size_t outsize) {
  return convert_text(simple_to_utf8, to_utf8_cd, in, inlen, out, outsize);
}

int utf8_to_cp932(const char* in, size_t inlen, char* out, size_t outsize) {
  return convert_text(simple_to_cp932, to_cp932_cd, in, inlen, out, outsize);
}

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

uint32_t cp932_single_to_ucs(uint8_t b) {
  if (b < 0x80) return b;
  if (cp932_is_kana(b)) return 0xFF61 + (b - 0xA1);
  return 0;
}

uint32_t cp932_pair_to_ucs(uint8_t lead, uint8_t trail) { return pair_from_table(lead, trail); }

int ucs_to_cp932(uint32_t cp, uint8_t out[2]) {
  if (cp < 0x80) {
    out[0] = (uint8_t)cp;
    return 1;
  }
  char in[4];
  int inlen = utf8_encode(cp, in);
  char res[8];
  int n = utf8_to_cp932(in, (size_t)inlen, res, sizeof res);
  if (n < 1 || n > 2) return 0;
  out[0] = (uint8_t)res[0];
  if (n == 2) out[1] = (uint8_t)res[1];
  return n;
}
