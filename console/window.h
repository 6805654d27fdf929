// Pop-up windows: a framed box centred on the screen, drawn over what is
// there and taken away again by putting back the cells it covered; the yes/no
// question; and the input window.  One window is open at a time.
#pragma once

#include <cstdint>

// One cell of the screen.
struct screen_cell {
  uint8_t ch;
  uint8_t attr;
};

// A rectangle of the screen, both corners inside.
struct screen_box {
  int left, top, right, bottom;
};

// Copies the cells of `box` from the screen into `cells`, row after row, and
// back.
void save_cells(const screen_box& box, screen_cell* cells);
void restore_cells(const screen_box& box, const screen_cell* cells);

// Opens a window whose inside is `cols` columns by `rows` rows, framed, all
// in `attr`.  A double-byte character beside it that its frame cuts in two
// shows its outside half as a blank, in that half's attribute, until the
// window closes.
void open_window(int rows, int cols, uint8_t attr);
// Puts back every cell the open window covered.
void close_window();
// The open window's first inside cell.
int window_left();
int window_top();

// The screen takes a new size while a window is open: the window's cells,
// whatever its dialogue drew in it, are taken off before the new mode is
// set, and put back once the screen below is drawn for it, centred as the
// window was opened, over what it covers then (which closing puts back).
// The text cursor, where it stood in the window, goes with it.  Nothing
// happens while no window is open.
void lift_window();
void put_window_back();

// Asks `question`: true for Enter, false for any other key.  A question too
// long for the screen loses its beginning.
bool confirm(const char* question);
// The same in a window `cols` wide, which the question fills.
bool confirm_in_window(int cols, const char* question);

// What an input window takes: any byte a key gives (a search text), or the
// bytes of a name, without control bytes.
enum input_kind { INPUT_TEXT, INPUT_NAME };

// An input window of 2 rows by `cols` columns: `title` on the first row, a
// field of `field` blanks on the second from `indent` columns in, the text
// cursor shown there while a line of at most `capacity` - 1 bytes is read
// into `buffer` (capacity + 2 bytes).  The cursor is hidden and the window
// closed again; returns the text.
const char* ask_line(int cols, const char* title, int indent, int field, char* buffer, int capacity,
                     input_kind kind);
