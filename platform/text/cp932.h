// CP932 (Shift-JIS as DOS/V and Windows use it) to and from UTF-8 and
// Unicode.  The system's texts are CP932; the host's names and the
// terminal are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

// Lead bytes 81h-9Fh and E0h-FCh; trail bytes 40h-7Eh and 80h-FCh.
// Inline: every name and every cell of the screen asks them byte by byte.
inline bool cp932_is_lead(uint8_t b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline bool cp932_is_trail(uint8_t b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}
// Half-width katakana and their punctuation, A1h-DFh.
inline bool cp932_is_kana(uint8_t b) { return b >= 0xA1 && b <= 0xDF; }

// The Unicode character of one byte (ASCII or half-width katakana) or of a
// lead and trail byte pair; 0 when CP932 has none.
uint32_t cp932_single_to_ucs(uint8_t b);
uint32_t cp932_pair_to_ucs(uint8_t lead, uint8_t trail);

// The CP932 bytes of a Unicode character: 1 or 2, with the bytes in out[];
// 0 when CP932 cannot hold it.
int ucs_to_cp932(uint32_t cp, uint8_t out[2]);

// The code of a character above ASCII that CP932 writes as it writes another
// character (U+301C and U+FF5E are both 8160h, U+00A5 is 5Ch, the
// backslash); 0 for any other character.  Host names that differ only in
// such characters are one name in CP932.
uint32_t cp932_shared_code(uint32_t cp);

// Whole texts.  Write a NUL-terminated result into out[outsize] and return
// its length; -1 when the input holds something that does not convert or the
// result does not fit (out then holds an empty text).
int cp932_to_utf8(const char* in, size_t inlen, char* out, size_t outsize);
int utf8_to_cp932(const char* in, size_t inlen, char* out, size_t outsize);

// Decodes one UTF-8 character from s[0..n): its code point and length, or
// length 0 when the bytes are not (yet) a whole valid character; -1 when
// they can never be one.
int utf8_decode(const uint8_t* s, size_t n, uint32_t* cp);
// Encodes a code point; returns the length (1 to 4), with out[] holding it.
int utf8_encode(uint32_t cp, char out[4]);
