// The index stack.

#include "commands/index_stack.h"

#include <cstdio>
#include <cstring>

#include "console/attributes.h"
#include "console/draw.h"
#include "console/keys.h"
#include "console/window.h"
#include "files/index_file.h"
#include "panes/file_list.h"
#include "panes/pane_state.h"
#include "panes/pane_view.h"
#include "platform/platform.h"
#include "platform/text/cp932_literal.h"

static char paths[STACK_MAX + 1][INDEX_LINE_SIZE];  // path i in row i
static int count;                                   // path `count` is the top

void clear_stack() { count = 0; }

static void push_index_path(const char* path) {
  count++;
  snprintf(paths[count], sizeof paths[count], "%s", path);
}

// Index pane rows from the cursor's row to the last visible one, each with
// its entry or blank past the end of the list.
static void redraw_from_cursor() {
  for (int r = cursor_row(); r <= pane_rows(); r++) {
    int e = pane_scroll(INDEX_PANE) + r;
    if (e <= index_count())
      draw_index_row(ATTR_INDEX_ROW, r, e);
    else
      blank_pane_row(INDEX_PANE, r);
  }
}

static void stack_full() {
  open_window(1, 22, ATTR_WINDOW);
  draw_text(window_left(), window_top(), ATTR_STACK_FULL, "スタックがいっぱいです"_cp932);
  read_key();
  close_window();
}

// The drawing under the cursor in the file pane, copied: the current
// directory and its name without the extension.
static void push_drawing() {
  if (file_count() <= 0) return;
  char cwd[INDEX_LINE_SIZE];
  if (dos_getcwd(cwd, sizeof cwd) != 0) return;
  const char* name = file_name(cursor_entry());
  int base = (int)strlen(name) - 4;
  if (base < 0) base = 0;
  char path[INDEX_LINE_SIZE * 2];
  snprintf(path, sizeof path, "%s\\%.*s", cwd, base, name);
  // A path too long for an index entry is not taken, never stored cut.
  if (strlen(path) >= INDEX_LINE_SIZE - 1) return;
  mark_index_changed();
  push_index_path(path);
}

// The index entry under the cursor, moved.
static void push_index_entry() {
  if (index_count() <= 0) return;
  mark_index_changed();
  int p = cursor_entry();
  char taken[INDEX_LINE_SIZE];
  take_index_entry(p, taken, sizeof taken);
  push_index_path(taken);
  redraw_from_cursor();
  blank_pane_row(INDEX_PANE, cursor_row());
  // After the last entry the cursor moves up onto the new last one, so that
  // it never stands on a row without an entry.
  int n = index_count();
  if (p > n && n > 0) {
    if (cursor_row() > 1) {
      set_cursor_row(cursor_row() - 1);
    } else {
      set_pane_scroll(INDEX_PANE, pane_scroll(INDEX_PANE) - 1);
      redraw_from_cursor();
    }
    p = n;
  }
  if (n > 0) draw_index_row(ATTR_INDEX_CURSOR, cursor_row(), p);
}

void push_to_stack(pane_id pane) {
  if (count >= STACK_MAX) {
    stack_full();
    return;
  }
  // In the tree Del does nothing.
  if (index_pane_shows_tree()) return;
  if (pane == FILE_PANE) push_drawing();
  if (pane == INDEX_PANE) push_index_entry();
}

void give_back_from_stack() {
  if (index_pane_shows_tree() || count <= 0 || index_count() >= INDEX_MAX) return;
  int p = cursor_entry();
  if (p > index_count() + 1) p = index_count() + 1;
  put_index_entry(p, paths[count]);
  count--;
  redraw_from_cursor();
  draw_index_row(ATTR_INDEX_CURSOR, cursor_row(), p);
}
