// The file-name filter: X, B, Z and Ctrl+Z change the search pattern and
// rebuild the file list.

#include "panes/filter.h"

#include <cstdio>
#include <cstring>

#include "console/dbcs.h"
#include "console/dosv.h"
#include "console/draw.h"
#include "console/keys.h"
#include "console/window.h"
#include "panes/file_list.h"
#include "panes/pane.h"
#include "platform/cp932_literal.h"
#include "platform/platform.h"

// The cursor row of the selector or index pane in its normal attribute.  The
// file pane is redrawn whole by every caller, so its row is left alone.
static void unmark_other_pane() {
  if (cur_x == PANE_FILE) return;
  uint8_t attr = cur_x == PANE_INDEX ? 0x1a : 0x1b;
  type_file(attr, (uint8_t)cur_y, start_point[cur_x] + cur_y);
}

// The pattern ends at column init_v_cols - 3 of the header row.  Typed text
// may hold control bytes, so it goes out as a field.
static void show_pattern() {
  int len = (int)strlen(file_exp);
  print_field((uint8_t)(init_v_cols - (len + 2)), 1, 0x1C, file_exp, len);
}

static void blank_file_pane() {
  clear_region(41, 3, (uint8_t)(init_v_cols - 2), (uint8_t)(init_v_rows - 3), 0x13, 0xFF);
}

// The cursor on the first file, the rest of the page under it.
static void draw_file_pane() {
  cur_x = PANE_FILE;
  cur_y = 1;
  start_point[3] = 0;
  type_file(0x9b, 1, 1);
  for (int i = 2; i <= g_f_max[3] && i + 2 < last_line; i++) type_file(0x1b, (uint8_t)i, i);
}

// The list for file_exp as B and X build it.  With nothing found the cursor
// stays where it is and the pattern's place stays blank.
static void rebuild_list() {
  blank_file_pane();
  g_f_max[3] = set_g_file(file_exp);
  if (g_f_max[3] == 0) {
    start_point[3] = 0;
    print(41, 3, 0x1C, "該当ファイルなし"_cp932, 0xFF);
    return;
  }
  unmark_other_pane();
  draw_file_pane();
  show_pattern();
}

static void blank_pattern_place() {
  clear_region((uint8_t)(init_v_cols - 16), 1, (uint8_t)(init_v_cols - 3), 1, 0x13, 0xFF);
}

void input_exp() {
  char buffer[2 + 9];
  const char* text = input_line(24, "【検索ファイル名の入力】"_cp932, 8, 8, buffer, 9, INPUT_NAME);
  // A name with a drive or a directory in it would list files that every
  // other command then looks for in the current directory.
  if (text[0] == '\0' || dbcs_strrchr(text, '\\') || dbcs_strrchr(text, ':')) return;
  snprintf(file_exp, sizeof file_exp, "%.8s.%s", text, rud_bak_flag == 0 ? "rud" : "bak");
  unmark_other_pane();
  cur_x = PANE_FILE;
  blank_pattern_place();
  rebuild_list();
}

void reset_exp() {
  blank_pattern_place();
  int len = (int)strlen(file_exp);
  int keep = dbcs_field_length(file_exp, len >= 3 ? len - 3 : 0);
  char pattern[sizeof file_exp];
  snprintf(pattern, sizeof pattern, "%.*s%s", keep, file_exp, rud_bak_flag == 0 ? "bak" : "rud");
  snprintf(file_exp, sizeof file_exp, "%s", pattern);
  rud_bak_flag = rud_bak_flag == 0 ? 1 : 0;
  rebuild_list();
}

void reset_j_exp() {
  unmark_other_pane();
  cur_x = PANE_FILE;
  cur_y = 1;
  start_point[3] = 0;
  int len = (int)strlen(file_exp);
  if (len > 0)
    clear_region((uint8_t)(init_v_cols - (len + 2)), 1, (uint8_t)(init_v_cols - 3), 1, 0x13, 0xFF);
  snprintf(file_exp, sizeof file_exp, "%s", f_exp);
  rud_bak_flag = 0;
  blank_file_pane();
  // Nothing found leaves the pane blank, without a message.
  g_f_max[3] = set_g_file(file_exp);
  if (g_f_max[3] > 0) draw_file_pane();
  show_pattern();
}
