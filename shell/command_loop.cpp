// The command loop and its key table: the one place where keys meet
// commands.

#include <cstdint>
#include <cstdio>

#include "commands/info.h"
#include "commands/launch.h"
#include "commands/make_dir.h"
#include "commands/menu002.h"
#include "commands/search.h"
#include "commands/select_edit.h"
#include "commands/stack.h"
#include "commands/time_stamp.h"
#include "commands/tree.h"
#include "console/help.h"
#include "console/keys.h"
#include "files/index_file.h"
#include "panes/file_list.h"
#include "panes/filter.h"
#include "panes/move.h"
#include "panes/pane.h"
#include "panes/select_dir.h"
#include "shell/index_switch.h"
#include "shell/ziz002.h"

// Each command returns what the loop's flag becomes: non-zero ends the loop.
// A command whose condition does not hold does nothing.
static int reverse() {
  g_f_r();
  return 0;
}
static int by_name() {
  ziz_sort(2);
  g_f_r();
  return 0;
}
static int newest_first() {
  ziz_sort(1);
  return 0;
}
static int up() {
  if (!(cur_y <= 1 && start_point[cur_x] == 0)) feld_up();
  return 0;
}
static int page_up() {
  feld_p_up();
  return 0;
}
static int left() {
  feld_left();
  return 0;
}
static int right() {
  feld_right();
  return 0;
}
static int help() {
  disp_help();
  return 0;
}
static int down() {
  feld_down();
  return 0;
}
static int page_down() {
  feld_p_down();
  return 0;
}

static int file_info() {
  if (cur_x != PANE_SELECT) disp_file_info();
  return 0;
}
static int time_stamp() {
  if (cur_x == PANE_FILE) set_time();
  return 0;
}
static int comment_search() {
  find_comm();
  return 0;
}
static int new_dir() {
  make_dir();
  return 0;
}

// T: the whole tree read anew, or the tree narrowed to the directories with
// matching files; each T turns to the other.
static int tree_key() {
  if (cur_x != PANE_INDEX) type_file(0x1b, (uint8_t)cur_y, start_point[cur_x] + cur_y);
  if (t_mode == 0) {
    t_mode = 1;
    read_sub();
  } else {
    t_mode = 0;
    tt_mode();
    start_point[2] = 0;
  }
  type_file(0x9a, (uint8_t)cur_y, start_point[cur_x] + cur_y);
  return 0;
}
static int all_drawings() {
  snprintf(f_exp, sizeof f_exp, "*.rud");
  reset_j_exp();
  file_folt = 0;
  return 0;
}
static int base_pattern() {
  reset_j_exp();
  file_folt = 0;
  return 0;
}
// X and B need a file list to work on.
static int ask_pattern() {
  if (file_folt == 0) input_exp();
  return 0;
}
static int switch_extension() {
  if (file_folt == 0) reset_exp();
  return 0;
}

// Enter, in three steps by the pane and what the index pane shows.
static int enter() {
  int flag = 0;
  // Step 1, on a selector: its directory becomes current; the cursor stays.
  if (cur_x == PANE_SELECT) {
    file_folt = 0;
    chenge_select();
  }
  // Step 2, on a drawing or an index entry: the launch; an empty pane
  // (0x63) leaves the loop going.
  if (cur_x == PANE_FILE || (cur_x == PANE_INDEX && dir_index_flag == 0)) {
    int result = exit_do();
    if (result != 0x63) flag = result;
  }
  // Step 3, in the tree display: the tree of the selector, or the tree
  // entry as the current directory.
  if (dir_index_flag == 1) {
    if (cur_x == PANE_SELECT) {
      type_file(0x1b, (uint8_t)cur_y, start_point[1] + cur_y);
      t_mode = 1;
      read_sub();
      cur_x = PANE_INDEX;
    } else if (cur_x == PANE_INDEX) {
      t_mode = 1;
      set_dir();
    }
  }
  return flag;
}
// A launch batch that set a new base pattern rescans the file list for it.
static int batch_selection() {
  int result = sel_menu(0);
  if (result == 3) {
    reset_j_exp();
    file_folt = 0;
    result = 0;
  }
  return result;
}
static int application_menu() { return sel_menu(1); }

static int ins() {
  if (cur_x == PANE_INDEX)
    stak_down();
  else if (cur_x == PANE_SELECT)
    ins_select();
  return 0;
}
static int del() {
  if (cur_x == PANE_SELECT)
    del_select();
  else
    stak_up();
  return 0;
}

struct key_binding {
  uint16_t key;
  int (*command)();
};

// Searched in this order; a key word that is not here does nothing.
static const key_binding key_table[] = {
    {0x1245, index_switch}, {0x1265, index_switch},  // E e
    {0x1352, reverse},      {0x1372, reverse},       // R r
    {0x1454, tree_key},     {0x1474, tree_key},      // T t
    {0x1749, index_return}, {0x1769, index_return},  // I i
    {0x1950, file_info},    {0x1970, file_info},     // P p
    {0x1C0D, enter},                                 // Enter
    {0x1E41, by_name},      {0x1E61, by_name},       // A a
    {0x1F53, newest_first}, {0x1F73, newest_first},  // S s
    {0x2044, time_stamp},   {0x2064, time_stamp},    // D d
    {0x2146, comment_search}, {0x2166, comment_search},  // F f
    {0x254B, new_dir},      {0x256B, new_dir},       // K k
    {0x2C1A, all_drawings},                          // Ctrl+Z
    {0x2C5A, base_pattern}, {0x2C7A, base_pattern},  // Z z
    {0x2D58, ask_pattern},  {0x2D78, ask_pattern},   // X x
    {0x3042, switch_extension}, {0x3062, switch_extension},  // B b
    {0x320D, batch_selection},                       // Ctrl+M
    {0x324D, application_menu}, {0x326D, application_menu},  // M m
    {0x4800, up},                                    // Up
    {0x4900, page_up},                               // PgUp
    {0x4B00, left},                                  // Left
    {0x4D00, right},                                 // Right
    {0x4F00, help},                                  // End
    {0x5000, down},                                  // Down
    {0x5100, page_down},                             // PgDn
    {0x5200, ins},                                   // Ins
    {0x5300, del},                                   // Del
};

static int dispatch(uint16_t code) {
  for (const key_binding& b : key_table)
    if (b.key == code) return b.command();
  return 0;
}

int do_main() {
  int flag = 0;
  uint16_t code = key_sense_read();
  flash_key();
  while (code != 0x011B && code != 0x1071 && code != 0x1051) {
    flag = dispatch(code);
    if (flag != 0) break;
    code = key_sense_read();
  }
  if (index_ex_flag == 1) save_index_file(index_list_count());
  return flag;
}
