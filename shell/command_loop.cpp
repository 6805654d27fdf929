// The command loop and its key table.

#include "shell/command_loop.h"

#include <cstdint>

#include "commands/comment_search.h"
#include "commands/file_info.h"
#include "commands/index_stack.h"
#include "commands/launch.h"
#include "commands/make_directory.h"
#include "commands/menu.h"
#include "commands/selector_edit.h"
#include "commands/time_stamp.h"
#include "commands/tree.h"
#include "console/attributes.h"
#include "console/failure_message.h"
#include "console/help.h"
#include "console/keys.h"
#include "files/index_file.h"
#include "panes/cursor_moves.h"
#include "panes/directory_change.h"
#include "panes/file_filter.h"
#include "panes/file_order.h"
#include "panes/pane_rows.h"
#include "panes/pane_state.h"
#include "platform/key_names.h"
#include "shell/index_commands.h"

// What a command leaves the loop: go on, quit, or end with the status of a
// launch.
enum { GO_ON = 0, QUIT = -1 };

static int quit() { return QUIT; }

static int newest_first() {
  show_newest_first();
  return GO_ON;
}
static int by_name() {
  show_by_name();
  return GO_ON;
}
static int reverse() {
  show_reversed();
  return GO_ON;
}

static int up() {
  move_up();
  return GO_ON;
}
static int down() {
  move_down();
  return GO_ON;
}
static int left() {
  move_to_left_pane();
  return GO_ON;
}
static int right() {
  move_to_right_pane();
  return GO_ON;
}
static int page_up_key() {
  page_up();
  return GO_ON;
}
static int page_down_key() {
  page_down();
  return GO_ON;
}
static int help() {
  show_help();
  return GO_ON;
}

static int file_info() {
  if (cursor_pane() != SELECTOR_PANE) show_file_info(cursor_pane());
  return GO_ON;
}
static int time_stamp() {
  if (cursor_pane() == FILE_PANE) stamp_time_now();
  return GO_ON;
}
static int comment_search() {
  search_comments();
  return GO_ON;
}
static int new_directory() {
  make_subdirectory();
  return GO_ON;
}

static int index_switch() {
  switch_index();
  return GO_ON;
}
static int index_list() {
  return_to_index_list();
  return GO_ON;
}

// T: the whole tree read anew, or the tree narrowed to the directories with
// matching drawings; each T turns to the other.
static int tree() {
  if (cursor_pane() != INDEX_PANE) draw_cursor_row(false);
  if (!tree_shown_whole()) {
    set_tree_shown_whole(true);
    show_whole_tree();
  } else {
    set_tree_shown_whole(false);
    show_narrowed_tree();
  }
  draw_cursor_row(true);
  return GO_ON;
}

// A new list of files makes X and B work again.
static int back_to_base_pattern() {
  return_to_base_pattern();
  set_file_list_usable(true);
  return GO_ON;
}
static int all_drawings() {
  set_base_pattern("*.rud");
  return back_to_base_pattern();
}
// X and B need a file list to work on.
static int ask_pattern() {
  if (file_list_usable()) ask_file_pattern();
  return GO_ON;
}
static int switch_extension() {
  if (file_list_usable()) switch_drawings_and_backups();
  return GO_ON;
}

// Enter, in three steps by the pane and what the index pane shows.
static int enter() {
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

// A launch batch that set a new base pattern rescans the file list for it.
static int batch_selection() {
  menu_result result = run_menu(false);
  if (result == MENU_NEW_PATTERN) return back_to_base_pattern();
  return result == MENU_LAUNCHED ? (int)LAUNCHED : GO_ON;
}
static int application_menu() { return run_menu(true) == MENU_LAUNCHED ? (int)LAUNCHED : GO_ON; }

static int ins() {
  if (cursor_pane() == INDEX_PANE)
    give_back_from_stack();
  else if (cursor_pane() == SELECTOR_PANE)
    add_selector();
  return GO_ON;
}
static int del() {
  if (cursor_pane() == SELECTOR_PANE)
    delete_selector();
  else
    push_to_stack(cursor_pane());
  return GO_ON;
}

// Searched in this order; a key that is not here does nothing.  A letter
// stands for both its cases.
static const key_binding bindings[] = {
    {"E", index_switch},
    {"R", reverse},
    {"T", tree},
    {"I", index_list},
    {"P", file_info},
    {"Enter", enter},
    {"A", by_name},
    {"S", newest_first},
    {"D", time_stamp},
    {"F", comment_search},
    {"K", new_directory},
    {"Ctrl+Z", all_drawings},
    {"Z", back_to_base_pattern},
    {"X", ask_pattern},
    {"B", switch_extension},
    {"Ctrl+M", batch_selection},
    {"M", application_menu},
    {"Up", up},
    {"PgUp", page_up_key},
    {"Left", left},
    {"Right", right},
    {"End", help},
    {"Down", down},
    {"PgDn", page_down_key},
    {"Ins", ins},
    {"Del", del},
    {"Escape", quit},
    {"Q", quit},
};

const key_binding* key_table(int* count) {
  *count = (int)(sizeof bindings / sizeof bindings[0]);
  return bindings;
}

static int carry_out(uint16_t key) {
  uint16_t folded = key_word_folded(key);
  for (const key_binding& b : bindings)
    if (key_word_of_name(b.key) == folded) return b.command();
  return GO_ON;
}

int run_command_loop() {
  int result = GO_ON;
  uint16_t key = read_key();
  // Keys typed ahead of the first are dropped.
  flush_keys();
  for (;;) {
    result = carry_out(key);
    if (result != GO_ON) break;
    key = read_key();
  }
  // What fails from here on is said once the terminal is given back.
  set_program_ending();
  if (index_changed() && save_index() != 0)
    tell_failure(COULD_NOT_SAVE, index_file_name(), dos_extended_error());
  return result == QUIT ? 0 : result;
}
