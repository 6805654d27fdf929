// The menu window: its rows, the cursor and scrolling, the hot keys, the
// mouse, and what a chosen entry does.

#include "commands/menu.h"

#include <cstdio>
#include <cstring>

#include "commands/batch_template.h"
#include "commands/command_result.h"
#include "commands/launch.h"
#include "commands/pane_mouse.h"
#include "commands/pattern_keys.h"
#include "console/attributes.h"
#include "console/draw.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/window.h"
#include "panes/file_filter.h"
#include "panes/layout.h"
#include "platform/bios/key_names.h"
#include "platform/text/cp932_literal.h"
#include "platform/text/double_byte.h"

enum {
  MENU_ROWS = 21,  // rows shown at most
  ROW_LEN = 33,    // number, blank, title, blanks
  MENU_WIDTH = 35,
};

static menu_list menu;
static int cursor;  // the cursor's row among those shown, from 0
static int scroll;  // entries scrolled above row 0

static void draw_menu_row(int row, int entry) {
  const menu_entry* e = &menu.entries[entry];
  bool lit = row == cursor;
  uint8_t attr = e->kind == APPLICATION ? (lit ? ATTR_MENU_APP_CURSOR : ATTR_MENU_APP_ROW)
                                        : (lit ? ATTR_MENU_CURSOR : ATTR_MENU_ROW);
  // The title's last byte, normally its line feed, is not shown; nor is
  // half a character left by dropping it.
  int len = (int)strlen(e->title);
  int keep = whole_chars_length(e->title, len > 0 ? len - 1 : 0);
  uint8_t no = (uint8_t)e->number;
  char text[ROW_LEN + 1];
  snprintf(text, sizeof text, "%c %.*s", no < 0x20 || is_lead_byte(no) ? ' ' : (char)no, keep,
           e->title);
  size_t n = strlen(text);
  memset(text + n, ' ', ROW_LEN - n);
  text[ROW_LEN] = '\0';
  draw_field(window_left() + 1, window_top() + 1 + row, attr, text, ROW_LEN);
}

static void draw_menu_rows(int last_row) {
  for (int r = 0; r <= last_row; r++) draw_menu_row(r, scroll + r);
}

static void menu_down(int last_row) {
  if (cursor < last_row) {
    cursor++;
    draw_menu_row(cursor - 1, scroll + cursor - 1);
    draw_menu_row(cursor, scroll + cursor);
  } else if (scroll + cursor < menu.count - 1) {
    scroll++;
    draw_menu_rows(last_row);
  }
}

static void menu_up(int last_row) {
  if (cursor >= 1) {
    cursor--;
    draw_menu_row(cursor + 1, scroll + cursor + 1);
    draw_menu_row(cursor, scroll + cursor);
  } else if (scroll > 0) {
    scroll--;
    draw_menu_rows(last_row);
  }
}

void draw_menu_choice(const char* title) {
  int border = bottom_border_row();
  blank_area(MENU_CHOICE_COL - 1, border, MENU_CHOICE_END, border, ATTR_FRAME);
  int len = (int)strlen(title);
  if (len > 0 && title[len - 1] == '\n') len--;
  char shown[MENU_TITLE_LEN + 1];
  snprintf(shown, sizeof shown, "%.*s", len, title);
  draw_field(MENU_CHOICE_COL, border, ATTR_NAME, shown, MENU_TITLE_LEN);
}

static menu_result carry_out_entry(int entry) {
  const menu_entry* e = &menu.entries[entry];
  // The choice stays named on the bottom border.
  draw_menu_choice(e->title);

  if (e->kind == LAUNCH_BATCH) {
    select_section(e->number, e->title);
    if (e->pattern[0] == 0) return MENU_DONE;
    char pattern[sizeof e->pattern + 1];
    memcpy(pattern, e->pattern, sizeof e->pattern);
    pattern[sizeof e->pattern] = '\0';
    set_base_pattern(pattern);
    return MENU_NEW_PATTERN;
  }
  if (e->kind == APPLICATION) {
    int8_t chosen = selected_section();
    char chosen_title[sizeof e->title];
    snprintf(chosen_title, sizeof chosen_title, "%s", selected_section_title());
    select_section(e->number, e->title);
    if (write_launch_script(nullptr) != LAUNCHED) return MENU_DONE;
    // The application's launch is its own: the start after it comes back
    // to the launch batch the user had chosen.
    select_section(chosen, chosen_title);
    return MENU_LAUNCHED;
  }
  return MENU_DONE;
}

