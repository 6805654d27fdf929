// The key table.

#include "commands/key_table.h"

#include "commands/comment_search.h"
#include "commands/cursor_moves.h"
#include "commands/file_info.h"
#include "commands/file_order.h"
#include "commands/help.h"
#include "commands/index_switch.h"
#include "commands/make_directory.h"
#include "commands/menu.h"
#include "commands/pane_keys.h"
#include "commands/pattern_keys.h"
#include "commands/time_stamp.h"
#include "commands/tree.h"

// Ties key names to commands: a row pairs a key's name with a function taking no arguments and
// returning an int, and with a short description. A caller gets the rows through key_table, finds
// the key by its name and calls the function in that row. The int is the command's result, and
// quit does nothing but return QUIT. Escape and Q share it, so both give the same result.
static int quit() { return QUIT; }

// Searched in this order; a key that is not here does nothing.
static const key_binding bindings[] = {
    {"E", switch_index, "switch between the CAD program's index and the directory's"},
    {"R", show_reversed, "reverse the file list"},
    {"T", tree_key, "the directory tree; again: the directories with matching drawings"},
    {"I", return_to_index_list, "the CAD program's index again"},
    {"P", show_file_info, "the name, comments, date and time"},
    {"Enter", enter_key, "change to a selector or a tree entry, or launch a drawing"},
    {"A", show_by_name, "the file list by name"},
    {"S", show_newest_first, "the file list newest first"},
    {"D", stamp_time_now, "the drawing's time stamp to now"},
    {"F", search_comments, "search the comments"},
    {"K", make_subdirectory, "make a subdirectory"},
    {"Ctrl+Z", show_all_drawings, "the base pattern back to *.rud, and the pattern with it"},
    {"Z", return_to_base_pattern, "the pattern back to the base pattern"},
    {"X", ask_file_pattern, "type a file-name pattern"},
    {"B", switch_drawings_and_backups, "switch between drawings and backups"},
    {"Ctrl+M", choose_launch_batch, "choose the launch batch"},
    {"M", application_menu, "the application menu"},
    {"Up", move_up, "the cursor up"},
    {"PgUp", page_up, "a page up"},
    {"Left", move_to_left_pane, "the pane on the left"},
    {"Right", move_to_right_pane, "the pane on the right"},
    {"End", show_help, "help"},
    {"Down", move_down, "the cursor down"},
    {"PgDn", page_down, "a page down"},
    {"Ins", ins_key, "add a selector, or put the stack's entry into the index"},
    {"Del", del_key, "delete a selector, or an entry onto the index stack"},
    {"Escape", quit, "quit"},
    {"Q", quit, "quit"},
};

// The count is worked out from the array itself, so a row added or removed needs no number changed
// here: the 28 rows now give 28. `count` is written unconditionally and must not be null.
const key_binding* key_table(int* count) {
  *count = (int)(sizeof bindings / sizeof bindings[0]);
  // The rows are static, so the pointer stays good for the whole run and the caller frees nothing.
  return bindings;
}
