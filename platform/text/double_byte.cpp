// Double-byte text, by the console's lead-byte table.

#include "platform/text/double_byte.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

bool is_lead_byte(uint8_t b) {
  // The table's ranges as one bit a byte, made at the first question: the
  // table is the console's, fixed for the run, and every byte drawn asks.
  static bool made = false;
  static uint8_t leads[256 / 8];
  if (!made) {
    static const uint8_t japanese[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
    const uint8_t* table = dos_dbcs_lead_table();
    // Without a double-byte console the texts are still Shift-JIS.
    if (table[0] == 0 && table[1] == 0) table = japanese;
    for (const uint8_t* r = table; r[0] || r[1]; r += 2)
      for (unsigned c = r[0]; c <= r[1]; c++) leads[c / 8] |= (uint8_t)(1u << (c % 8));
    made = true;
  }
  return (leads[b / 8] >> (b % 8)) & 1;
}

bool is_trail_byte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

const char* find_last_char(const char* s, char c) {
  const char* found = nullptr;
  for (const char* p = s; *p; p++) {
    if (is_lead_byte((uint8_t)*p) && p[1]) {
      p++;
      continue;
    }
    if (*p == c) found = p;
  }
  return found;
}

int whole_chars_length(const char* s, int max) {
  int i = 0;
  while (i < max && s[i]) {
    int n = (is_lead_byte((uint8_t)s[i]) && s[i + 1]) ? 2 : 1;
    if (i + n > max) break;
    i += n;
  }
  return i;
}

const char* last_whole_chars(const char* s, int max) {
  int len = (int)strlen(s), from = 0;
  while (len - from > max) from += (is_lead_byte((uint8_t)s[from]) && s[from + 1]) ? 2 : 1;
  return s + from;
}

bool join_dos_path(char* out, size_t size, const char* dir, const char* name) {
  size_t len = strlen(dir);
  // A trail byte may be 5Ch: only a backslash of its own ends the directory.
  const char* last = find_last_char(dir, '\\');
  bool ends = len > 0 && last == dir + len - 1;
  // Pieces copied as they fit (as snprintf would cut them): each row of the
  // file list is one join.
  const char* parts[3] = {dir, ends ? "" : "\\", name};
  size_t at = 0;
  bool whole = true;
  for (const char* p : parts) {
    size_t n = strlen(p);
    if (at + n >= size) {
      whole = false;
      n = size > at ? size - at - 1 : 0;
    }
    if (size > at) memcpy(out + at, p, n);
    at += n;
    if (!whole) break;
  }
  if (size > 0) out[at < size ? at : size - 1] = '\0';
  return whole;
}
