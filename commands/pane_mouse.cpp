// The mouse on the panes, through the cursor moves and Enter.

#include "commands/pane_mouse.h"

#include "commands/command_result.h"
#include "commands/cursor_moves.h"
#include "commands/pane_keys.h"
#include "panes/layout.h"
#include "panes/pane_state.h"

int pane_mouse(const mouse_event& e) {
  pane_id pane;
  int row;
  // Where the panes stand now: their rows follow the screen's size.
  bool on_pane = pane_at(e.col, e.row, &pane, &row);
  if (e.action == MOUSE_WHEEL_UP || e.action == MOUSE_WHEEL_DOWN) {
    // The pane under the pointer takes the cursor, as a click there would;
    // elsewhere the wheel moves it where it is.
    if (on_pane) move_to_pane(pane);
    for (int i = 0; i < WHEEL_ROWS; i++) e.action == MOUSE_WHEEL_UP ? move_up() : move_down();
    return GO_ON;
  }
  if (e.action != MOUSE_PRESS || e.button != MOUSE_LEFT || !on_pane) return GO_ON;
  move_to_pane(pane);
  move_to_row(row);
  // Only a row that holds an entry is chosen by a double click.
  bool on_entry = cursor_row() == row && pane_scroll(pane) + row <= pane_count(pane);
  return e.double_click && on_entry ? enter_key() : GO_ON;
}
