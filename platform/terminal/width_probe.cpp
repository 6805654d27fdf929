// The probe writes U+2500 at the start of the second row and asks for the
// cursor position (u7, the ANSI DSR 6): the answer ESC [ 2 ; 2 R means one
// cell, ESC [ 2 ; 3 R two.  An answer that comes too late reaches the key
// decoder, which takes a position report on a row below the first for no
// key.

#include "platform/terminal/width_probe.h"

#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/terminal/term_codes.h"

// A cursor position report ESC [ row ; col R in buf[0, len): where it starts
// and ends and its column; false when there is none.
static bool find_report(const char* buf, size_t len, size_t* from, size_t* to, int* col) {
  for (size_t i = 0; i + 1 < len; i++) {
    if (buf[i] != '\033' || buf[i + 1] != '[') continue;
    size_t j = i + 2;
    int row = 0, c = 0, *p = &row;
    bool digits = false;
    for (; j < len; j++) {
      char ch = buf[j];
      if (ch >= '0' && ch <= '9') {
        if (*p < 1000) *p = *p * 10 + (ch - '0');
        digits = true;
      } else if (ch == ';' && p == &row && digits) {
        p = &c;
        digits = false;
      } else {
        break;
      }
    }
    if (j < len && buf[j] == 'R' && p == &c && digits) {
      *from = i;
      *to = j + 1;
      *col = c;
      return true;
    }
  }
  return false;
}

bool probe_ambiguous_wide(int wait_ms) {
  char out[2 * TERM_CODE_OUT];
  const char* cup = tigetstr("cup");
  size_t n =
      term_string(cup && cup != (const char*)-1 ? tiparm(cup, 1, 0) : nullptr, out, TERM_CODE_OUT);
  if (n == 0) return false;
  memcpy(out + n, "\xE2\x94\x80", 3);
  n += 3;
  size_t ask = term_string(tigetstr("u7"), out + n, TERM_CODE_OUT);
  if (ask == 0) {
    memcpy(out + n, "\033[6n", 4);
    ask = 4;
  }
  term_write(out, n + ask);

  char got[256];
  size_t len = 0;
  size_t from = 0, to = 0;
  int col = 0;
  bool found = false;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  while (!found && len < sizeof got) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    int r = poll(&p, 1, (int)left.count());
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    ssize_t k = read(STDIN_FILENO, got + len, sizeof got - len);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    len += (size_t)k;
    found = find_report(got, len, &from, &to, &col);
  }
  // The rest goes back, the last byte first, so that curses reads it in order.
  for (size_t i = len; i-- > 0;)
    if (!found || i < from || i >= to) ungetch((unsigned char)got[i]);
  return found && col == 3;
}
