// The DOS/V console as the two front ends see it: the cell grid that the
// video BIOS operations write, and the keyboard they feed.  The terminal
// front end (platform/terminal) shows the grid on a real terminal; the
// virtual console (platform/virtual) serves the tests.  Only the process
// entry, the front ends and the tests include this header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

enum { SCREEN_MAX_COLS = 255, SCREEN_MAX_ROWS = 255 };
// The smallest screen the program's layout is made for: a front end gives
// it no smaller one, at start or later.
enum { SCREEN_MIN_COLS = 80, SCREEN_MIN_ROWS = 24 };

// The text screen: rows of (character, attribute) byte pairs and a cursor.
// The size and the cursor come first, beside the first rows, so that a
// screen of 80 x 25 keeps to the grid's first pages.
struct screen_grid {
  int cols;
  int rows;
  int cursor_col;
  int cursor_row;
  bool cursor_visible;
  uint8_t cells[SCREEN_MAX_ROWS][SCREEN_MAX_COLS][2];
};

// The keyboard and display of one front end.
class console_frontend {
 public:
  virtual ~console_frontend() = default;
  // A key word is waiting.  Never waits.
  virtual bool key_ready() = 0;
  // Shows the grid as it stands, then waits for a key word and takes it.
  virtual uint16_t key_read() = 0;
  // The console bell (07h written to the screen).
  virtual void bell() {}
  // Cells of the grid were written.  A front end may show the grid now and
  // then while the program works between two keys.
  virtual void cells_changed() {}
  // The program dropped n keys typed ahead, unread.
  virtual void keys_dropped(int n) { (void)n; }
  // The mouse event of the KEY_WORD_MOUSE that key_read gave last, and the
  // time it happened on a clock of milliseconds (for double clicks);
  // double_click is left to the caller.  False when there is none.
  virtual bool mouse_take(mouse_event* e, uint32_t* ms) {
    (void)e;
    (void)ms;
    return false;
  }
  // The console is going away (its terminal closed, or the program was asked
  // to end): every key read from now on is Escape.
  virtual bool closing() { return false; }
};

// Puts a screen of cols x rows (each 1 to 255) in place, blank in attribute
// 07h, cursor at the top-left and visible, with `fe` as its keyboard and
// display.  With no front end attached there is no double-byte console.
void console_attach(console_frontend* fe, int cols, int rows);
void console_detach();
bool console_attached();

// The front end's display has taken the size cols x rows: from the smallest
// screen up, the program hears of it (bios_on_display_size) before this
// returns, and lays the screen out again for it.  A smaller display is not
// passed on: the screen stays as it is, larger than the display.  Called
// from a key wait, when the program is between two things it does.
void console_display_resized(int cols, int rows);

const screen_grid& console_screen();

// The attached front end is closing (console_frontend::closing): a line
// input ends at once, since Escape is a byte it would take.
bool console_closing();

// Text written to standard output since the last key was read: what a person
// has had no chance to read yet.  The terminal front end prints it in the
// shell after it gives the terminal back, so that a message that ends the
// program stays readable.  CP932, NUL-terminated, the tail kept when long.
const char* console_unread_output();

// Writes the lines of con_error_line that were held while the screen was up,
// in the order they came: after the terminal is given back.
void console_write_held_errors();
