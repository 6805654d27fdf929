// E and I: which index file the index pane shows.

#include "commands/index_switch.h"

#include <cstdio>

#include "commands/command_result.h"
#include "commands/index_stack.h"
#include "console/attributes.h"
#include "console/draw.h"
#include "console/failure_message.h"
#include "console/window.h"
#include "files/config_file.h"
#include "files/index_file.h"
#include "panes/current_directory.h"
#include "panes/pane_state.h"
#include "panes/pane_view.h"
#include "platform/platform.h"
#include "platform/text/cp932_literal.h"
#include "platform/text/double_byte.h"

// The index list in the index pane in place of the tree.
static void leave_tree() {
  show_index_list_in_pane();
  set_tree_shown_whole(false);
}

// Blanks the index pane and draws the new list from its first entry, also
// when the cursor is in another pane; with the cursor there, it goes to the
// first entry.
static void show_new_list() {
  set_pane_scroll(INDEX_PANE, 0);
  blank_pane(INDEX_PANE);
  draw_index_list();
  if (cursor_pane() == INDEX_PANE && index_count() > 0) {
    set_cursor_row(1);
    draw_index_row(ATTR_INDEX_CURSOR, 1, 1);
  }
}

// Saves the changed index, or says why it could not be saved; the list is
// then what the file holds, as the pane shows it.
static void save_or_tell() {
  if (save_index() == 0) return;
  tell_failure(COULD_NOT_SAVE, index_file_path(), dos_extended_error());
  reread_index();
  if (!index_pane_shows_tree()) show_new_list();
}

// The data directory has no index: made empty when the user wants one.  One
// that cannot be made is said, and the CAD program's index stays in use.
static void offer_new_index(const char* name) {
  if (!confirm("ｲﾝﾃﾞｯｸｽを作成しますか？"_cp932)) return;
  leave_tree();
  start_new_index(name);
  if (save_index() != 0) {
    tell_failure(COULD_NOT_SAVE, name, dos_extended_error());
    read_index(cad_directory(), CAD_PROGRAMS_INDEX);
    show_new_list();
    return;
  }
  set_pane_scroll(INDEX_PANE, 0);
  blank_pane(INDEX_PANE);
  // The cursor goes on in the file pane, on a row of its list.
  if (cursor_pane() == INDEX_PANE) {
    set_cursor_pane(FILE_PANE);
    keep_pane_on_list(FILE_PANE);
    draw_cursor_row(true);
  }
}

int switch_index() {
  if (index_changed()) {
    char question[300];
    snprintf(question, sizeof question, "%s%s", index_file_path(), "を保存しますか？"_cp932);
    // A launcher told to end while it asks keeps the changes, as it does
    // at its end.
    if (confirm(question) || con_closing()) save_or_tell();
    clear_stack();
    forget_index_changes();
  }
  if (index_in_use() == CAD_PROGRAMS_INDEX) {
    char data_index[256];
    index_file_of(current_directory(), data_index, sizeof data_index);
    dos_find ff{};
    if (dos_findfirst(data_index, 0, &ff) == 0) {
      dos_findclose(&ff);
      leave_tree();
      read_index(current_directory(), DIRECTORY_INDEX);
      show_new_list();
    } else {
      offer_new_index(data_index);
    }
  } else {
    leave_tree();
    read_index(cad_directory(), CAD_PROGRAMS_INDEX);
    show_new_list();
  }
  draw_index_name();
  return GO_ON;
}

int return_to_index_list() {
  set_tree_shown_whole(false);
  clear_stack();
  // The CAD program's index, read anew; unsaved changes are dropped.
  blank_pane(INDEX_PANE);
  read_index(cad_directory(), CAD_PROGRAMS_INDEX);
  draw_index_list();
  set_pane_scroll(INDEX_PANE, 0);
  show_index_list_in_pane();
  if (cursor_pane() == INDEX_PANE) {
    keep_cursor_on_an_entry();
    draw_cursor_row(true);
  }
  return GO_ON;
}
