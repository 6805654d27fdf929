// The file information window.

#include "commands/info.h"

#include <cstdio>
#include <cstring>

#include "console/dbcs.h"
#include "console/draw.h"
#include "console/keys.h"
#include "console/window.h"
#include "files/drawing.h"
#include "files/index_file.h"
#include "panes/file_list.h"
#include "panes/pane.h"
#include "platform/cp932_literal.h"
#include "platform/platform.h"

enum { NAME_SHOWN = 37 };

static void date_text(uint16_t wr_date, char* text, size_t size) {
  snprintf(text, size, "%d/%d/%d", 1980 + (wr_date >> 9), (wr_date >> 5) & 0x0F, wr_date & 0x1F);
}

static void time_text(uint16_t wr_time, char* text, size_t size) {
  snprintf(text, size, "%d:%d:%d", wr_time >> 11, (wr_time >> 5) & 0x3F, (wr_time & 0x1F) * 2);
}

// The last `max` bytes of `s`, starting on a character of its own.
static const char* tail_of(const char* s, int max) {
  int len = (int)strlen(s), from = 0;
  while (len - from > max) from += (dbcs_is_lead((uint8_t)s[from]) && s[from + 1]) ? 2 : 1;
  return s + from;
}

static void label(int row, const char* text) {
  print((uint8_t)w_cur_x, (uint8_t)(w_cur_y + row), 0x79, text, 0xFF);
}

static void value(int row, int col, const char* text, int max) {
  print_field((uint8_t)(w_cur_x + col), (uint8_t)(w_cur_y + row), 0x78, text, max);
}

static void index_info() {
  int no = start_point[2] + cur_y;
  if (dir_index_flag != 0 || no < 1 || no > g_f_max[2]) return;
  char name[INDEX_LINE_SIZE + 8];
  snprintf(name, sizeof name, "%s.rud", index_path[no]);
  // An entry with wildcards names no one drawing: the search would show
  // another file's date under this name.  (No CP932 trail byte is * or ?.)
  if (strpbrk(name, "*?")) return;
  dos_find ff{};
  if (dos_findfirst(name, 0, &ff) != 0) return;
  dos_findclose(&ff);
  char c1[COMMENT1_MAX + 1], c2[COMMENT2_MAX + 1], date[15], time[15];
  read_comments(name, c1, c2);
  date_text(ff.wr_date, date, sizeof date);
  time_text(ff.wr_time, time, sizeof time);

  c_window(5, 50, 0x79);
  label(0, "ファイル名:"_cp932);
  value(0, 13, tail_of(name, NAME_SHOWN), NAME_SHOWN);
  label(1, "コメント１:"_cp932);
  value(1, 13, c1, 32);
  label(2, "コメント２:"_cp932);
  value(2, 13, c2, 31);
  label(3, "作成日  　:"_cp932);
  value(3, 15, date, 14);
  label(4, "作成時刻　:"_cp932);
  value(4, 15, time, 14);
  key_sense_read();
  r_c_window();
}

static void file_info() {
  int no = start_point[3] + cur_y;
  if (no < 1 || no > g_f_max[3]) return;
  const struct_file* r = &g_files[no];
  // A drawing removed since the list was read has no date to show, as an
  // index entry without its drawing has none.
  dos_find ff{};
  if (dos_findfirst(r->name, 0, &ff) != 0) return;
  dos_findclose(&ff);
  load_g_file_times();
  char date[15], time[15];
  date_text(r->wr_date, date, sizeof date);
  time_text(r->wr_time, time, sizeof time);

  c_window(3, 30, 0x79);
  label(0, "ファイル名:"_cp932);
  value(0, 15, r->name, 12);
  label(1, "作成日  　:"_cp932);
  value(1, 15, date, 14);
  label(2, "作成時刻　:"_cp932);
  value(2, 15, time, 14);
  key_sense_read();
  r_c_window();
}

void disp_file_info() {
  if (cur_x == PANE_INDEX) index_info();
  if (cur_x == PANE_FILE) file_info();
}
