// E and I: which index file the index pane shows.

#include "shell/index_switch.h"

#include <cstdio>
#include <cstring>

#include "commands/menu002.h"
#include "commands/stack.h"
#include "console/dbcs.h"
#include "console/draw.h"
#include "console/window.h"
#include "files/config.h"
#include "files/index_file.h"
#include "panes/pane.h"
#include "platform/cp932_literal.h"
#include "platform/platform.h"

static void index_file_of(const char* dir, char* name, size_t size) {
  snprintf(name, size, "%s\\ZE_RADA0.%s", dir, index_exp);
}

// Blanks the index pane and draws the new list from its first entry, also
// when the cursor is in another pane; with the cursor there, it goes to the
// first entry.
static void show_index_list() {
  start_point[2] = 0;
  clear_region(13, 3, 39, (uint8_t)(last_line - 1), 0x13, 0xFF);
  for (int i = 1; i <= g_f_max[2] && i + 2 < last_line; i++) index_disp(0x1a, i);
  if (cur_x == PANE_INDEX && g_f_max[2] > 0) {
    cur_y = 1;
    index_disp(0x9a, 1);
  }
}

static void leave_tree() {
  dir_index_flag = 0;
  t_mode = 0;
}

int index_switch() {
  if (index_ex_flag == 1) {
    char question[300];
    snprintf(question, sizeof question, "%s%s", index_file_name, "を保存しますか？"_cp932);
    // A launcher told to end while it asks keeps the changes, as it does
    // at its end.
    if (ok_kakunin(question) || con_closing()) save_index_file(index_list_count());
    index_stak = 0;
    index_ex_flag = 0;
  }
  char cad_index[256], data_index[256];
  index_file_of(zo_duv_path, cad_index, sizeof cad_index);
  index_file_of(c_dir, data_index, sizeof data_index);
  if (strcmp(index_file_name, cad_index) == 0) {
    dos_find ff{};
    if (dos_findfirst(data_index, 0, &ff) == 0) {
      dos_findclose(&ff);
      index_path[1][0] = '\0';
      leave_tree();
      g_f_max[2] = read_index_file(c_dir);
      show_index_list();
    } else if (ok_kakunin("ｲﾝﾃﾞｯｸｽを作成しますか？"_cp932)) {
      leave_tree();
      g_f_max[2] = 0;
      start_index_file(data_index);
      save_index_file(index_list_count());
      start_point[2] = 0;
      clear_region(13, 3, 39, (uint8_t)(last_line - 1), 0x13, 0xFF);
      // The cursor goes on in the file pane, on a row of its list.
      if (cur_x == PANE_INDEX) {
        cur_x = PANE_FILE;
        pane_keep_on_list(PANE_FILE);
        type_file(0x9b, (uint8_t)cur_y, start_point[3] + cur_y);
      }
    }
  } else {
    leave_tree();
    g_f_max[2] = read_index_file(zo_duv_path);
    show_index_list();
  }
  // The index in use is named on the bottom border.
  clear_region(15, (uint8_t)last_line, 38, (uint8_t)last_line, 0x13, 0xFF);
  char shown[25];
  int len = dbcs_field_length(index_file_name, 24);
  snprintf(shown, sizeof shown, "%.*s", len, index_file_name);
  print(14, (uint8_t)last_line, 0x1e, shown, 0xFF);
  return 0;
}

int index_return() {
  t_mode = 0;
  index_stak = 0;
  disp_index_file();
  if (cur_x == PANE_INDEX) type_file(0x9a, (uint8_t)cur_y, start_point[2] + cur_y);
  return 0;
}
