// A compiled terminfo entry as the front end reads it: any bytes in the
// entry's file, every capability the front end asks for, and each string
// worked out with parameters.

#include "platform/terminal/terminfo.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support.h"

static const char* const names[] = {
    "am",    "xenl",  "bce",   "colors", "bel",   "csr",   "clear", "el",  "hpa",  "cup",
    "civis", "cnorm", "smacs", "sgr0",   "smcup", "rmcup", "kbs",   "kf1", "kf12", "kf63",
    "kcuu1", "smkx",  "cuf",   "acsc",   "kUP5",  "kDN",   "AX",    "RGB", "u7",   "setaf",
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string dir;
  if (dir.empty()) {
    dir = fuzz_drive() + "/terminfo";
    setenv("TERMINFO", dir.c_str(), 1);
  }
  fuzz_write("terminfo/z/zz", std::string((const char*)data, size));
  if (!terminfo_load("zz")) return 0;
  const long params[9] = {23, 79, -1, 0, 65535, 7, 1, 2, 3};
  for (const char* name : names) {
    terminfo_get_flag(name);
    terminfo_get_number(name);
    const char* s = terminfo_get_string(name);
    if (!s) continue;
    char out[256];
    size_t n = terminfo_format(s, params, 9, out, sizeof out);
    FUZZ_CHECK(n < sizeof out && strlen(out) == n, name);
  }
  return 0;
}
