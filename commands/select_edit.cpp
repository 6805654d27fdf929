// Editing the selector list.  The file is rewritten first; the list in memory
// follows it only when the rewrite succeeded, so the two never part.

#include "commands/select_edit.h"

#include <cstdio>
#include <cstring>

#include "console/dbcs.h"
#include "console/dosv.h"
#include "console/draw.h"
#include "console/keys.h"
#include "console/window.h"
#include "files/config.h"
#include "panes/pane.h"
#include "platform/cp932_literal.h"
#include "platform/platform.h"
#include "shell/ziz002.h"

// Blanks the selector pane and draws its selectors from the scroll position,
// none highlighted: the next cursor movement highlights the cursor row.
static void refill_pane() {
  clear_region(1, 3, 11, (uint8_t)(last_line - 1), 0x13, 0xFF);
  for (int r = 1; start_point[1] + r <= g_f_max[1] && r + 2 < last_line; r++)
    print_field(1, (uint8_t)(r + 2), 0x1b, select_dir[2 * (start_point[1] + r) - 1], 11);
}

// The window is as wide as the question, so that a long name stays inside
// it and nothing of it is left behind when the window closes.
static bool ask_delete(const char* name) {
  static const auto& tail = "\"を消去します。"_cp932;
  int centre = init_v_cols / 2;
  int widest = 2 * (init_v_cols - 2 - centre);
  int room = widest - 1 - (int)(sizeof tail - 1);
  char question[CFG_LINE_SIZE + 32];
  snprintf(question, sizeof question, "\"%.*s%s", dbcs_field_length(name, room), name, tail);
  int width = (int)strlen(question);
  if (width < 26) width = 26;
  c_window(2, width, 0x7F);
  print_field((uint8_t)w_cur_x, (uint8_t)w_cur_y, 0x71, question, width);
  print((uint8_t)w_cur_x, (uint8_t)(w_cur_y + 1), 0x79, "    OK > RET  NO >AnyKey", 0xFF);
  uint16_t key = key_sense_read();
  r_c_window();
  return key == 0x1C0D;
}

// The selectors as the file holds them now, which other launchers may have
// changed too; the cursor stays on its row as far as the list reaches.
static void show_file_selectors() {
  int n = reread_selectors(ziz_path);
  if (n >= 0) g_f_max[1] = n;
  pane_keep_on_list(PANE_SELECT);
  refill_pane();
}

void del_select() {
  int k = start_point[1] + cur_y;
  if (g_f_max[1] <= 1 || k > g_f_max[1]) return;
  if (!ask_delete(select_dir[2 * k - 1])) return;
  if (cfg_delete_selector(ziz_path, k, select_dir[2 * k - 1], select_dir[2 * k]) < 0) return;
  // The header row goes on naming the current data directory: c_dir, the
  // file list and the index pane all still belong to it.
  show_file_selectors();
}

void ins_select() {
  // A full table has no room; the file would gain a selector that the list
  // could not show.
  if (g_f_max[1] >= SELECT_MAX) return;
  // 28 columns hold the field's 20 bytes inside the window.
  char buffer[2 + 21];
  const char* name = input_line(28, "【セレクタ名の入力】"_cp932, 8, 8, buffer, 21, INPUT_NAME);
  if (strlen(c_dir) <= 2) strncat(c_dir, "\\", sizeof c_dir - strlen(c_dir) - 1);
  if (name[0] == '\0') return;

  int k = start_point[1] + cur_y;
  if (k > g_f_max[1]) k = g_f_max[1];
  if (k < 1) return;
  if (cfg_insert_selector(ziz_path, k, select_dir[2 * k - 1], select_dir[2 * k], name, c_dir) < 0)
    return;
  show_file_selectors();
}
