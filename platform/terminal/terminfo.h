// The terminal's description from the terminfo database, read by hand: the
// compiled entry of the terminal type (term(5): the legacy and the 32-bit
// form, with the extended capabilities such as kUP5), found where terminal
// libraries look for it, and the parameter language of its strings.  No
// library is loaded for it, and no terminal is needed.
#pragma once

#include <cstddef>

// Reads the entry of the terminal type `term`, in place of any read before:
// from $TERMINFO, ~/.terminfo, the folders of $TERMINFO_DIRS, then
// /etc/terminfo, /lib/terminfo and /usr/share/terminfo, each as
// <first letter>/<name> or <hex of the first letter>/<name>.  False when no
// readable entry is found (nothing is loaded then).
bool terminfo_load(const char* term);

// A capability of the entry loaded, by its terminfo name: a string as it
// stands in the entry (nullptr where it is absent or cancelled), a number
// (-1 where absent), a flag.  The standard capabilities the front end uses
// and every extended one are known by name.
const char* terminfo_get_string(const char* name);
int terminfo_get_number(const char* name);
bool terminfo_get_flag(const char* name);

// A string with its %-codes worked out for up to nine number parameters, as
// terminfo(5) describes them (%p1 %d %i %+ %{12} %? %t %e %; ...), into
// out with a NUL; its length, or 0 when it does not fit in size - 1 bytes.
size_t terminfo_format(const char* s, const long* params, int count, char* out, size_t size);
