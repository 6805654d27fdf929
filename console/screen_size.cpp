// The screen laid out again when the display takes another size, as start-up
// lays it out: a new text mode, its size read from the BIOS, the screen drawn
// for it, an open window put back over it.

#include "console/screen_size.h"

#include "console/screen.h"
#include "console/window.h"
#include "platform/platform.h"

static void (*redraw_screen)();

static void take_new_size(int cols, int rows) {
  lift_window();
  bios_set_text_mode(cols, rows);
  read_screen_size();
  if (redraw_screen) redraw_screen();
  put_window_back();
}

void follow_display_size(void (*redraw)()) {
  redraw_screen = redraw;
  bios_on_display_size(take_new_size);
}
