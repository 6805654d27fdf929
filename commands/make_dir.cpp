// The new directory.  Nothing is redrawn and the current directory stays.

#include "commands/make_dir.h"

#include <cstdio>
#include <cstring>

#include "console/dbcs.h"
#include "console/draw.h"
#include "console/keys.h"
#include "console/window.h"
#include "panes/pane.h"
#include "platform/cp932_literal.h"
#include "platform/platform.h"

static void failed() {
  c_window(1, 30, 0x79);
  print((uint8_t)w_cur_x, (uint8_t)w_cur_y, 0x71, "ｻﾌﾞﾃﾞｨﾚｸﾄﾘ作成に失敗しました。"_cp932, 0xFF);
  key_sense_read();
  r_c_window();
}

void make_dir() {
  char buffer[2 + 21];
  const char* name = input_line(26, "【作成ｻﾌﾞﾃﾞｨﾚｸﾄﾘ名の入力】"_cp932, 8, 8, buffer, 21, INPUT_NAME);
  if (name[0] == '\0' || name[0] == 0x1B) return;

  if (strlen(c_dir) <= 2) strncat(c_dir, "\\", sizeof c_dir - strlen(c_dir) - 1);
  size_t len = strlen(c_dir);
  // A trail byte may be 5Ch: only a backslash of its own ends the directory.
  bool ends = len > 0 && dbcs_strrchr(c_dir, '\\') == c_dir + len - 1;
  char path[sizeof c_dir + 2 + 21];
  snprintf(path, sizeof path, "%s%s%s", c_dir, ends ? "" : "\\", name);
  if (dos_mkdir(path) != 0) failed();
}
