// S, A and R: the file list sorted or reversed, and the file pane drawn anew.

#include "commands/file_order.h"

#include "commands/command_result.h"
#include "console/attributes.h"
#include "panes/file_list.h"
#include "panes/pane_state.h"
#include "panes/pane_view.h"

// After a sort: no other pane keeps a highlight, and the file pane shows the
// list from its first record, under the cursor.
static void show_sorted() {
  put_cursor_on_first_file();
  if (file_count() <= 0) {
    draw_pane_row(FILE_PANE, ATTR_ROW_CURSOR, 1, 1);
    return;
  }
  draw_files_from_top();
}

int show_newest_first() {
  unlight_cursor_outside_files();
  sort_files_newest_first();
  show_sorted();
  return GO_ON;
}

// The name sort is descending; its reverse is the name order.
int show_by_name() {
  unlight_cursor_outside_files();
  sort_files_by_name_descending();
  show_sorted();
  return show_reversed();
}

int show_reversed() {
  reverse_files();
  // Every row shows the record the cursor would take there, whatever the
  // scroll; the cursor row is lit only when the cursor is in the file pane.
  draw_pane_rows(FILE_PANE, 1, ATTR_ROW);
  if (cursor_pane() == FILE_PANE) draw_cursor_row(true);
  return GO_ON;
}
