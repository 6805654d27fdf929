// The new directory.  Nothing is redrawn and the current directory stays.

#include "commands/make_dir.h"

#include <cstdio>
#include <cstring>

#include "console/dbcs.h"
#include "console/draw.h"
#include "console/keys.h"
#include "console/window.h"
#include "panes/pane.h"
#include "platform/platform.h"

static void failed() {
  c_window(1, 30, 0x79);
  print((uint8_t)w_cur_x, (uint8_t)w_cur_y, 0x71, "ｻﾌﾞﾃﾞｨﾚｸﾄﾘ作成に失敗しました。", 0xFF);
  key_sense_read();
  r_c_window();
}

void make_dir() {
  c_window(2, 26, 0x7f);
  print((uint8_t)w_cur_x, (uint8_t)w_cur_y, 0x70, "【作成ｻﾌﾞﾃﾞｨﾚｸﾄﾘ名の入力】", 0xFF);
  print((uint8_t)(w_cur_x + 8), (uint8_t)(w_cur_y + 1), 0x1e, "        ", 0xFF);
  cur_pos at;
  at.pos.x = (uint8_t)(w_cur_x + 8);
  at.pos.y = (uint8_t)(w_cur_y + 1);
  set_cur(&at);
  disp_cur();
  char buffer[2 + 21];
  buffer[0] = 21;
  const char* name = con_gets(buffer);
  kill_cur();
  r_c_window();
  if (name[0] == '\0' || name[0] == 0x1B) return;

  if (strlen(c_dir) <= 2) strncat(c_dir, "\\", sizeof c_dir - strlen(c_dir) - 1);
  size_t len = strlen(c_dir);
  // A trail byte may be 5Ch: only a backslash of its own ends the directory.
  bool ends = len > 0 && dbcs_strrchr(c_dir, '\\') == c_dir + len - 1;
  char path[sizeof c_dir + 2 + 21];
  snprintf(path, sizeof path, "%s%s%s", c_dir, ends ? "" : "\\", name);
  if (dos_mkdir(path) != 0) failed();
}