// The first listed entry whose number is the key's character, or -1.
static int hot_key(uint16_t key) {
  char ch = (char)(key & 0xFF);
  if (ch == '\0') return -1;
  for (int i = 0; i < menu.count; i++)
    if (menu.hot_keys[i] == ch) return i;
  return -1;
}

// The menu's row (from 0) at a screen cell, or -1 for a cell on no entry.
static int row_at(int col, int row, int last_row) {
  int r = row - (window_top() + 1);
  if (r < 0 || r > last_row || col <= window_left() || col > window_left() + ROW_LEN) return -1;
  return r;
}

// A click on an entry puts the cursor there, a double click chooses it (the
// entry's index), the wheel moves the cursor; the rest, and anything outside
// the entries, does nothing (-1).
static int menu_mouse(const mouse_event& e, int last_row) {
  if (e.action == MOUSE_WHEEL_UP || e.action == MOUSE_WHEEL_DOWN) {
    for (int i = 0; i < WHEEL_ROWS; i++)
      e.action == MOUSE_WHEEL_UP ? menu_up(last_row) : menu_down(last_row);
    return -1;
  }
  if (e.action != MOUSE_PRESS || e.button != MOUSE_LEFT) return -1;
  int r = row_at(e.col, e.row, last_row);
  if (r < 0) return -1;
  if (r != cursor) {
    int was = cursor;
    cursor = r;
    draw_menu_row(was, scroll + was);
    draw_menu_row(cursor, scroll + cursor);
  }
  return e.double_click ? scroll + cursor : -1;
}

// Every key but the cursor keys settles the menu.  The window is closed
// before the entry is carried out, so that the title it leaves on the bottom
// border is not covered again by what the window put back.
static menu_result menu_keys(int last_row) {
  int chosen = -1;
  for (;;) {
    mouse_event mouse;
    uint16_t key = read_key_or_mouse(&mouse);
    if (key == KEY_WORD_MOUSE) {
      chosen = menu_mouse(mouse, last_row);
      if (chosen >= 0) break;
    } else if (key == KEY_WORD_UP) {
      menu_up(last_row);
    } else if (key == KEY_WORD_DOWN) {
      menu_down(last_row);
    } else if (key != KEY_WORD_PGUP && key != KEY_WORD_PGDN) {
      if (key == KEY_WORD_ENTER)
        chosen = menu.count > 0 ? scroll + cursor : -1;
      else if (key != KEY_WORD_ESCAPE)
        chosen = hot_key(key);
      break;
    }
  }
  close_window();
  return chosen >= 0 ? carry_out_entry(chosen) : MENU_DONE;
}

// A window of `last_row` + 3 rows lies on the screen.
static bool window_fits(int last_row) {
  int rows = last_row + 2;
  int top = screen_rows() / 2 - rows / 2 - 1;
  return top >= 0 && top + rows + 1 <= screen_rows() - 1;
}

menu_result run_menu(bool applications_only) {
  cursor = 0;
  scroll = 0;
  read_menu_entries(applications_only, &menu);
  int last_row = menu.count - 1 < MENU_ROWS - 1 ? menu.count - 1 : MENU_ROWS - 1;
  while (last_row >= 0 && !window_fits(last_row)) last_row--;
  // A default entry that is not shown leaves the cursor on the first row.
  cursor = menu.default_entry <= last_row ? menu.default_entry : 0;
  open_window(last_row + 2, MENU_WIDTH, ATTR_WINDOW);
  draw_text(window_left(), window_top(), ATTR_WINDOW_TEXT,
            applications_only ? "    【アプリケーションの起動】"_cp932
                              : "       【起動バッチの選択】"_cp932);
  draw_menu_rows(last_row);
  return menu_keys(last_row);
}

int choose_launch_batch() {
  menu_result result = run_menu(false);
  // A launch batch that set a new base pattern rescans the file list for it.
  if (result == MENU_NEW_PATTERN) return return_to_base_pattern();
  return result == MENU_LAUNCHED ? LAUNCH_WRITTEN : GO_ON;
}

int application_menu() { return run_menu(true) == MENU_LAUNCHED ? LAUNCH_WRITTEN : GO_ON; }
