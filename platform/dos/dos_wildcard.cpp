// DOS wildcard matching over the 8 + 3 byte name fields.

#include "platform/dos/dos_wildcard.h"

#include <cstring>

#include "platform/dos/dos_name.h"
#include "platform/platform.h"

// Lays out `s` in the fields, its ASCII letters in upper case as dos_upper
// makes them (never the second byte of a pair); with `wild`, `*` fills
// the rest of its field with `?`.  A double-byte character that would not fit
// whole is left out, as are bytes beyond a field.
static void lay_out_name_field(const char* s, bool wild, char field[11]) {
  std::memset(field, ' ', 11);
  if (s[0] == '.' && (s[1] == '\0' || (s[1] == '.' && s[2] == '\0'))) {
    std::memcpy(field, s, std::strlen(s));
    return;
  }
  const char* p = s;
  for (int part = 0; part < 2; part++) {
    char* out = field + (part == 0 ? 0 : 8);
    size_t width = part == 0 ? 8 : 3, used = 0;
    while (*p != '\0' && *p != '.') {
      size_t len = dos_char_len(p);
      if (wild && *p == '*') {
        std::memset(out + used, '?', width - used);
        used = width;
      } else if (used + len <= width) {
        if (len == 1 && *p >= 'a' && *p <= 'z')
          out[used++] = (char)(*p - 'a' + 'A');
        else
          for (size_t i = 0; i < len; i++) out[used++] = p[i];
      }
      p += len;
    }
    if (*p == '.') p++;
  }
}

bool dos_pattern_make(const char* pattern, dos_pattern* p) {
  if (pattern[0] == '\0') return false;
  char up[64];
  if (std::strlen(pattern) >= sizeof up) return false;
  std::memcpy(up, pattern, std::strlen(pattern) + 1);
  dos_upper(up);
  if (std::strcmp(up, "*") == 0) {
    std::memset(p->field, '?', sizeof p->field);
    return true;
  }
  lay_out_name_field(up, true, p->field);
  return true;
}

bool dos_pattern_match(const dos_pattern* p, const char* name) {
  if (std::strlen(name) >= 16) return false;  // no DOS name is that long
  char field[11];
  lay_out_name_field(name, false, field);
  for (int i = 0; i < 11; i++)
    if (p->field[i] != '?' && p->field[i] != field[i]) return false;
  return true;
}

bool dos_name_matches(const char* pattern, const char* name) {
  dos_pattern p;
  return dos_pattern_make(pattern, &p) && dos_pattern_match(&p, name);
}
