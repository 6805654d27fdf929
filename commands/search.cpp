// The comment search.  It works on the list in memory and reads no file; a
// rescan of the directory brings the other drawings back.

#include "commands/search.h"

#include <cstring>

#include "console/dosv.h"
#include "console/draw.h"
#include "console/keys.h"
#include "console/window.h"
#include "panes/file_list.h"
#include "panes/pane.h"
#include "platform/cp932_literal.h"
#include "platform/platform.h"

// Bytes as they are: case and character boundaries play no part.
static bool holds(const char* line, const char* text, int len) {
  int line_len = 0;
  while (line_len < COMENT_LEN && line[line_len]) line_len++;
  for (int i = 0; i + len <= line_len; i++)
    if (memcmp(line + i, text, (size_t)len) == 0) return true;
  return false;
}

void find_comm() {
  char buffer[2 + 20];
  const char* text = input_line(24, "【検索キーワードの入力】"_cp932, 2, 19, buffer, 20, INPUT_TEXT);
  int len = (int)strlen(text);
  if (len == 0) return;

  int kept = 0;
  for (int i = 1; i <= g_f_max[3]; i++) {
    if (!holds(g_file_coment(i), text, len)) continue;
    if (++kept != i) g_files[kept] = g_files[i];
  }
  g_f_max[3] = kept;

  clear_region(41, 3, (uint8_t)(init_v_cols - 2), (uint8_t)(init_v_rows - 3), 0x13, 0xFF);
  if (kept == 0) {
    start_point[3] = 0;
    print(41, 3, 0x1C, "該当ファイルなし"_cp932, 0xFF);
    file_folt = 1;
    return;
  }
  // The file pane was blanked and is drawn whole below; another pane's
  // cursor row loses its highlight.
  if (cur_x == PANE_SELECT) type_file(0x1b, (uint8_t)cur_y, start_point[1] + cur_y);
  if (cur_x == PANE_INDEX) type_file(0x1a, (uint8_t)cur_y, start_point[2] + cur_y);
  cur_x = PANE_FILE;
  cur_y = 1;
  start_point[3] = 0;
  type_file(0x9b, 1, 1);
  for (int i = 2; i <= g_f_max[3] && i + 2 < last_line; i++) type_file(0x1b, (uint8_t)i, i);
}
