// Writes CP932's tables as the C library's iconv has them: the build runs
// this once, so that the program need not load the converter before it can
// show a kanji, and the compiler can turn the system's texts into CP932.
//
//   cp932_table PAIRS.inc CODES.inc SHARED.inc
//
// PAIRS.inc (for platform/text/cp932.cpp) holds an initializer of CP932_LEADS x
// CP932_TRAILS code points (0: no character), leads 81h-9Fh then E0h-FCh,
// trails 40h-FCh.
//
// CODES.inc (for platform/text/cp932_literal.h) holds, for every character from
// U+0080 to U+FFFF that iconv writes in CP932, its code point << 16 | its
// code, in ascending order; a code below 100h is one byte.  That direction is
// iconv's own, with the characters that CP932 holds twice or reaches only by
// a substitute (U+00A5 as 5Ch, U+2225 as 8161h).
//
// SHARED.inc (for platform/text/cp932.cpp) holds, in the same form and order,
// the characters above ASCII that iconv writes as it writes another character
// (U+301C and U+FF5E both as 8160h; U+00A5 as the backslash): host names that
// differ only in them are one DOS name.

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <vector>

static uint32_t convert(iconv_t cd, uint8_t lead, uint8_t trail) {
  char in[2] = {(char)lead, (char)trail};
  unsigned char out[8];
  char* src = in;
  size_t left = 2;
  char* dst = (char*)out;
  size_t room = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &left, &dst, &room) == (size_t)-1 || left != 0) return 0;
  size_t n = sizeof out - room;
  // One character of the BMP in UTF-8, or nothing.
  if (n == 2 && (out[0] & 0xE0) == 0xC0) return (uint32_t)(out[0] & 0x1F) << 6 | (out[1] & 0x3F);
  if (n == 3 && (out[0] & 0xF0) == 0xE0)
    return (uint32_t)(out[0] & 0x0F) << 12 | (uint32_t)(out[1] & 0x3F) << 6 | (out[2] & 0x3F);
  if (n == 1 && out[0] < 0x80) return out[0];
  return 0;
}

// The CP932 code of a character of the BMP above ASCII, or 0.
static uint32_t code_of(iconv_t cd, uint32_t cp) {
  char in[3];
  size_t len;
  if (cp < 0x800) {
    in[0] = (char)(0xC0 | cp >> 6);
    in[1] = (char)(0x80 | (cp & 0x3F));
    len = 2;
  } else {
    in[0] = (char)(0xE0 | cp >> 12);
    in[1] = (char)(0x80 | (cp >> 6 & 0x3F));
    in[2] = (char)(0x80 | (cp & 0x3F));
    len = 3;
  }
  unsigned char out[8];
  char* src = in;
  char* dst = (char*)out;
  size_t room = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &len, &dst, &room) == (size_t)-1 || len != 0) return 0;
  size_t n = sizeof out - room;
  if (n == 1) return out[0];
  if (n == 2 && out[0] >= 0x81) return (uint32_t)out[0] << 8 | out[1];
  return 0;
}

static FILE* open_out(const char* path) {
  FILE* out = fopen(path, "w");
  if (!out) {
    perror(path);
    return nullptr;
  }
  fprintf(out, "// Made by tools/cp932_table.cpp from iconv's CP932.  Do not edit.\n");
  return out;
}

static bool write_pairs(const char* path) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == (iconv_t)-1) return false;
  FILE* out = open_out(path);
  if (!out) return false;
  for (int lead = 0x81; lead <= 0xFC; lead++) {
    if (lead == 0xA0) lead = 0xE0;
    fprintf(out, "{");
    for (int trail = 0x40; trail <= 0xFC; trail++)
      fprintf(out, "%u,", (unsigned)convert(cd, (uint8_t)lead, (uint8_t)trail));
    fprintf(out, "},\n");
  }
  iconv_close(cd);
  return fclose(out) == 0;
}

// Every character from U+0080 to U+FFFF with its code, as code point << 16 |
// code, ascending; empty when the C library has no converter.
static std::vector<uint32_t> codes() {
  std::vector<uint32_t> all;
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == (iconv_t)-1) return all;
  for (uint32_t cp = 0x80; cp <= 0xFFFF; cp++) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (uint32_t code = code_of(cd, cp)) all.push_back(cp << 16 | code);
  }
  iconv_close(cd);
  return all;
}

static bool write_list(const char* path, const std::vector<uint32_t>& list) {
  FILE* out = open_out(path);
  if (!out) return false;
  int on_line = 0;
  for (uint32_t v : list) fprintf(out, "0x%08x,%s", (unsigned)v, ++on_line % 8 ? "" : "\n");
  fprintf(out, "\n");
  return fclose(out) == 0;
}

// Of the codes, the characters whose code is another's too: an ASCII
// character's (its own byte), or a second character's above ASCII.
static std::vector<uint32_t> shared(const std::vector<uint32_t>& all) {
  std::vector<uint32_t> writers(0x10000, 0);  // characters above ASCII of each code
  for (uint32_t v : all) writers[v & 0xFFFF]++;
  std::vector<uint32_t> out;
  for (uint32_t v : all)
    if ((v & 0xFFFF) < 0x80 || writers[v & 0xFFFF] > 1) out.push_back(v);
  return out;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: cp932_table PAIRS.inc CODES.inc SHARED.inc\n");
    return 2;
  }
  std::vector<uint32_t> all = codes();
  if (all.empty() || !write_pairs(argv[1]) || !write_list(argv[2], all) ||
      !write_list(argv[3], shared(all))) {
    fprintf(stderr,
            "cp932_table: the C library has no CP932 converter, or a table cannot be written\n");
    return 1;
  }
  return 0;
}
