// The codeset of the user's locale for characters, which the terminal's
// bytes are in.
#pragma once

// The codeset as the names in the environment tell it, in the order a POSIX
// system reads them (the first of LC_ALL, LC_CTYPE and LANG that is set and
// not empty): "UTF-8" for a name whose codeset part says UTF-8 (.UTF-8,
// .utf8, in any case), "ANSI_X3.4-1968" for C, POSIX or no name at all;
// nullptr for any other name, whose codeset only its locale can tell.
const char* codeset_named(const char* lc_all, const char* lc_ctype, const char* lang);

// The codeset of this process's environment: from the names where they tell
// it, so that no locale is loaded; else the C library's for the locale the
// names choose (setlocale(LC_CTYPE, ""), nl_langinfo(CODESET)).
const char* locale_codeset();
