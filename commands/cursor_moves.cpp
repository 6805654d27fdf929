// Moving the cursor.

#include "commands/cursor_moves.h"

#include "commands/command_result.h"
#include "panes/pane_state.h"
#include "panes/pane_view.h"

// Every move decides by the cursor and the scroll as it finds them, and
// draws the cursor row only once the model has put the cursor on an entry.
// A search that found nothing leaves the file pane empty but scrolled, so
// that Up on its first row and Page Up still see a scrolled pane; the empty
// pane is unscrolled as its row is drawn.
static void draw_cursor_on_an_entry(bool highlighted) {
  keep_cursor_on_an_entry();
  draw_cursor_row(highlighted);
}

// The row is kept; in a shorter list the cursor goes onto its last entry.
static int change_pane(pane_id to) {
  draw_cursor_on_an_entry(false);
  set_cursor_pane(to);
  draw_cursor_on_an_entry(true);
  return GO_ON;
}

int move_to_pane(pane_id pane) {
  if (pane == cursor_pane()) return GO_ON;
  return change_pane(pane);
}

int move_to_row(int row) {
  if (row < 1 || row > pane_rows() || pane_scroll(cursor_pane()) + row > pane_count(cursor_pane()))
    return GO_ON;
  draw_cursor_row(false);
  set_cursor_row(row);
  draw_cursor_row(true);
  return GO_ON;
}

int move_to_left_pane() {
  pane_id p = cursor_pane();
  return change_pane(p == SELECTOR_PANE ? FILE_PANE : (pane_id)(p - 1));
}

int move_to_right_pane() {
  pane_id p = cursor_pane();
  return change_pane(p == FILE_PANE ? SELECTOR_PANE : (pane_id)(p + 1));
}

int move_down() {
  pane_id p = cursor_pane();
  if (cursor_entry() >= pane_count(p)) return GO_ON;
  if (cursor_row() < pane_rows()) {
    draw_cursor_on_an_entry(false);
    set_cursor_row(cursor_row() + 1);
    draw_cursor_on_an_entry(true);
    return GO_ON;
  }
  // On the last row the pane scrolls by one entry under the cursor.
  set_pane_scroll(p, pane_scroll(p) + 1);
  for (int r = 1; r <= pane_rows() - 1 && pane_scroll(p) + r <= pane_count(p); r++)
    draw_pane_row(p, normal_attr(p), r, pane_scroll(p) + r);
  draw_cursor_on_an_entry(true);
  return GO_ON;
}

int move_up() {
  pane_id p = cursor_pane();
  if (cursor_row() <= 1) {
    if (pane_scroll(p) == 0) return GO_ON;
    set_pane_scroll(p, pane_scroll(p) - 1);
    draw_cursor_on_an_entry(true);
    draw_pane_rows(p, 2, normal_attr(p));
    return GO_ON;
  }
  draw_cursor_on_an_entry(false);
  set_cursor_row(cursor_row() - 1);
  draw_cursor_on_an_entry(true);
  return GO_ON;
}

int page_down() {
  pane_id p = cursor_pane();
  if (pane_scroll(p) + pane_rows() >= pane_count(p)) {
    // The last entry is on this page already: the cursor goes to it.
    draw_cursor_on_an_entry(false);
    set_cursor_row(pane_count(p) - pane_scroll(p));
    draw_cursor_on_an_entry(true);
    return GO_ON;
  }
  blank_pane(p);
  set_pane_scroll(p, pane_scroll(p) + pane_rows());
  draw_pane_rows(p, 1, normal_attr(p));
  // The cursor keeps its row unless the page ends above it.
  draw_cursor_on_an_entry(true);
  return GO_ON;
}

int page_up() {
  pane_id p = cursor_pane();
  if (pane_scroll(p) == 0) {
    draw_cursor_on_an_entry(false);
    set_cursor_row(1);
    draw_cursor_on_an_entry(true);
    return GO_ON;
  }
  // Up by the border's row number, three more than Page Down's step: a
  // scrolled pane always has a full page above.
  int step = bottom_border_row();
  set_pane_scroll(p, pane_scroll(p) < step ? 0 : pane_scroll(p) - step);
  draw_pane_rows(p, 1, normal_attr(p));
  draw_cursor_on_an_entry(true);
  return GO_ON;
}
