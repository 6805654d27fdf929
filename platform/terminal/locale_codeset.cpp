// The locale's codeset from its name, and from the C library where the name
// does not say.

#include "platform/terminal/locale_codeset.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

static const char* const ASCII = "ANSI_X3.4-1968";  // as nl_langinfo names it

const char* codeset_named(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* name = lc_all && *lc_all ? lc_all : lc_ctype && *lc_ctype ? lc_ctype : lang;
  if (name && !*name) name = nullptr;
  if (!name || strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0) return ASCII;
  // language[_territory][.codeset][@modifier]
  const char* dot = strchr(name, '.');
  if (!dot) return nullptr;
  const char* codeset = dot + 1;
  const char* at = strchr(codeset, '@');
  size_t len = at ? (size_t)(at - codeset) : strlen(codeset);
  if ((len == 5 && strncasecmp(codeset, "UTF-8", 5) == 0) ||
      (len == 4 && strncasecmp(codeset, "UTF8", 4) == 0))
    return "UTF-8";
  return nullptr;
}

const char* locale_codeset() {
  const char* named = codeset_named(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
  if (named) return named;
  setlocale(LC_CTYPE, "");
  return nl_langinfo(CODESET);
}
