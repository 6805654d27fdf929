// The screen tells its front end whenever cells are written, so that a long
// operation (a tree walk) can be shown while it runs; the terminal front end
// then sends a frame now and then, not one per write.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/console.h"
#include "platform/platform.h"

namespace {

struct counting_frontend : console_frontend {
  int changes = 0;
  bool key_ready() override { return false; }
  uint16_t key_read() override { return 0x011B; }
  void cells_changed() override { changes++; }
};

TEST(ScreenProgress, EveryWriteTellsTheFrontEnd) {
  counting_frontend fe;
  console_attach(&fe, 80, 25);
  struct write_case {
    const char* what;
    void (*write)();
  };
  const write_case cases[] = {
      {"a string", [] { bios_write_string(1, 1, 0x1B, "AB", 2); }},
      {"a blanked window", [] { bios_blank_window(0, 0, 10, 2, 0x13); }},
      {"a character repeated", [] { bios_write_char_attr('x', 0x07, 3); }},
      {"cells put back",
       [] {
         uint8_t pairs[4] = {'a', 0x07, 'b', 0x07};
         bios_write_cells(0, 3, 2, pairs);
       }},
      {"console output", [] { con_write("hello"); }},
  };
  for (const write_case& c : cases) {
    int before = fe.changes;
    c.write();
    EXPECT_GT(fe.changes, before) << c.what;
  }
  // Reading cells (as a window saves what it covers) changes nothing.
  int before = fe.changes;
  uint8_t pairs[4];
  bios_read_cells(0, 0, 2, pairs);
  EXPECT_EQ(fe.changes, before);
  console_detach();
}

}  // namespace
