// The probe writes U+2500 at the start of the second row and asks for the
// cursor position (u7, the ANSI DSR 6): the answer ESC [ 2 ; 2 R means one
// cell, ESC [ 2 ; 3 R two.

#include "platform/terminal/width_probe.h"

#include <curses.h>
#include <term.h>

#include <cstring>

#include "platform/terminal/term_codes.h"

size_t ambiguous_width_question(char* out, size_t size) {
  if (size < WIDTH_QUESTION_MAX) return 0;
  const char* cup = tigetstr("cup");
  size_t n =
      term_string(cup && cup != (const char*)-1 ? tiparm(cup, WIDTH_PROBE_ROW - 1, 0) : nullptr,
                  out, TERM_CODE_OUT);
  if (n == 0) return 0;
  memcpy(out + n, "\xE2\x94\x80", 3);
  n += 3;
  size_t ask = term_string(tigetstr("u7"), out + n, TERM_CODE_OUT);
  if (ask == 0) {
    memcpy(out + n, "\033[6n", 4);
    ask = 4;
  }
  return n + ask;
}
