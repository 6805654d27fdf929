// Directory selection: Enter on a selector and Enter on a tree entry.

#include "panes/select_dir.h"

#include <cstdio>
#include <cstring>

#include "commands/tree.h"
#include "console/dbcs.h"
#include "console/dosv.h"
#include "console/draw.h"
#include "files/config.h"
#include "panes/file_list.h"
#include "panes/pane.h"
#include "platform/cp932_literal.h"
#include "platform/platform.h"

static void blank_header() {
  clear_region(1, 1, 19, 1, 0x13, 0xFF);
  clear_region(21, 1, (uint8_t)(init_v_cols - 2), 1, 0x13, 0xFF);
}

static void blank_file_pane() {
  clear_region(41, 3, (uint8_t)(init_v_cols - 2), (uint8_t)(init_v_rows - 3), 0x13, 0xFF);
  start_point[3] = 0;
}

static void failed() {
  print(41, 3, 0x1C, "ディレクトリ選択失敗"_cp932, 0xFF);
  file_folt = 1;
  g_f_max[3] = 0;
}

// The new directory's files, none highlighted until the cursor comes.
static void fill_file_pane() {
  g_f_max[3] = set_g_file(file_exp);
  if (g_f_max[3] == 0) {
    print(41, 3, 0x1C, "該当ファイルなし"_cp932, 0xFF);
    return;
  }
  uint16_t pane = cur_x;
  cur_x = PANE_FILE;
  for (int i = 1; i <= g_f_max[3] && i + 2 < last_line; i++) type_file(0x1b, (uint8_t)i, i);
  cur_x = pane;
}

void chenge_select() {
  int k = start_point[1] + cur_y;
  if (k < 1 || k > g_f_max[1]) return;
  blank_header();
  type_dir_mode(k);
  type_crent_dir(k);
  size_t len = strlen(c_dir);
  if (len <= 2) snprintf(c_dir + len, sizeof c_dir - len, "\\");
  dos_set_drive(res_drive(select_dir[2 * k][0]));
  bool entered = dos_chdir(c_dir) == 0;
  blank_file_pane();
  if (!entered) {
    failed();
    return;
  }
  fill_file_pane();
}

// The directory above the tree's start.  The parent entry stands for it in
// a full tree and in a narrowed one alike, and at a drive's root it is the
// root itself.
static void parent_of_tree(char* out, size_t size) {
  size_t len = strlen(tree_start);
  if (len < 3) {
    snprintf(out, size, "%c:\\", 'A' + dos_get_drive());
    return;
  }
  char dir[TREE_PATH_SIZE];
  snprintf(dir, sizeof dir, "%.*s", (int)len - 1, tree_start);
  const char* cut = dbcs_strrchr(dir, '\\');
  int keep = cut ? (int)(cut - dir) : (int)strlen(dir);
  snprintf(out, size, "%.*s\\", keep, dir);
}

void set_dir() {
  int n = start_point[2] + cur_y;
  if (n < 1 || n > g_f_max[2]) return;
  blank_header();
  char name[TREE_PATH_SIZE];
  if (n == 1) {
    parent_of_tree(name, sizeof name);
  } else {
    snprintf(name, sizeof name, "%s", sub_dir[n].name);
  }
  size_t len = strlen(name);
  if (len < 4) {
    snprintf(c_dir, sizeof c_dir, "%c:\\", name[0]);
  } else {
    snprintf(c_dir, sizeof c_dir, "%.*s", (int)len - 1, name);
  }

  bool entered = dos_chdir(c_dir) == 0;
  blank_file_pane();
  if (!entered) {
    failed();
    return;
  }
  fill_file_pane();

  print(1, 1, 0x17, "ｾﾚｸﾀ :"_cp932, 0xFF);
  print(21, 1, 0x17, "ｶﾚﾝﾄ :"_cp932, 0xFF);
  print_field(28, 1, 0x1E, c_dir, init_v_cols - 2 - 28 + 1);
  int plen = (int)strlen(file_exp);
  print_field((uint8_t)(init_v_cols - (plen + 2)), 1, 0x1C, file_exp, plen);
  read_sub();
}
