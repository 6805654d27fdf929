// The pane state.

#include "panes/pane_state.h"

#include "files/config_file.h"
#include "files/index_file.h"
#include "panes/directory_tree.h"
#include "panes/file_list.h"

static pane_id cursor_in = FILE_PANE;
static int row = 1;
static int scroll[4];  // by pane; element 0 holds nothing
static bool tree_in_index_pane;
static bool whole_tree;

pane_id cursor_pane() { return cursor_in; }
int cursor_row() { return row; }
int pane_scroll(pane_id pane) { return scroll[pane]; }
int cursor_entry() { return scroll[cursor_in] + row; }

void set_cursor_pane(pane_id pane) { cursor_in = pane; }
void set_cursor_row(int r) { row = r; }
void set_pane_scroll(pane_id pane, int s) { scroll[pane] = s; }

int pane_count(pane_id pane) {
  switch (pane) {
    case SELECTOR_PANE:
      return selector_count();
    case INDEX_PANE:
      return tree_in_index_pane ? tree_count() : index_count();
    case FILE_PANE:
      break;
  }
  return file_count();
}

void keep_pane_on_list(pane_id pane) {
  int count = pane_count(pane);
  if (count <= 0) {
    scroll[pane] = 0;
    return;
  }
  // A scroll past the end shows the list's last page instead.
  if (scroll[pane] >= count) scroll[pane] = count > pane_rows() ? count - pane_rows() : 0;
  if (cursor_in != pane) return;
  if (scroll[pane] + row > count) row = count - scroll[pane];
  if (row < 1) row = 1;
}

void keep_cursor_on_an_entry() {
  pane_id pane = cursor_in;
  int count = pane_count(pane);
  if (count <= 0) {
    scroll[pane] = 0;
    if (row < 1 || pane == INDEX_PANE) row = 1;
    return;
  }
  if (scroll[pane] + row <= count) return;
  // Never above the pane's first row: a scroll left past the end of a
  // shorter list would otherwise put the cursor on no row at all.
  if (scroll[pane] >= count) scroll[pane] = count - 1;
  row = count - scroll[pane];
}

void put_cursor_on_first_file() {
  cursor_in = FILE_PANE;
  row = 1;
  scroll[FILE_PANE] = 0;
}

void fit_panes_to_rows() {
  int rows = pane_rows();
  if (row <= rows) return;
  // Fewer rows than the cursor's: the cursor pane scrolls on by the rows
  // lost below the cursor, which stays on its entry in the last row.
  if (pane_count(cursor_in) > 0) scroll[cursor_in] += row - rows;
  row = rows;
}

bool index_pane_shows_tree() { return tree_in_index_pane; }
void show_index_list_in_pane() { tree_in_index_pane = false; }
void show_tree_in_pane() { tree_in_index_pane = true; }

bool tree_shown_whole() { return whole_tree; }
void set_tree_shown_whole(bool whole) { whole_tree = whole; }
