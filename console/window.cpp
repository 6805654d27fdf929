// Pop-up windows and the yes/no question.

#include "console/window.h"

#include <cstdio>
#include <cstring>

#include "console/attributes.h"
#include "console/draw.h"
#include "console/keys.h"
#include "console/screen.h"
#include "platform/bios/key_names.h"
#include "platform/platform.h"
#include "platform/text/double_byte.h"

// The area the open window saved, and its cells.  It holds a whole screen,
// so no window can overrun it.
static screen_box saved_box;
static screen_cell saved_cells[255 * 255];
static int inside_left, inside_top;
// The open window as it was opened (its inside's rows and columns) and where
// it stands now, frame included.
static bool window_open;
static int opened_rows, opened_cols;
static screen_box window_box;
// Its cells while the screen takes a new size, and the text cursor's place
// in it (-1: the cursor is elsewhere).
static screen_cell lifted_cells[255 * 255];
static int lifted_cursor_col = -1, lifted_cursor_row = -1;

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

// The outer box, frame included, of a window centred on the screen; the
// halvings put an odd size's extra row or column below or right of the
// centre.  Sums are 8-bit, as the BIOS takes them.
static screen_box centred_box(int rows, int cols) {
  int centre_col = screen_cols() / 2, centre_row = screen_rows() / 2;
  int top = (uint8_t)(centre_row - rows / 2 - 1);
  int bottom = (uint8_t)(top + rows + 1);
  int left = (uint8_t)(centre_col - cols / 2 - 1);
  int right = (uint8_t)(left + cols + 1);
  return {left, top, right, bottom};
}

// Everything from column 0 to one column right of the window's frame is
// kept, as far as the screen reaches.
static void save_under(const screen_box& box) {
  saved_box = {0, box.top, box.right + 1, box.bottom};
  if (saved_box.right > screen_cols() - 1) saved_box.right = screen_cols() - 1;
  if (saved_box.bottom > screen_rows() - 1) saved_box.bottom = screen_rows() - 1;
  save_cells(saved_box, saved_cells);

  // The halves of characters the frame cuts are blanks until the close puts
  // them back with the rest.
  for (int row = saved_box.top; row <= saved_box.bottom; row++)
    blank_cut_halves(row, box.left, box.right);
}

void open_window(int rows, int cols, uint8_t attr) {
  screen_box box = centred_box(rows, cols);
  save_under(box);
  blank_area(box.left, box.top, box.right, box.bottom, attr);
  draw_box(box.left, box.top, box.right, box.bottom, attr);
  inside_left = box.left + 1;
  inside_top = box.top + 1;
  window_open = true;
  opened_rows = rows;
  opened_cols = cols;
  window_box = box;
}

void close_window() {
  restore_cells(saved_box, saved_cells);
  window_open = false;
}

void lift_window() {
  if (!window_open) return;
  save_cells(window_box, lifted_cells);
  uint8_t col, row;
  bios_get_cursor_pos(&col, &row);
  bool inside = col >= window_box.left && col <= window_box.right && row >= window_box.top &&
                row <= window_box.bottom;
  lifted_cursor_col = inside ? col - window_box.left : -1;
  lifted_cursor_row = inside ? row - window_box.top : -1;
}

void put_window_back() {
  if (!window_open) return;
  screen_box box = centred_box(opened_rows, opened_cols);
  save_under(box);
  restore_cells(box, lifted_cells);
  inside_left = box.left + 1;
  inside_top = box.top + 1;
  window_box = box;
  // A line being typed in the window goes on where it was.
  if (lifted_cursor_col >= 0)
    bios_set_cursor_pos((uint8_t)(box.left + lifted_cursor_col),
                        (uint8_t)(box.top + lifted_cursor_row));
}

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
