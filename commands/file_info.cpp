// The file information window.

#include "commands/file_info.h"

#include <cstdio>
#include <cstring>

#include "commands/command_result.h"
#include "console/attributes.h"
#include "console/draw.h"
#include "console/keys.h"
#include "console/window.h"
#include "files/drawing_comments.h"
#include "files/index_file.h"
#include "panes/file_list.h"
#include "panes/pane_state.h"
#include "platform/platform.h"
#include "platform/text/cp932_literal.h"
#include "platform/text/double_byte.h"

enum { NAME_SHOWN = 37 };

static void date_text(uint16_t date, char* text, size_t size) {
  int year, month, day;
  dos_date_fields(date, &year, &month, &day);
  snprintf(text, size, "%d/%d/%d", year, month, day);
}

static void time_text(uint16_t time, char* text, size_t size) {
  int hour, minute, second;
  dos_time_fields(time, &hour, &minute, &second);
  snprintf(text, size, "%d:%d:%d", hour, minute, second);
}

// A row of the window: its label, and its value from column `col` of the
// inside on, at most `max` bytes.
struct info_row {
  const char* label;
  int col;
  const char* value;
  int max;
};

// The window of `count` rows, `cols` wide, until a key is pressed.
static void show_rows(const info_row* rows, int count, int cols) {
  open_window(count, cols, ATTR_INFO_WINDOW);
  for (int r = 0; r < count; r++) {
    int y = window_top() + r;
    draw_text(window_left(), y, ATTR_INFO_WINDOW, rows[r].label);
    draw_field(window_left() + rows[r].col, y, ATTR_WINDOW_TEXT, rows[r].value, rows[r].max);
  }
  read_key();
  close_window();
}

static void index_entry_info(int i) {
  if (index_pane_shows_tree() || i < 1 || i > index_count()) return;
  char name[INDEX_LINE_SIZE + 8];
  snprintf(name, sizeof name, "%s.rud", index_entry(i));
  // An entry with wildcards names no one drawing: the search would show
  // another file's date under this name.  (No CP932 trail byte is * or ?.)
  if (strpbrk(name, "*?")) return;
  dos_find ff{};
  if (dos_findfirst(name, 0, &ff) != 0) return;
  dos_findclose(&ff);
  char c1[COMMENT1_MAX + 1], c2[COMMENT2_MAX + 1], date[15], time[15];
  read_comments(name, c1, c2);
  date_text(ff.write_date, date, sizeof date);
  time_text(ff.write_time, time, sizeof time);
  const info_row rows[] = {
      {"ファイル名:"_cp932, 13, last_whole_chars(name, NAME_SHOWN), NAME_SHOWN},
      {"コメント１:"_cp932, 13, c1, 32},
      {"コメント２:"_cp932, 13, c2, 31},
      {"作成日  　:"_cp932, 15, date, 14},
      {"作成時刻　:"_cp932, 15, time, 14},
  };
  show_rows(rows, 5, 50);
}

static void drawing_info(int i) {
  if (i < 1 || i > file_count()) return;
  // A drawing removed since the list was read has no date to show, as an
  // index entry without its drawing has none.
  dos_find ff{};
  if (dos_findfirst(file_name(i), 0, &ff) != 0) return;
  dos_findclose(&ff);
  char date[15], time[15];
  date_text(file_date(i), date, sizeof date);
  time_text(file_time(i), time, sizeof time);
  const info_row rows[] = {
      {"ファイル名:"_cp932, 15, file_name(i), 12},
      {"作成日  　:"_cp932, 15, date, 14},
      {"作成時刻　:"_cp932, 15, time, 14},
  };
  show_rows(rows, 3, 30);
}

int show_file_info() {
  pane_id pane = cursor_pane();
  int i = pane_scroll(pane) + cursor_row();
  if (pane == INDEX_PANE) index_entry_info(i);
  if (pane == FILE_PANE) drawing_info(i);
  return GO_ON;
}
