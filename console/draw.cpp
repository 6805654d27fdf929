// Texts, blanks, boxes and dividers, each through the video BIOS.

#include "console/draw.h"

#include <cstring>

#include "console/screen.h"
#include "platform/platform.h"
#include "platform/text/double_byte.h"

// A screen position as the BIOS takes it, after the adjustment.
struct position {
  uint8_t col, row;
};

// A layout made for 80 x 24 is centred on a larger screen unless the bits
// of `adjust` keep the columns or the rows as given; the sums are 8-bit.
static position adjusted(int col, int row, uint8_t adjust) {
  position p;
  p.col = (adjust & KEEP_COLUMNS) ? (uint8_t)col : (uint8_t)(col + (screen_cols() - 80) / 2);
  p.row = (adjust & KEEP_ROWS) ? (uint8_t)row : (uint8_t)(row + (screen_rows() - 24) / 2);
  return p;
}

static uint16_t length_of(const char* text) {
  size_t len = strlen(text);
  return (uint16_t)(len > 0xFFFF ? 0xFFFF : len);
}

void draw_text(int col, int row, uint8_t attr, const char* text, uint8_t adjust) {
  position p = adjusted(col, row, adjust);
  if (text[0] == '\0') return;
  bios_write_string(p.col, p.row, attr, text, length_of(text));
}

void draw_text_at_cursor(uint8_t attr, const char* text) {
  if (text[0] == '\0') return;
  uint8_t col, row;
  bios_get_cursor_pos(&col, &row);
  bios_write_string(col, row, attr, text, length_of(text));
}

void draw_field(int col, int row, uint8_t attr, const char* text, int max) {
  char field[256];
  if (max > (int)sizeof field - 1) max = (int)sizeof field - 1;
  if (max < 0) max = 0;
  int len = whole_chars_length(text, max);
  for (int i = 0; i < len; i++) {
    char c = text[i];
    field[i] = (c == 0x07 || c == 0x08 || c == 0x0A || c == 0x0D) ? ' ' : c;
  }
  // The half of a character cut by the limit is a blank.
  if (len < max && text[len] != '\0') field[len++] = ' ';
  field[len] = '\0';
  draw_text(col, row, attr, field);
}

void blank_cut_halves(int row, int left, int right) {
  int count = right + 2 < screen_cols() ? right + 2 : screen_cols();
  if (row < 0 || row >= screen_rows() || left > right || count <= 0) return;
  uint8_t cells[2 * 256];
  bios_read_cells(0, (uint8_t)row, (uint16_t)count, cells);
  for (int x = 0; x < count;) {
    bool pair = x + 1 < count && is_lead_byte(cells[2 * x]) && is_trail_byte(cells[2 * x + 2]);
    int half = -1;
    if (pair && x == left - 1) half = x;
    if (pair && x == right) half = x + 1;
    if (half >= 0) {
      cells[2 * half] = ' ';
      bios_write_cells((uint8_t)half, (uint8_t)row, 1, &cells[2 * half]);
    }
    x += pair ? 2 : 1;
  }
}

void blank_area(int left, int top, int right, int bottom, uint8_t attr, uint8_t adjust) {
  position from = adjusted(left, top, adjust), to = adjusted(right, bottom, adjust);
  bios_blank_window(from.col, from.row, to.col, to.row, attr);
}

// One glyph at (col, row), or a run of it along the row.
static void glyph_run(int col, int row, uint8_t code, uint8_t attr, int count) {
  if (count <= 0) return;
  bios_set_cursor_pos((uint8_t)col, (uint8_t)row);
  bios_write_char_attr(code, attr, (uint16_t)count);
}

// A row of the box: its two ends and the line between.
static void box_row(int left, int right, int row, uint8_t first, uint8_t line, uint8_t last,
                    uint8_t attr) {
  glyph_run(left, row, first, attr, 1);
  glyph_run(left + 1, row, line, attr, right - left - 1);
  glyph_run(right, row, last, attr, 1);
}

void draw_box(int left, int top, int right, int bottom, uint8_t attr, uint8_t adjust) {
  position a = adjusted(left, top, adjust), b = adjusted(right, bottom, adjust);
  box_row(a.col, b.col, a.row, LINE_TOP_LEFT, LINE_HORIZONTAL, LINE_TOP_RIGHT, attr);
  for (int y = a.row + 1; y < b.row; y++) {
    glyph_run(a.col, y, LINE_VERTICAL, attr, 1);
    glyph_run(b.col, y, LINE_VERTICAL, attr, 1);
  }
  box_row(a.col, b.col, b.row, LINE_BOTTOM_LEFT, LINE_HORIZONTAL, LINE_BOTTOM_RIGHT, attr);
}

void draw_horizontal_divider(int left, int row, int right, uint8_t attr, uint8_t adjust) {
  position a = adjusted(left, row, adjust), b = adjusted(right, row, adjust);
  box_row(a.col, b.col, a.row, LINE_LEFT_JOIN, LINE_HORIZONTAL, LINE_RIGHT_JOIN, attr);
}

void draw_vertical_divider(int col, int top, int bottom, uint8_t attr, uint8_t adjust) {
  position a = adjusted(col, top, adjust), b = adjusted(col, bottom, adjust);
  glyph_run(a.col, a.row, LINE_TOP_JOIN, attr, 1);
  for (int y = a.row + 1; y < b.row; y++) glyph_run(a.col, y, LINE_VERTICAL, attr, 1);
  glyph_run(a.col, b.row, LINE_BOTTOM_JOIN, attr, 1);
}
