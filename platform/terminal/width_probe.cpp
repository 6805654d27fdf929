// The probe writes U+2500 at the start of the second row and asks for the
// cursor position (u7, the ANSI DSR 6): the answer ESC [ 2 ; 2 R means one
// cell, ESC [ 2 ; 3 R two.  The line-drawing set's horizontal line goes the
// same way on the third row: xterm in its CJK mode draws that set two cells
// wide as well.

#include "platform/terminal/width_probe.h"

#include <cstring>

#include "platform/terminal/term_codes.h"

bool line_set_usable(const terminfo_entry* e) {
  char code[TERM_CODE_MAX], line_set[128];
  terminfo_line_set(e, line_set);
  return terminfo_code(e, string_cap::smacs, code, sizeof code) &&
         terminfo_code(e, string_cap::rmacs, code, sizeof code) && line_set[(int)'q'] &&
         line_set[(int)'x'] && line_set[(int)'l'];
}

// Where the cursor stands: u7, or the ANSI question.
static size_t ask_position(const terminfo_entry* e, char* out) {
  size_t n = terminfo_code(e, string_cap::u7, out, TERM_CODE_OUT);
  if (n) return n;
  memcpy(out, "\033[6n", 4);
  return 4;
}

size_t ambiguous_width_question(const terminfo_entry* e, char* out, size_t size) {
  if (size < WIDTH_QUESTION_MAX) return 0;
  size_t n = terminfo_code_with(e, string_cap::cup, WIDTH_PROBE_ROW - 1, 0, out, TERM_CODE_OUT);
  if (n == 0) return 0;
  memcpy(out + n, "\xE2\x94\x80", 3);
  n += 3;
  n += ask_position(e, out + n);
  if (!line_set_usable(e)) return n;
  n += terminfo_code_with(e, string_cap::cup, LINE_SET_PROBE_ROW - 1, 0, out + n, TERM_CODE_OUT);
  n += terminfo_code(e, string_cap::enacs, out + n, TERM_CODE_OUT);
  n += terminfo_code(e, string_cap::smacs, out + n, TERM_CODE_OUT);
  char line_set[128];
  terminfo_line_set(e, line_set);
  out[n++] = line_set[(int)'q'];
  n += terminfo_code(e, string_cap::rmacs, out + n, TERM_CODE_OUT);
  n += ask_position(e, out + n);
  return n;
}
