// Pop-up windows and the yes/no question.

#include "console/window.h"

#include <cstdio>
#include <cstring>

#include "console/attributes.h"
#include "console/draw.h"
#include "console/keys.h"
#include "console/screen.h"
#include "platform/double_byte.h"
#include "platform/key_names.h"
#include "platform/platform.h"

// The area the open window saved, and its cells.  It holds a whole screen,
// so no window can overrun it.
static screen_box saved_box;
static screen_cell saved_cells[255 * 255];
static int inside_left, inside_top;

static_assert(sizeof(screen_cell) == 2, "a cell is a character byte and an attribute byte");

void save_cells(const screen_box& box, screen_cell* cells) {
  int width = box.right - box.left + 1;
  if (width <= 0) return;
  for (int row = box.top; row <= box.bottom; row++) {
    bios_read_cells((uint8_t)box.left, (uint8_t)row, (uint16_t)width, &cells->ch);
    cells += width;
  }
}

void restore_cells(const screen_box& box, const screen_cell* cells) {
  int width = box.right - box.left + 1;
  if (width <= 0) return;
  for (int row = box.top; row <= box.bottom; row++) {
    bios_write_cells((uint8_t)box.left, (uint8_t)row, (uint16_t)width, &cells->ch);
    cells += width;
  }
}

void open_window(int rows, int cols, uint8_t attr) {
  int centre_col = screen_cols() / 2, centre_row = screen_rows() / 2;
  // The outer box, frame included; the halvings put an odd size's extra row
  // or column below or right of the centre.  Sums are 8-bit, as the BIOS
  // takes them.
  int top = (uint8_t)(centre_row - rows / 2 - 1);
  int bottom = (uint8_t)(top + rows + 1);
  int left = (uint8_t)(centre_col - cols / 2 - 1);
  int right = (uint8_t)(left + cols + 1);

  // Everything from column 0 to one column right of the frame is kept, as
  // far as the screen reaches.
  saved_box = {0, top, right + 1, bottom};
  if (saved_box.right > screen_cols() - 1) saved_box.right = screen_cols() - 1;
  if (saved_box.bottom > screen_rows() - 1) saved_box.bottom = screen_rows() - 1;
  save_cells(saved_box, saved_cells);

  // The halves of characters the frame cuts are blanks until the close puts
  // them back with the rest.
  for (int row = saved_box.top; row <= saved_box.bottom; row++) blank_cut_halves(row, left, right);
  blank_area(left, top, right, bottom, attr);
  draw_box(left, top, right, bottom, attr);
  inside_left = left + 1;
  inside_top = top + 1;
}

void close_window() { restore_cells(saved_box, saved_cells); }

int window_left() { return inside_left; }
int window_top() { return inside_top; }

bool confirm_in_window(int cols, const char* question) {
  open_window(2, cols, ATTR_WINDOW);
  draw_field(inside_left, inside_top, ATTR_QUESTION, question, cols);
  draw_text(inside_left, inside_top + 1, ATTR_ANSWERS, "    OK > RET  NO >AnyKey");
  uint16_t key = read_key();
  close_window();
  return key == KEY_WORD_ENTER;
}

bool confirm(const char* text) {
  // A question too long for the screen loses its beginning, so that the
  // window fits and the question itself, at the end, still shows.
  int centre = screen_cols() / 2;
  const char* question = last_whole_chars(text, 2 * (screen_cols() - 2 - centre) - 2);
  int len = (int)strlen(question);
  if (len < 24) len = 24;
  return confirm_in_window(len + 2, question);
}

const char* ask_line(int cols, const char* title, int indent, int field, char* buffer, int capacity,
                     input_kind kind) {
  open_window(2, cols, ATTR_WINDOW);
  draw_text(inside_left, inside_top, ATTR_WINDOW_TITLE, title);
  char blanks[256];
  if (field > (int)sizeof blanks - 1) field = (int)sizeof blanks - 1;
  memset(blanks, ' ', (size_t)field);
  blanks[field] = '\0';
  int col = inside_left + indent, row = inside_top + 1;
  draw_text(col, row, ATTR_FIELD, blanks);
  place_text_cursor(col, row);
  show_text_cursor();
  buffer[0] = (char)capacity;
  const char* text = kind == INPUT_NAME ? con_gets_name(buffer) : con_gets(buffer);
  hide_text_cursor();
  close_window();
  return text;
}
