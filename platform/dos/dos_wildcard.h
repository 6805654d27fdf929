// DOS wildcard patterns, matched as DOS does: the name and the extension are
// laid out in fixed fields of 8 and 3 bytes, blank-padded; `*` fills the rest
// of its field with `?`, and `?` matches any byte of the field, the padding
// included.  "*" alone matches every name, as "*.*" does.  Used only inside
// platform/.
#pragma once

struct dos_pattern {
  char field[11];
};

// False for an empty pattern.
bool dos_pattern_make(const char* pattern, dos_pattern* p);

// `name` is a valid 8.3 name, or "." or "..".  Letters compare without
// regard to case.
bool dos_pattern_match(const dos_pattern* p, const char* name);
