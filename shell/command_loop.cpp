// The command loop and its key table: the one place where keys meet
// commands.

#include <cstdint>

#include "commands/stack.h"
#include "console/help.h"
#include "console/keys.h"
#include "files/index_file.h"
#include "panes/file_list.h"
#include "panes/move.h"
#include "panes/pane.h"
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

static int ins() {
  if (cur_x == PANE_INDEX) stak_down();
  return 0;
}
static int del() {
  if (cur_x != PANE_SELECT) stak_up();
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
    {0x1749, index_return}, {0x1769, index_return},  // I i
    {0x1E41, by_name},      {0x1E61, by_name},       // A a
    {0x1F53, newest_first}, {0x1F73, newest_first},  // S s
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
  if (index_ex_flag == 1) save_index_file();
  return flag;
}
