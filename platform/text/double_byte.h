// Double-byte text by the DOS lead-byte table: which bytes begin a two-byte
// character, the string operations that must not take a trail byte for a
// character of its own (a trail byte may be 5Ch, the backslash), and the
// joining of a DOS directory and a name.
#pragma once

#include <cstddef>
#include <cstdint>

bool is_lead_byte(uint8_t b);
// A byte that may follow a lead byte as the second of a pair.
bool is_trail_byte(uint8_t b);

// The last `c` in `s` that is a character of its own, or nullptr.
const char* find_last_char(const char* s, char c);

// How many bytes of `s`, at most `max`, make whole characters.
int whole_chars_length(const char* s, int max);

// The last `max` bytes of `s` at most, starting on a character of its own.
const char* last_whole_chars(const char* s, int max);

// Writes `dir`, a backslash and `name` into `out`; a directory that already
// ends in its backslash (a drive's root, "C:\") gets none more.  False when
// the whole does not fit in `size` bytes: nothing is ever cut.
bool join_dos_path(char* out, size_t size, const char* dir, const char* name);
