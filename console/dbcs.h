// Double-byte text: which bytes begin a two-byte character, and the string
// operations that must not mistake a trail byte for a character of its own
// (a trail byte may be 5Ch, the backslash).
#pragma once

#include <cstddef>
#include <cstdint>

bool dbcs_is_lead(uint8_t b);

// The last `c` in `s` that is a character of its own, or nullptr.
const char* dbcs_strrchr(const char* s, char c);

// How many bytes of `s`, at most `max`, make whole characters.
int dbcs_field_length(const char* s, int max);

// Writes `dir`, a backslash and `name` into `out`; a directory that already
// ends in its backslash (a drive's root, "C:\") gets none more.  False when
// the whole does not fit in `size` bytes: nothing is ever cut.
bool path_join(char* out, size_t size, const char* dir, const char* name);
