// The index stack: paths taken from the index list or the file list with Del
// and given back into the index list with Ins, last in, first out.

#include "commands/stack.h"

#include <cstdio>
#include <cstring>

#include "console/draw.h"
#include "console/keys.h"
#include "console/window.h"
#include "panes/file_list.h"
#include "panes/pane.h"
#include "platform/cp932_literal.h"
#include "platform/platform.h"

char stak_index_path[STAK_MAX + 1][INDEX_LINE_SIZE];
int index_stak;

static void push(const char* path) {
  index_stak++;
  snprintf(stak_index_path[index_stak], sizeof stak_index_path[index_stak], "%s", path);
}

// index_disp draws entry `no` on pane row `no`; a scrolled pane needs the
// entry drawn on the row that shows it, the same way.
static void draw_index_row(uint8_t attr, int row, int no) {
  uint8_t y = (uint8_t)(row + 2);
  print(13, y, attr, "                         ", 0xFF);
  print_field(13, y, attr, index_path[no], 27);
}

// Index pane rows from the cursor's row to the last visible one, each with
// its entry or blank past the end of the list.
static void redraw_from_cursor(int count) {
  for (int r = cur_y; r + 2 < last_line; r++) {
    int e = start_point[2] + r;
    if (e <= count)
      draw_index_row(0x1a, r, e);
    else
      clear_region(13, (uint8_t)(r + 2), 39, (uint8_t)(r + 2), 0x13, 0xFF);
  }
}

static void stack_full() {
  c_window(1, 22, 0x7F);
  print((uint8_t)w_cur_x, (uint8_t)w_cur_y, 0x1C, "スタックがいっぱいです"_cp932, 0xFF);
  key_sense_read();
  r_c_window();
}

void stak_up() {
  if (index_stak >= STAK_MAX) {
    stack_full();
    return;
  }
  if (dir_index_flag == 1) return;
  if (cur_x == PANE_FILE) {
    if (g_f_max[3] <= 0) return;
    char cwd[INDEX_LINE_SIZE];
    if (dos_getcwd(cwd, sizeof cwd) != 0) return;
    const char* name = g_files[start_point[3] + cur_y].name;
    int base = (int)strlen(name) - 4;
    if (base < 0) base = 0;
    char path[INDEX_LINE_SIZE * 2];
    snprintf(path, sizeof path, "%s\\%.*s", cwd, base, name);
    // A path too long for an index entry is not taken, never stored cut.
    if (strlen(path) >= INDEX_LINE_SIZE - 1) return;
    index_ex_flag = 1;
    push(path);
    return;
  }
  if (cur_x != PANE_INDEX || g_f_max[2] <= 0) return;
  index_ex_flag = 1;
  int p = start_point[2] + cur_y, n = g_f_max[2];
  char taken[INDEX_LINE_SIZE];
  index_take(p, n, taken, sizeof taken);
  push(taken);
  redraw_from_cursor(n - 1);
  clear_region(13, (uint8_t)(cur_y + 2), 39, (uint8_t)(cur_y + 2), 0x13, 0xFF);
  g_f_max[2] = n - 1;
  // After the last entry the cursor moves up onto the new last one, so that
  // it never stands on a row without an entry.
  if (p > g_f_max[2] && g_f_max[2] > 0) {
    if (cur_y > 1) {
      cur_y--;
    } else {
      start_point[2]--;
      redraw_from_cursor(g_f_max[2]);
    }
    p = g_f_max[2];
  }
  if (g_f_max[2] > 0) draw_index_row(0x9a, cur_y, p);
}

void stak_down() {
  if (dir_index_flag != 0 || cur_x != PANE_INDEX || index_stak <= 0) return;
  if (g_f_max[2] >= INDEX_MAX) return;
  int p = start_point[2] + cur_y;
  int n = g_f_max[2] + 1;
  if (p > n) p = n;
  index_put(p, g_f_max[2], stak_index_path[index_stak]);
  g_f_max[2] = n;
  index_stak--;
  redraw_from_cursor(n);
  draw_index_row(0x9a, cur_y, p);
}
