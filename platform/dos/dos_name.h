// DOS file names over CP932 bytes: the 8.3 rule, upper case and comparison
// without regard to case.  Only ASCII letters fold, never the second byte of
// a double-byte character (those can be 40h-7Eh, letters included).
// Used only inside platform/.
#pragma once

#include <cstddef>

#include "platform/text/cp932.h"

// A name of 1-8 bytes, optionally a dot and 1-3 bytes more; no blank, no
// control byte, none of "*+,/:;<=>?[\]|, no second dot.  A double-byte
// character counts as two bytes.
bool dos_name_valid(const char* name);

// Upper-cases the ASCII letters of `s` in place.
void dos_upper(char* s);

// Equal when upper-cased as above.
bool dos_name_equal(const char* a, const char* b);

// The DOS name of a host (UTF-8) name, as the system sees it: its CP932 form
// when it has one and that is a valid 8.3 name.  False when the name cannot
// be seen from DOS.  `out` needs 13 bytes.
bool dos_name_of_host(const char* host_name, char* out, size_t outsize);

// Bytes taken by the character at `s`: 2 for a lead byte followed by
// something, else 1.
inline size_t dos_char_len(const char* s) {
  return (cp932_is_lead((unsigned char)s[0]) && s[1] != '\0') ? 2 : 1;
}
