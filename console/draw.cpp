// Texts, blanks, boxes and dividers, each through the video BIOS.

#include "console/draw.h"

#include <cstring>

#include "console/dbcs.h"
#include "console/dosv.h"
#include "platform/platform.h"

uint8_t ex_col_x, ex_row_y, ex_col_x2, ex_row_y2;

// A layout made for 80 x 24 is centred on a larger screen unless the bits
// of `adjustpos` keep the columns (bit 1) or the rows (bit 0) as given.
static uint8_t adjust_col(uint8_t col, uint8_t adjustpos) {
  return (adjustpos & 2) ? col : (uint8_t)(col + (init_v_cols - 80) / 2);
}

static uint8_t adjust_row(uint8_t row, uint8_t adjustpos) {
  return (adjustpos & 1) ? row : (uint8_t)(row + (init_v_rows - 24) / 2);
}

void check_adjust_crt_pos(uint8_t colx, uint8_t rowy, uint8_t adjustpos) {
  ex_col_x = adjust_col(colx, adjustpos);
  ex_row_y = adjust_row(rowy, adjustpos);
}

void check_adjust_crt_pos2(uint8_t s_col, uint8_t s_row, uint8_t e_col, uint8_t e_row,
                           uint8_t adjustpos) {
  check_adjust_crt_pos(s_col, s_row, adjustpos);
  ex_col_x2 = adjust_col(e_col, adjustpos);
  ex_row_y2 = adjust_row(e_row, adjustpos);
}

void print(uint8_t colx, uint8_t rowy, uint8_t uattr, const char* pchar, uint8_t adjustpos) {
  size_t len = strlen(pchar);
  check_adjust_crt_pos(colx, rowy, adjustpos);
  if (len == 0) return;
  bios_write_string(ex_col_x, ex_row_y, uattr, pchar, (uint16_t)(len > 0xFFFF ? 0xFFFF : len));
}

void cprint(uint8_t uattr, const char* pchar) {
  size_t len = strlen(pchar);
  if (len == 0) return;
  uint8_t col, row;
  bios_get_cursor_pos(&col, &row);
  bios_write_string(col, row, uattr, pchar, (uint16_t)(len > 0xFFFF ? 0xFFFF : len));
}

void clear_region(uint8_t s_col, uint8_t s_row, uint8_t e_col, uint8_t e_row, uint8_t uattr,
                  uint8_t adjustpos) {
  check_adjust_crt_pos2(s_col, s_row, e_col, e_row, adjustpos);
  bios_blank_window(ex_col_x, ex_row_y, ex_col_x2, ex_row_y2, uattr);
}

// One glyph at (col, row), or a run of it along the row.
static void glyph_run(uint8_t col, uint8_t row, uint8_t code, uint8_t uattr, int count) {
  if (count <= 0) return;
  bios_set_cursor_pos(col, row);
  bios_write_char_attr(code, uattr, (uint16_t)count);
}

void draw_text_box(uint8_t s_col, uint8_t s_row, uint8_t e_col, uint8_t e_row, uint8_t uattr,
                   uint8_t adjustpos) {
  check_adjust_crt_pos2(s_col, s_row, e_col, e_row, adjustpos);
  uint8_t l = ex_col_x, t = ex_row_y, r = ex_col_x2, b = ex_row_y2;
  glyph_run(l, t, LD_TOP_LEFT, uattr, 1);
  glyph_run((uint8_t)(l + 1), t, LD_HORZ, uattr, r - l - 1);
  glyph_run(r, t, LD_TOP_RIGHT, uattr, 1);
  for (int y = t + 1; y < b; y++) {
    glyph_run(l, (uint8_t)y, LD_VERT, uattr, 1);
    glyph_run(r, (uint8_t)y, LD_VERT, uattr, 1);
  }
  glyph_run(l, b, LD_BOTTOM_LEFT, uattr, 1);
  glyph_run((uint8_t)(l + 1), b, LD_HORZ, uattr, r - l - 1);
  glyph_run(r, b, LD_BOTTOM_RIGHT, uattr, 1);
}

void draw_middle_horz_bar(uint8_t s_col, uint8_t s_row, uint8_t e_col, uint8_t uattr,
                          uint8_t adjustpos) {
  check_adjust_crt_pos2(s_col, s_row, e_col, s_row, adjustpos);
  uint8_t l = ex_col_x, r = ex_col_x2, y = ex_row_y;
  glyph_run(l, y, LD_LEFT_T, uattr, 1);
  glyph_run((uint8_t)(l + 1), y, LD_HORZ, uattr, r - l - 1);
  glyph_run(r, y, LD_RIGHT_T, uattr, 1);
}

void draw_middle_vert_bar(uint8_t s_col, uint8_t s_row, uint8_t e_row, uint8_t uattr,
                          uint8_t adjustpos) {
  check_adjust_crt_pos2(s_col, s_row, s_col, e_row, adjustpos);
  uint8_t x = ex_col_x, t = ex_row_y, b = ex_row_y2;
  glyph_run(x, t, LD_TOP_T, uattr, 1);
  for (int y = t + 1; y < b; y++) glyph_run(x, (uint8_t)y, LD_VERT, uattr, 1);
  glyph_run(x, b, LD_BOTTOM_T, uattr, 1);
}

void print_field(uint8_t colx, uint8_t rowy, uint8_t uattr, const char* text, int max) {
  char field[256];
  if (max > (int)sizeof field - 1) max = (int)sizeof field - 1;
  if (max < 0) max = 0;
  int len = dbcs_field_length(text, max);
  for (int i = 0; i < len; i++) {
    char c = text[i];
    field[i] = (c == 0x07 || c == 0x08 || c == 0x0A || c == 0x0D) ? ' ' : c;
  }
  // The half of a character cut by the limit is a blank.
  if (len < max && text[len] != '\0') field[len++] = ' ';
  field[len] = '\0';
  print(colx, rowy, uattr, field, 0xFF);
}
