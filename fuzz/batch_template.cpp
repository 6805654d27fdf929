// ROZERE.DAT: the section copied into a launch script, the menus' entries,
// and the menu window driven by keys over them.
//
// Input: a section number, a mode byte, a count of keys and their bytes,
// then the template.

#include "commands/batch_template.h"

#include <cstring>
#include <string>
#include <vector>

#include "commands/launch.h"
#include "commands/menu.h"
#include "console/screen.h"
#include "files/start_directory.h"
#include "fuzz/support.h"
#include "panes/file_filter.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/virtual/virtual_console.h"

static const uint16_t menu_keys[] = {0x4800, 0x5000, 0x4900, 0x5100, 0x1C0D, 0x011B};

// The body of the first section numbered `no`, as a text-mode write gives it.
static std::string section(const std::string& tmpl, int8_t no) {
  std::string out;
  bool found = false;
  for (const std::string& line : lines_of(dos_text(tmpl))) {
    bool mark = line[0] == '#';
    char second = line.size() > 1 ? line[1] : '\0';
    bool end = mark && second == '#';
    if (!found) {
      if (mark && !end && (int8_t)second == no)
        found = true;
      else if (end)
        break;
      continue;
    }
    if (mark) break;
    for (char c : line) {
      if (c == '\n') out += '\r';
      out += c;
    }
  }
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  int8_t no = (int8_t)data[0];
  int mode = data[1] & 1;
  size_t nkeys = data[2] % 17;
  if (size < 3 + nkeys) return 0;
  std::vector<uint16_t> keys;
  for (size_t i = 0; i < nkeys; i++) {
    uint8_t b = data[3 + i];
    keys.push_back(b < 6 ? menu_keys[b] : b);
  }
  std::string tmpl((const char*)data + 3 + nkeys, size - 3 - nkeys);
  fuzz_write("ZIZ/ROZERE.DAT", tmpl);
  set_start_directory("C:\\ZIZ");

  DOSFILE* out = dos_fopen("C:\\ZIZ\\OUT.TXT", "w");
  FUZZ_CHECK(out != nullptr, "output file");
  int done = copy_section(out, no);
  dos_fclose(out);
  FUZZ_CHECK(done == 1, "copy failed");
  FUZZ_CHECK(fuzz_read("ZIZ/OUT.TXT") == section(tmpl, no), "section " + std::to_string(no));

  for (int m = 0; m < 2; m++) {
    static menu_list list;
    read_menu_entries(m == 1, &list);
    FUZZ_CHECK(list.count >= 0 && list.count <= MENU_MAX, "entries");
    for (int i = 0; i < list.count; i++)
      FUZZ_CHECK(memchr(list.entries[i].title, '\0', sizeof list.entries[i].title), "title");
  }

  // The menu on an 80 x 25 screen; the keys, then Escape.
  virtual_console vc;
  keys.push_back(0x011B);
  vc.then(std::vector<uint16_t>(keys.begin(), keys.begin() + 1));
  vc.then(std::vector<uint16_t>(keys.begin() + 1, keys.end()));
  console_attach(&vc, 80, 25);
  read_screen_size();
  set_base_pattern("*.rud");
  select_section('0', "");
  try {
    run_menu(mode == 1);
  } catch (const script_ended&) {
  }
  console_detach();
  return 0;
}
