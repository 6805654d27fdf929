// Double clicks: the last press of the left button, where and when.

#include "platform/bios/double_click.h"

static bool have_press;
static uint8_t press_col, press_row;
static uint32_t press_ms;

bool is_double_click(const mouse_event& e, uint32_t ms) {
  if (e.action != MOUSE_PRESS) return false;
  if (e.button != MOUSE_LEFT) {
    have_press = false;
    return false;
  }
  bool twice = have_press && e.col == press_col && e.row == press_row &&
               (uint32_t)(ms - press_ms) <= MOUSE_DOUBLE_CLICK_MS;
  // A third press is a first click again.
  have_press = !twice;
  press_col = e.col;
  press_row = e.row;
  press_ms = ms;
  return twice;
}

void forget_last_click() { have_press = false; }
