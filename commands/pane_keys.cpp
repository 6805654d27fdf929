// Enter, Ins and Del, by the pane.

#include "commands/pane_keys.h"

#include "commands/command_result.h"
#include "commands/directory_change.h"
#include "commands/index_stack.h"
#include "commands/launch.h"
#include "commands/selector_edit.h"
#include "commands/tree.h"
#include "panes/file_filter.h"
#include "panes/pane_state.h"
#include "panes/pane_view.h"

// In three steps by the pane and what the index pane shows.
int enter_key() {
  int result = GO_ON;
  // On a selector: its directory becomes current; the cursor stays.
  if (cursor_pane() == SELECTOR_PANE) {
    set_file_list_usable(true);
    change_to_selector();
  }
  // On a drawing or an index entry: the launch; an empty pane leaves the
  // loop going.
  if (cursor_pane() == FILE_PANE || (cursor_pane() == INDEX_PANE && !index_pane_shows_tree())) {
    launch_result launched = launch_from_pane(cursor_pane());
    if (launched != NOTHING_TO_LAUNCH) result = launched;
  }
  // In the tree: the tree of the selector, or the tree entry as the current
  // directory, with the tree read anew around it.
  if (index_pane_shows_tree()) {
    if (cursor_pane() == SELECTOR_PANE) {
      draw_cursor_row(false);
      set_tree_shown_whole(true);
      show_whole_tree();
      set_cursor_pane(INDEX_PANE);
    } else if (cursor_pane() == INDEX_PANE) {
      set_tree_shown_whole(true);
      if (change_to_tree_entry()) show_whole_tree();
    }
  }
  return result;
}

int ins_key() {
  if (cursor_pane() == INDEX_PANE)
    give_back_from_stack();
  else if (cursor_pane() == SELECTOR_PANE)
    add_selector();
  return GO_ON;
}

int del_key() {
  if (cursor_pane() == SELECTOR_PANE)
    delete_selector();
  else
    push_to_stack(cursor_pane());
  return GO_ON;
}
