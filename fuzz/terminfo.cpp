// A compiled terminfo entry as the front end reads it: any bytes in the
// entry's file, every capability of the table, and each string worked out
// with parameters.

#include "platform/terminal/terminfo.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support.h"

static terminfo_entry entry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string dir;
  if (dir.empty()) {
    dir = fuzz_drive() + "/terminfo";
    setenv("TERMINFO", dir.c_str(), 1);
  }
  fuzz_write("terminfo/z/zz", std::string((const char*)data, size));
  if (!terminfo_load(&entry, "zz")) return 0;
  const long params[9] = {23, 79, -1, 0, 65535, 7, 1, 2, 3};
  for (int i = 0; i < flag_cap_count; i++) terminfo_get_flag(&entry, (flag_cap)i);
  for (int i = 0; i < number_cap_count; i++) terminfo_get_number(&entry, (number_cap)i);
  for (int i = 0; i < string_cap_count; i++) {
    const char* s = terminfo_get_string(&entry, (string_cap)i);
    if (!s) continue;
    char out[256];
    size_t n = terminfo_format(s, params, 9, out, sizeof out);
    FUZZ_CHECK(n < sizeof out && strlen(out) == n, string_cap_names[i]);
  }
  return 0;
}
