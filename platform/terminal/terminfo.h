// The terminal's description from the terminfo database, read by hand: the
// compiled entry of the terminal type (term(5): the legacy and the 32-bit
// form, with the extended capabilities such as kUP5), found where terminal
// libraries look for it, and the parameter language of its strings.  No
// library is loaded for it, and no terminal is needed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/terminal/terminfo_caps.h"

// Where each part of an entry lies in its bytes.
struct terminfo_part {
  size_t flags, numbers, offsets, table;  // where each begins
  int flag_count, number_count, string_count;
  size_t table_size;
  int number_size;  // 2 or 4
  // Extended only: the offsets of the names, and where the names begin in
  // the table.
  size_t name_offsets, names;
};

enum {
  TERMINFO_ENTRY_MAX = 1 << 15
};  // the legacy form's limit; 32-bit entries this size are ample

// A terminal's entry as read: its bytes and its parts.
struct terminfo_entry {
  uint8_t bytes[TERMINFO_ENTRY_MAX];
  size_t len;
  bool loaded;
  terminfo_part base, ext;
  bool has_ext;
  // The extended names by a hash of the name, linear probing: 1 + the
  // name's number, 0 an empty slot; unused (ext_hashed false) for an entry
  // of more names than fit at half the slots.  The keys are learned by name
  // (some 450 looks), most of them names the entry lacks.
  bool ext_hashed;
  uint16_t ext_slot[1024];
  // The static variables of the parameter language (%PA ... %gZ), kept for
  // the terminal as long as its entry.
  mutable int static_vars[26];
};

// Reads the entry of the terminal type `term`, in place of any read before:
// from $TERMINFO, ~/.terminfo, the folders of $TERMINFO_DIRS, then
// /etc/terminfo, /lib/terminfo and /usr/share/terminfo, each as
// <first letter>/<name> or <hex of the first letter>/<name>.  False when no
// readable entry is found (nothing is loaded then).
bool terminfo_load(terminfo_entry* e, const char* term);

// A capability of the entry loaded: a string as it stands in the entry
// (nullptr where it is absent or cancelled), a number (-1 where absent), a
// flag.  Every standard capability and the extended ones of the table
// (terminfo_caps.h) can be asked for; one missing from the table does not
// build.
const char* terminfo_get_string(const terminfo_entry* e, string_cap c);
int terminfo_get_number(const terminfo_entry* e, number_cap c);
bool terminfo_get_flag(const terminfo_entry* e, flag_cap c);

// The capability of the table with the terminfo name `name` ("kcuu1",
// "kUP5"), for the code that asks for capabilities by name (the keys of the
// key decoder); false for a name the table does not hold.
bool terminfo_flag_named(const char* name, flag_cap* c);
bool terminfo_number_named(const char* name, number_cap* c);
bool terminfo_string_named(const char* name, string_cap* c);
// A string capability of the entry loaded by its name: of the table, or an
// extended one of the entry that the table does not hold (a key with
// modifiers such as kUP8, which no entry here has); nullptr where absent.
const char* terminfo_string_by_name(const terminfo_entry* e, const char* name);

// A string with its %-codes worked out for up to nine number parameters, as
// terminfo(5) describes them (%p1 %d %i %+ %{12} %? %t %e %; ...), into
// out with a NUL; its length, or 0 when it does not fit in size - 1 bytes.
// The static variables are the entry's (static_vars) or, without one, the
// call's own.
size_t terminfo_format(const char* s, const long* params, int count, char* out, size_t size,
                       int* static_vars = nullptr);
