// A number in decimal, as printf's %d writes it, without printf: the codes
// sent to the terminal are full of them.
#pragma once

enum { DECIMAL_MAX = 11 };  // "-2147483648"

// Writes v's digits (and a minus) at out, which holds DECIMAL_MAX bytes at
// least; no NUL.  Returns their count.
inline int write_decimal(int v, char* out) {
  char digits[DECIMAL_MAX];
  int n = 0;
  unsigned u = v < 0 ? 0u - (unsigned)v : (unsigned)v;
  do {
    digits[n++] = (char)('0' + u % 10);
    u /= 10;
  } while (u);
  int len = 0;
  if (v < 0) out[len++] = '-';
  while (n) out[len++] = digits[--n];
  return len;
}
