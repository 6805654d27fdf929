// Pop-up windows: a framed box centred on the screen, drawn over what is
// there and taken away again by putting back the cells it covered; and the
// yes/no question.  One window is open at a time.
#pragma once

#include <cstdint>

#include "console/keys.h"

struct bchar {
  uint8_t ch;
  uint8_t attr;
};

struct text_box {
  cur_pos top;     // left column, top row
  cur_pos bottom;  // right column, bottom row
};

// The area the open window saved and its cells, row after row.  The save
// area holds a whole screen, so no window can overrun it.
extern text_box p_swap_box;
extern bchar p_swap_buffer[255 * 255];

// The open window's first interior cell.
extern uint16_t w_cur_x, w_cur_y;

void c_window(int w_hight, int w_width, uint8_t atr);
void r_c_window();
void get_text_box(const text_box* box, bchar* buffer);
void put_text_box(const text_box* box, const bchar* buffer);
// What an input window takes: any byte a key gives (a search text), or the
// bytes of a name, without control bytes.
enum input_kind { INPUT_TEXT, INPUT_NAME };

// An input window of 2 rows by `w_width` columns in 0x7F: `title` on the
// first row in 0x70, a field of `field` blanks in 0x1E on the second row
// from `indent` columns in, the text cursor shown there while a line of at
// most `capacity` - 1 bytes is read into `buffer` (capacity + 2 bytes).  The
// cursor is hidden and the window closed again; returns the text.
const char* input_line(int w_width, const char* title, int indent, int field, char* buffer,
                       int capacity, input_kind kind);
// Asks `text`; 1 for Enter, 0 for any other key.
int ok_kakunin(const char* text);
