// The terminal's description from the terminfo database, read by hand: the
// compiled entry of the terminal type (term(5): the legacy and the 32-bit
// form, with the extended capabilities such as kUP5), found where terminal
// libraries look for it, and the parameter language of its strings.  No
// library is loaded for it, and no terminal is needed.
#pragma once

#include <cstddef>

#include "platform/terminal/terminfo_caps.h"

// Reads the entry of the terminal type `term`, in place of any read before:
// from $TERMINFO, ~/.terminfo, the folders of $TERMINFO_DIRS, then
// /etc/terminfo, /lib/terminfo and /usr/share/terminfo, each as
// <first letter>/<name> or <hex of the first letter>/<name>.  False when no
// readable entry is found (nothing is loaded then).
bool terminfo_load(const char* term);

// A capability of the entry loaded: a string as it stands in the entry
// (nullptr where it is absent or cancelled), a number (-1 where absent), a
// flag.  Every standard capability and the extended ones of the table
// (terminfo_caps.h) can be asked for; one missing from the table does not
// build.
const char* terminfo_get_string(string_cap c);
int terminfo_get_number(number_cap c);
bool terminfo_get_flag(flag_cap c);

// The capability of the table with the terminfo name `name` ("kcuu1",
// "kUP5"), for the code that asks for capabilities by name (the keys of the
// key decoder); false for a name the table does not hold.
bool terminfo_flag_named(const char* name, flag_cap* c);
bool terminfo_number_named(const char* name, number_cap* c);
bool terminfo_string_named(const char* name, string_cap* c);
// A string capability of the entry loaded by its name: of the table, or an
// extended one of the entry that the table does not hold (a key with
// modifiers such as kUP8, which no entry here has); nullptr where absent.
const char* terminfo_string_by_name(const char* name);

// A string with its %-codes worked out for up to nine number parameters, as
// terminfo(5) describes them (%p1 %d %i %+ %{12} %? %t %e %; ...), into
// out with a NUL; its length, or 0 when it does not fit in size - 1 bytes.
size_t terminfo_format(const char* s, const long* params, int count, char* out, size_t size);
