// The menu window: its rows, the cursor and scrolling, the hot keys, and
// what a chosen entry does.

#include "commands/menu.h"

#include <cstdio>
#include <cstring>

#include "commands/batch_template.h"
#include "commands/launch.h"
#include "console/dbcs.h"
#include "console/dosv.h"
#include "console/draw.h"
#include "console/keys.h"
#include "console/window.h"
#include "panes/pane.h"
#include "platform/cp932_literal.h"

enum {
  MENU_ROWS = 21,  // rows shown at most
  ROW_LEN = 33,    // number, blank, title, blanks
  MENU_WIDTH = 35,
};

static uint8_t m_cur_y;       // the cursor's row among those shown
static uint8_t start_p_menu;  // entries scrolled above row 0

static void type_menu(int pos, int item) {
  const menu_data_format* e = &m_d[item];
  bool cursor = pos == m_cur_y;
  uint8_t attr = e->flag == '!' ? (cursor ? 0x1C : 0x71) : (cursor ? 0x1E : 0x79);
  // The title's last byte, normally its line feed, is not shown; nor is
  // half a character left by dropping it.
  int len = (int)strlen(e->name);
  int keep = dbcs_field_length(e->name, len > 0 ? len - 1 : 0);
  uint8_t no = (uint8_t)e->no;
  char row[ROW_LEN + 1];
  snprintf(row, sizeof row, "%c %.*s", no < 0x20 || dbcs_is_lead(no) ? ' ' : (char)no, keep,
           e->name);
  size_t n = strlen(row);
  memset(row + n, ' ', ROW_LEN - n);
  row[ROW_LEN] = '\0';
  print_field((uint8_t)(w_cur_x + 1), (uint8_t)(w_cur_y + 1 + pos), attr, row, ROW_LEN);
}

static void draw_all_rows(int cols) {
  for (int r = 0; r <= cols; r++) type_menu(r, start_p_menu + r);
}

static void m_down(int cols) {
  if (m_cur_y < cols) {
    m_cur_y++;
    type_menu(m_cur_y - 1, start_p_menu + m_cur_y - 1);
    type_menu(m_cur_y, start_p_menu + m_cur_y);
  } else if (start_p_menu + m_cur_y < file_items) {
    start_p_menu++;
    draw_all_rows(cols);
  }
}

static void m_up(int cols) {
  if (m_cur_y >= 1) {
    m_cur_y--;
    type_menu(m_cur_y + 1, start_p_menu + m_cur_y + 1);
    type_menu(m_cur_y, start_p_menu + m_cur_y);
  } else if (start_p_menu > 0) {
    start_p_menu--;
    draw_all_rows(cols);
  }
}

static int m_do(int do_no) {
  const menu_data_format* e = &m_d[do_no];
  // The choice stays named on the bottom border, without its line feed.
  clear_region(42, (uint8_t)last_line, 76, (uint8_t)last_line, 0x13, 0xFF);
  int len = (int)strlen(e->name);
  if (len > 0 && e->name[len - 1] == '\n') len--;
  char title[MENU_NAME_LEN + 1];
  snprintf(title, sizeof title, "%.*s", len, e->name);
  print_field(43, (uint8_t)last_line, 0x1E, title, MENU_NAME_LEN);

  if (e->flag == '%') {
    menu_mode = e->no;
    if (e->exp[0] == 0) return 0;
    memcpy(f_exp, e->exp, sizeof e->exp);
    f_exp[sizeof e->exp] = '\0';
    return 3;
  }
  if (e->flag == '!') {
    menu_mode = e->no;
    return write_launch_script(nullptr);
  }
  return 0;
}

// The first listed entry whose number is the key's character, or -1.
static int hot_key(uint16_t key) {
  char ch = (char)(key & 0xFF);
  if (ch == '\0') return -1;
  for (int i = 0; i <= file_items; i++)
    if (menu_char[i] == ch) return i;
  return -1;
}

// Every key but the cursor keys settles the menu.  The window is closed
// before the entry is carried out, so that the title it leaves on the bottom
// border is not covered again by what the window put back.
static int menu_loop(int cols) {
  int chosen = -1;
  for (;;) {
    uint16_t key = key_sense_read();
    if (key == 0x4800) {
      m_up(cols);
    } else if (key == 0x5000) {
      m_down(cols);
    } else if (key != 0x4900 && key != 0x5100) {
      if (key == 0x1C0D)
        chosen = file_items >= 0 ? start_p_menu + m_cur_y : -1;
      else if (key != 0x011B)
        chosen = hot_key(key);
      break;
    }
  }
  r_c_window();
  return chosen >= 0 ? m_do(chosen) : 0;
}

// The window of `cols` + 2 rows lies on the screen.
static bool window_fits(int cols) {
  int rows = cols + 2;
  int top = init_v_rows / 2 - rows / 2 - 1;
  return top >= 0 && top + rows + 1 <= init_v_rows - 1;
}

int sel_menu(int mode) {
  menu_char[0] = '\0';
  file_items = -1;
  def_menu = 0;
  m_cur_y = 0;
  start_p_menu = 0;
  read_bat_f(mode);
  int cols = file_items < MENU_ROWS - 1 ? file_items : MENU_ROWS - 1;
  while (cols >= 0 && !window_fits(cols)) cols--;
  // A default entry that is not shown leaves the cursor on the first row.
  m_cur_y = def_menu <= cols ? def_menu : 0;
  c_window(cols + 2, MENU_WIDTH, 0x7F);
  print((uint8_t)w_cur_x, (uint8_t)w_cur_y, 0x78,
        mode == 0 ? "       【起動バッチの選択】"_cp932 : "    【アプリケーションの起動】"_cp932,
        0xFF);
  draw_all_rows(cols);
  return menu_loop(cols);
}
