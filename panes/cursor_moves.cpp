// Moving the cursor.

#include "panes/cursor_moves.h"

#include "panes/pane_rows.h"
#include "panes/pane_state.h"

static void change_pane(pane_id to) {
  draw_cursor_row(false);
  set_cursor_pane(to);
  draw_cursor_row(true);
}

void move_to_left_pane() {
  pane_id p = cursor_pane();
  change_pane(p == SELECTOR_PANE ? FILE_PANE : (pane_id)(p - 1));
}

void move_to_right_pane() {
  pane_id p = cursor_pane();
  change_pane(p == FILE_PANE ? SELECTOR_PANE : (pane_id)(p + 1));
}

void move_down() {
  pane_id p = cursor_pane();
  if (cursor_entry() >= pane_count(p)) return;
  if (cursor_row() < pane_rows()) {
    draw_cursor_row(false);
    set_cursor_row(cursor_row() + 1);
    draw_cursor_row(true);
    return;
  }
  // On the last row the pane scrolls by one entry under the cursor.
  set_pane_scroll(p, pane_scroll(p) + 1);
  for (int r = 1; r <= pane_rows() - 1 && pane_scroll(p) + r <= pane_count(p); r++)
    draw_pane_row(p, normal_attr(p), r, pane_scroll(p) + r);
  draw_cursor_row(true);
}

void move_up() {
  pane_id p = cursor_pane();
  if (cursor_row() <= 1) {
    if (pane_scroll(p) == 0) return;
    set_pane_scroll(p, pane_scroll(p) - 1);
    draw_pane_row(p, cursor_attr(p), 1, pane_scroll(p) + 1);
    draw_pane_rows(p, 2, normal_attr(p));
    return;
  }
  draw_cursor_row(false);
  set_cursor_row(cursor_row() - 1);
  draw_cursor_row(true);
}

void page_down() {
  pane_id p = cursor_pane();
  if (pane_scroll(p) + pane_rows() >= pane_count(p)) {
    // The last entry is on this page already: the cursor goes to it.
    draw_cursor_row(false);
    set_cursor_row(pane_count(p) - pane_scroll(p));
    draw_cursor_row(true);
    return;
  }
  blank_pane(p);
  set_pane_scroll(p, pane_scroll(p) + pane_rows());
  draw_pane_rows(p, 1, normal_attr(p));
  if (cursor_entry() > pane_count(p)) set_cursor_row(pane_count(p) - pane_scroll(p));
  draw_cursor_row(true);
}

void page_up() {
  pane_id p = cursor_pane();
  if (pane_scroll(p) == 0) {
    draw_cursor_row(false);
    set_cursor_row(1);
    draw_cursor_row(true);
    return;
  }
  // Up by the border's row number, three more than Page Down's step: a
  // scrolled pane always has a full page above.
  int step = bottom_border_row();
  set_pane_scroll(p, pane_scroll(p) < step ? 0 : pane_scroll(p) - step);
  draw_pane_rows(p, 1, normal_attr(p));
  draw_cursor_row(true);
}
