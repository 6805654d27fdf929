// Drawing on the text screen: texts, blanked rectangles, boxes and the
// dividers that join them.  Positions are (column, row) from the top-left
// corner.  Every drawing of the system gives them as they are; the last
// argument can centre a layout made for 80 x 24 on a larger screen instead.
#pragma once

#include <cstdint>

enum : uint8_t {
  CENTRED = 0x00,       // columns and rows centred
  KEEP_ROWS = 0x01,     // ... but the rows as given
  KEEP_COLUMNS = 0x02,  // ... but the columns as given
  AS_GIVEN = 0xFF,      // positions as given
};

// Line-drawing codes of the DOS/V screen.
enum : uint8_t {
  LINE_TOP_LEFT = 0x01,
  LINE_TOP_RIGHT = 0x02,
  LINE_BOTTOM_LEFT = 0x03,
  LINE_BOTTOM_RIGHT = 0x04,
  LINE_VERTICAL = 0x05,
  LINE_HORIZONTAL = 0x06,
  LINE_LEFT_JOIN = 0x19,
  LINE_RIGHT_JOIN = 0x17,
  LINE_TOP_JOIN = 0x16,
  LINE_BOTTOM_JOIN = 0x15,
};

// Writes `text` from (col, row) in `attr`; the text cursor ends behind it.
// The bytes 07h, 08h, 0Ah and 0Dh act as bell, backspace, line feed and
// carriage return, and a text past the last column goes on in the next row.
void draw_text(int col, int row, uint8_t attr, const char* text, uint8_t adjust = AS_GIVEN);
// Writes `text` at the text cursor in `attr`; the cursor ends behind it.
void draw_text_at_cursor(uint8_t attr, const char* text);
// Writes at most `max` bytes of a text that comes from a file at (col, row)
// in `attr`.  Its control bytes show as blanks and never move the cursor, and
// a double-byte character cut by the limit shows as a blank.
void draw_field(int col, int row, uint8_t attr, const char* text, int max);

// Before a drawing covers columns `left` to `right` of `row`: a double-byte
// character that it would cut in two loses the half outside them, a blank in
// that half's attribute, as the screen cannot show half a character.  The
// row is read from its first cell, as the screen shows it.
void blank_cut_halves(int row, int left, int right);

// Blanks the rectangle, both corners included; corners past the screen are
// limited to it.
void blank_area(int left, int top, int right, int bottom, uint8_t attr, uint8_t adjust = AS_GIVEN);
// A single-line box on the outermost cells of the rectangle.
void draw_box(int left, int top, int right, int bottom, uint8_t attr, uint8_t adjust = AS_GIVEN);
// A divider across a box whose edges lie in columns `left` and `right`.
void draw_horizontal_divider(int left, int row, int right, uint8_t attr, uint8_t adjust = AS_GIVEN);
// A divider down a box whose edges lie in rows `top` and `bottom`.
void draw_vertical_divider(int col, int top, int bottom, uint8_t attr, uint8_t adjust = AS_GIVEN);
