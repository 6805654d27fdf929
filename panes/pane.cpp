// The pane state, and the header row above the panes.

#include "panes/pane.h"

#include <cstdio>
#include <cstring>

#include "console/dbcs.h"
#include "console/dosv.h"
#include "console/draw.h"
#include "commands/tree.h"
#include "files/config.h"
#include "files/index_file.h"
#include "panes/file_list.h"
#include "platform/cp932_literal.h"

int last_line;
uint16_t cur_x = 3, cur_y = 1;
uint16_t start_point[4];
int g_f_max[4];
uint8_t dir_index_flag;
int t_mode;
char c_dir[100];
char file_exp[13] = "*.rud";
char f_exp[6] = "*.rud";
int8_t rud_bak_flag;
int file_folt;

void pane_keep_on_list(int pane) {
  int count = g_f_max[pane];
  int page = last_line - 3;
  if (count <= 0) {
    start_point[pane] = 0;
    return;
  }
  // A scroll past the end shows the list's last page instead.
  if (start_point[pane] >= count) start_point[pane] = (uint16_t)(count > page ? count - page : 0);
  if (cur_x != pane) return;
  if (start_point[pane] + cur_y > count) cur_y = (uint16_t)(count - start_point[pane]);
  if (cur_y < 1) cur_y = 1;
}

int index_list_count() { return dir_index_flag == 1 ? index_max : g_f_max[PANE_INDEX]; }

// The text of tree entry `no` as its row shows it.
static void tree_text(int no, char* text, int size) {
  const sub_dir_form* e = &sub_dir[no];
  int len = (int)strlen(e->name);
  if (no == 1) {
    snprintf(text, (size_t)size, "%s", e->name);
  } else if (t_mode == 1) {
    int level = e->sou > 100 ? e->sou - 100 : e->sou;
    char path[64];
    snprintf(path, sizeof path, "%.*s", len > 0 ? len - 1 : 0, e->name);
    const char* last = dbcs_strrchr(path, '\\');
    const char* own = last ? last + 1 : path;
    int blanks = 2 * level > 27 ? 27 : 2 * level;
    char indented[128];
    snprintf(indented, sizeof indented, "%*s%s", blanks, "", own);
    snprintf(text, (size_t)size, "%.*s", dbcs_field_length(indented, 30), indented);
  } else {
    snprintf(text, (size_t)size, "%.*s", len > 0 ? len - 1 : 0, e->name);
  }
}

void type_file(int col, uint8_t line, int no) {
  int max = g_f_max[cur_x];
  if (max <= 0) {
    start_point[cur_x] = 0;
    if (cur_y == 0) cur_y = 1;
    if (cur_x == PANE_FILE) print(41, 3, (uint8_t)col, "   　他を探して‥    "_cp932, 0xFF);
    if (cur_x == PANE_INDEX) cur_y = 1;
    return;
  }
  if (no > max) {
    no = max;
    // Never above the pane's first row: a scroll left past the end of a
    // shorter list would otherwise put the cursor on no row at all.
    if (start_point[cur_x] >= max) start_point[cur_x] = (uint16_t)(max - 1);
    cur_y = (uint16_t)(no - start_point[cur_x]);
    line = (uint8_t)cur_y;
  }
  if (no < 1) return;
  uint8_t row = (uint8_t)(line + 2);
  switch (cur_x) {
    case PANE_SELECT:
      clear_region(2, row, 11, row, 0x13, 0xFF);
      print_field(1, row, (uint8_t)col, select_dir[2 * no - 1], 11);
      break;
    case PANE_INDEX:
      clear_region(13, row, 39, row, 0x13, 0xFF);
      if (dir_index_flag == 0) {
        print_field(13, row, (uint8_t)col, index_path[no], 27);
      } else {
        char text[128];
        tree_text(no, text, sizeof text);
        bool marked = sub_dir[no].sou >= 100;
        uint8_t attr = marked ? (col == 0x1a ? 0x1c : 0x9c) : (col == 0x1a ? 0x1a : 0x9a);
        print_field(13, row, attr, text, (int)sizeof text - 1);
      }
      break;
    case PANE_FILE: {
      const struct_file* r = &g_files[no];
      char base[16];
      const char* dot = strchr(r->name, '.');
      int len = dot ? (int)(dot - r->name) : (int)strlen(r->name);
      snprintf(base, sizeof base, "%-8.*s", len, r->name);
      print_field(41, row, (uint8_t)col, base, 8);
      int width = init_v_cols - 51;
      if (width > COMENT_LEN) width = COMENT_LEN;
      print_field(50, row, (uint8_t)col, g_file_coment(no), width);
      break;
    }
  }
}

void index_disp(uint8_t col, int dispno) {
  if (dispno == 0) return;
  uint8_t row = (uint8_t)(dispno + 2);
  print(13, row, col, "                         ", 0xFF);
  print_field(13, row, col, index_path[dispno], 27);
}

void select_disp(uint8_t col, int dispno) {
  print_field(1, (uint8_t)(dispno + 2), col, select_dir[2 * dispno - 1], 11);
}

void type_dir_mode(int dispno) {
  print(1, 1, 0x17, "ｾﾚｸﾀ :"_cp932, 0xFF);
  print_field(7, 1, 0x1E, select_dir[2 * dispno - 1], 11);
}

// The pattern for a selector's name part: what follows its last blank, then
// the base pattern (or *.bak for backups), cut so that the whole stays a
// pattern of at most 12 characters.
static void pattern_from_tail(const char* tail) {
  const char* blank = dbcs_strrchr(tail, ' ');
  if (blank) tail = blank + 1;
  const char* base = rud_bak_flag == 0 ? f_exp : "*.bak";
  if (rud_bak_flag == 0 && tail[0] == '\n') tail = "";
  int room = (int)(sizeof file_exp - 1 - strlen(base));
  int len = dbcs_field_length(tail, room);
  snprintf(file_exp, sizeof file_exp, "%.*s%s", len, tail, base);
}

void type_crent_dir(int dispno) {
  print(21, 1, 0x17, "ｶﾚﾝﾄ :"_cp932, 0xFF);
  const char* path = select_dir[2 * dispno];
  const char* last = dbcs_strrchr(path, '\\');
  if (!last) {
    snprintf(c_dir, sizeof c_dir, "%s", path);
  } else {
    snprintf(c_dir, sizeof c_dir, "%.*s", (int)(last - path), path);
    if (last[1] != '\0') pattern_from_tail(last + 1);
  }
  // The directory stays inside the header's right field; the pattern is
  // written last and covers its end.
  print_field(28, 1, 0x1E, c_dir, init_v_cols - 2 - 28 + 1);
  int len = (int)strlen(file_exp);
  print((uint8_t)(init_v_cols - (len + 2)), 1, 0x1C, file_exp, 0xFF);
}
