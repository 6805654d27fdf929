// The probe writes U+2500 at the start of the second row and asks for the
// cursor position (u7, the ANSI DSR 6): the answer ESC [ 2 ; 2 R means one
// cell, ESC [ 2 ; 3 R two.

#include "platform/terminal/width_probe.h"

#include <cstring>

#include "platform/terminal/term_codes.h"

size_t ambiguous_width_question(char* out, size_t size) {
  if (size < WIDTH_QUESTION_MAX) return 0;
  size_t n = terminfo_code_with("cup", WIDTH_PROBE_ROW - 1, 0, out, TERM_CODE_OUT);
  if (n == 0) return 0;
  memcpy(out + n, "\xE2\x94\x80", 3);
  n += 3;
  size_t ask = terminfo_code("u7", out + n, TERM_CODE_OUT);
  if (ask == 0) {
    memcpy(out + n, "\033[6n", 4);
    ask = 4;
  }
  return n + ask;
}
