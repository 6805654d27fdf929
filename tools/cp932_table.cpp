// Writes the table of CP932's double-byte characters as the C library's
// iconv has them, for platform/cp932.cpp: the build runs this once, so the
// program need not load the converter before it can show a kanji.
//
//   cp932_table OUT.inc
//
// OUT.inc holds an initializer of CP932_LEADS x CP932_TRAILS code points
// (0: no character), leads 81h-9Fh then E0h-FCh, trails 40h-FCh.

#include <iconv.h>

#include <cstdio>
#include <cstdint>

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

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: cp932_table OUT.inc\n");
    return 2;
  }
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == (iconv_t)-1) {
    fprintf(stderr, "cp932_table: the C library has no CP932 converter\n");
    return 1;
  }
  FILE* out = fopen(argv[1], "w");
  if (!out) {
    perror(argv[1]);
    return 1;
  }
  fprintf(out, "// Made by tools/cp932_table.cpp from iconv's CP932.  Do not edit.\n");
  for (int lead = 0x81; lead <= 0xFC; lead++) {
    if (lead == 0xA0) lead = 0xE0;
    fprintf(out, "{");
    for (int trail = 0x40; trail <= 0xFC; trail++)
      fprintf(out, "%u,", (unsigned)convert(cd, (uint8_t)lead, (uint8_t)trail));
    fprintf(out, "},\n");
  }
  iconv_close(cd);
  return fclose(out) == 0 ? 0 : 1;
}
