// Drawing on the text screen: texts, blanked rectangles, boxes and the
// dividers that join them.  Every call's last argument selects the
// coordinate adjustment; 0xFF keeps the coordinates absolute.
#pragma once

#include <cstdint>

// The adjusted coordinates of the last call.
extern uint8_t ex_col_x, ex_row_y, ex_col_x2, ex_row_y2;

// Line-drawing codes of the DOS/V screen.
enum : uint8_t {
  LD_TOP_LEFT = 0x01,
  LD_TOP_RIGHT = 0x02,
  LD_BOTTOM_LEFT = 0x03,
  LD_BOTTOM_RIGHT = 0x04,
  LD_VERT = 0x05,
  LD_HORZ = 0x06,
  LD_LEFT_T = 0x19,
  LD_RIGHT_T = 0x17,
  LD_TOP_T = 0x16,
  LD_BOTTOM_T = 0x15,
};

void check_adjust_crt_pos(uint8_t colx, uint8_t rowy, uint8_t adjustpos);
void check_adjust_crt_pos2(uint8_t s_col, uint8_t s_row, uint8_t e_col, uint8_t e_row,
                           uint8_t adjustpos);

// Writes `pchar` from (colx, rowy) in `uattr`; the cursor ends behind it.
void print(uint8_t colx, uint8_t rowy, uint8_t uattr, const char* pchar, uint8_t adjustpos);
// Writes `pchar` at the cursor in `uattr`; the cursor ends behind it.
void cprint(uint8_t uattr, const char* pchar);
// Blanks the rectangle, both corners included; corners past the screen are
// limited to it.
void clear_region(uint8_t s_col, uint8_t s_row, uint8_t e_col, uint8_t e_row, uint8_t uattr,
                  uint8_t adjustpos);
void draw_text_box(uint8_t s_col, uint8_t s_row, uint8_t e_col, uint8_t e_row, uint8_t uattr,
                   uint8_t adjustpos);
void draw_middle_horz_bar(uint8_t s_col, uint8_t s_row, uint8_t e_col, uint8_t uattr,
                          uint8_t adjustpos);
void draw_middle_vert_bar(uint8_t s_col, uint8_t s_row, uint8_t e_row, uint8_t uattr,
                          uint8_t adjustpos);

// Writes at most `max` bytes of a text that comes from a file at (colx, rowy)
// in `uattr`, absolute coordinates.  Its control bytes show as blanks and
// never move the cursor, and a double-byte character cut by the limit shows
// as a blank.
void print_field(uint8_t colx, uint8_t rowy, uint8_t uattr, const char* text, int max);
