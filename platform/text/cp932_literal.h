// The system's texts are written in UTF-8 in the source and are CP932 in the
// program, as on the DOS/V screen and in its files: "該当ファイルなし"_cp932 is
// an array of that text's CP932 bytes (NUL-terminated), made by the compiler
// from iconv's CP932 as the build found it, whichever compiler it is.  A text
// holding a character that CP932 has no code for, or bytes that are not
// UTF-8, stops the build.  ASCII is the same in both: an ASCII text needs
// no conversion.
#pragma once

#include <cstddef>
#include <cstdint>

// The compiler must hand the literal over in UTF-8 (the default of GCC and
// clang; -fexec-charset would convert it first).
static_assert(sizeof "\u3042" == 4 && (unsigned char)"\u3042"[0] == 0xE3,
              "ordinary string literals must be UTF-8");

// Every character from U+0080 to U+FFFF that CP932 has a code for: its code
// point << 16 | its code, ascending; a code below 100h is one byte.  Made
// when ziz is built (tools/cp932_table.cpp).
inline constexpr uint32_t cp932_code_table[] = {
#include "cp932_codes.inc"
};

// Never defined: a constant evaluation that reaches one of these fails, and
// the compiler names it in its message.
void text_holds_a_character_that_cp932_has_no_code_for();
void text_is_not_utf8();

// A text as the compiler gives it to the literal operator.
template <size_t N>
struct utf8_text {
  char bytes[N];
  consteval utf8_text(const char (&s)[N]) {
    for (size_t i = 0; i < N; i++) bytes[i] = s[i];
  }
};

// The code point of the UTF-8 character at s[*i], moving *i past it.
constexpr uint32_t cp932_literal_decode(const char* s, size_t n, size_t* i) {
  uint32_t b = (unsigned char)s[(*i)++];
  if (b < 0x80) return b;
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (more == 0 || *i + more > n) text_is_not_utf8();
  uint32_t cp = b & (0x3Fu >> more);
  for (int k = 0; k < more; k++) {
    uint32_t c = (unsigned char)s[(*i)++];
    if ((c & 0xC0) != 0x80) text_is_not_utf8();
    cp = cp << 6 | (c & 0x3F);
  }
  return cp;
}

// The CP932 code of a code point above ASCII.
constexpr uint32_t cp932_literal_code(uint32_t cp) {
  size_t lo = 0, hi = sizeof cp932_code_table / sizeof cp932_code_table[0];
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    uint32_t at = cp932_code_table[mid] >> 16;
    if (at == cp) return cp932_code_table[mid] & 0xFFFF;
    if (at < cp) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  text_holds_a_character_that_cp932_has_no_code_for();
  return 0;
}

// Converts t (without its NUL) into out[] when out is not null; returns the
// number of CP932 bytes.
template <size_t N>
constexpr size_t cp932_literal_convert(const utf8_text<N>& t, char* out) {
  size_t len = 0;
  for (size_t i = 0; i < N - 1;) {
    uint32_t cp = cp932_literal_decode(t.bytes, N - 1, &i);
    uint32_t code = cp < 0x80 ? cp : cp932_literal_code(cp);
    if (code > 0xFF) {
      if (out) out[len] = (char)(code >> 8);
      len++;
    }
    if (out) out[len] = (char)(code & 0xFF);
    len++;
  }
  return len;
}

template <size_t N>
struct cp932_bytes {
  char text[N];
};

template <utf8_text T>
inline constexpr auto cp932_text_of = [] {
  cp932_bytes<cp932_literal_convert(T, nullptr) + 1> r{};
  cp932_literal_convert(T, r.text);
  return r;
}();

template <utf8_text T>
consteval const auto& operator""_cp932() {
  return cp932_text_of<T>.text;
}
