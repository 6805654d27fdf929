// The directory tree in the index pane, and the plain listing "\dd.dd"
// written at every read.

#include "commands/tree.h"

#include <cstdint>
#include <cstdio>

#include "commands/command_result.h"
#include "console/attributes.h"
#include "console/draw.h"
#include "console/failure_message.h"
#include "console/window.h"
#include "panes/directory_tree.h"
#include "panes/pane_state.h"
#include "panes/pane_view.h"
#include "platform/platform.h"
#include "platform/text/cp932_literal.h"

// The drives whose root took no new listing, a bit each (A: bit 0): said
// the first time, quiet after, as the tree itself works.
static uint32_t quiet_drives;

uint32_t drives_without_listing() { return quiet_drives; }

void set_drives_without_listing(uint32_t drives) { quiet_drives = drives; }

// The plain listing, one line per entry, in the root of the current drive;
// nothing reads it back.  It is the program's own: a link planted in its
// place is replaced, not followed.  A listing that cannot be written (a full
// disk, where the old listing stays whole) is said; a root that takes no new
// file is said once for its drive.
static void write_listing() {
  int drive = dos_get_drive();
  uint32_t bit = drive >= 0 && drive < 26 ? 1u << drive : 0;
  char name[16];
  snprintf(name, sizeof name, "%c:\\dd.dd", 'A' + drive);
  dos_rewrite w;
  if (dos_rewrite_begin(name, "w", DOS_REWRITE_OWN, &w) != 0) {
    if (!(quiet_drives & bit)) tell_failure(COULD_NOT_SAVE, name, dos_extended_error());
    quiet_drives |= bit;
    return;
  }
  quiet_drives &= ~bit;
  bool ok = true;
  for (int i = 1; i <= tree_count() && ok; i++) {
    char line[32 + sizeof tree_entry::name];
    snprintf(line, sizeof line, "no:%d name:%s\n", i, tree_entry_at(i).name);
    if (dos_fputs(line, w.file) < 0) ok = false;
  }
  dos_error why = dos_extended_error();
  if (!ok) dos_rewrite_end(&w, false);
  if (!ok || dos_rewrite_end(&w, true) != 0)
    tell_failure(COULD_NOT_SAVE, name, ok ? dos_extended_error() : why);
}

// The tree in the index pane from its first entry, the cursor on row 2 (on
// row 1 when the tree has one entry).
static void show_tree() {
  show_tree_in_pane();
  set_pane_scroll(INDEX_PANE, 0);
  set_cursor_pane(INDEX_PANE);
  set_cursor_row(2);
  keep_cursor_on_an_entry();
}

// The progress window shows the directory the walk is in; its inside ends 34
// cells on, and nothing may stay behind it.
static void walking(const char* dir) {
  draw_field(window_left() + 1, window_top() + 1, ATTR_WINDOW_TEXT, dir, 34);
}

void show_whole_tree() {
  open_window(2, 35, ATTR_INFO_WINDOW);
  draw_text(window_left(), window_top(), ATTR_WINDOW_TEXT, "  　【サブディレクトリ調査中】"_cp932);
  char start[TREE_PATH_SIZE];
  read_tree(start, sizeof start, walking);
  close_window();
  blank_pane(INDEX_PANE);
  show_tree();
  write_listing();
  draw_pane_rows(INDEX_PANE, 1, ATTR_INDEX_ROW);
  draw_cursor_row(true);
  dos_chdir(start);
}

void show_narrowed_tree() {
  narrow_tree();
  blank_pane(INDEX_PANE);
  show_tree();
  draw_pane_rows(INDEX_PANE, 1, ATTR_INDEX_ROW);
}

int tree_key() {
  if (cursor_pane() != INDEX_PANE) draw_cursor_row(false);
  if (!tree_shown_whole()) {
    set_tree_shown_whole(true);
    show_whole_tree();
  } else {
    set_tree_shown_whole(false);
    show_narrowed_tree();
  }
  keep_cursor_on_an_entry();
  draw_cursor_row(true);
  return GO_ON;
}
