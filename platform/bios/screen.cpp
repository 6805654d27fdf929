// The text screen: a grid of (character, attribute) cells and a cursor, and
// the video BIOS services that write and read it.  The front end attached to
// it shows the grid and supplies the keys.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bios/double_click.h"
#include "platform/bios/key_names.h"
#include "platform/console.h"
#include "platform/dos/dos_path.h"
#include "platform/platform.h"
#include "platform/text/cp932.h"

static screen_grid grid;
static console_frontend* frontend = nullptr;

// Text written to standard output since the last key was read.
static char unread[1024];
static size_t unread_len = 0;

static void blank_rows(int top, int bottom, int left, int right, uint8_t attr) {
  for (int y = top; y <= bottom; y++)
    for (int x = left; x <= right; x++) {
      grid.cells[y][x][0] = ' ';
      grid.cells[y][x][1] = attr;
    }
}

void console_attach(console_frontend* fe, int cols, int rows) {
  if (cols < 1) cols = 1;
  if (cols > SCREEN_MAX_COLS) cols = SCREEN_MAX_COLS;
  if (rows < 1) rows = 1;
  if (rows > SCREEN_MAX_ROWS) rows = SCREEN_MAX_ROWS;
  frontend = fe;
  grid.cols = cols;
  grid.rows = rows;
  blank_rows(0, rows - 1, 0, cols - 1, 0x07);
  grid.cursor_col = 0;
  grid.cursor_row = 0;
  grid.cursor_visible = true;
  unread_len = 0;
  unread[0] = '\0';
}

void console_detach() { frontend = nullptr; }

bool console_attached() { return frontend != nullptr; }

const screen_grid& console_screen() { return grid; }

bool console_closing() { return frontend && frontend->closing(); }

const char* console_unread_output() { return unread; }

static void remember_unread(const char* text, size_t len) {
  if (len >= sizeof unread) {
    text += len - (sizeof unread - 1);
    len = sizeof unread - 1;
  }
  if (unread_len + len >= sizeof unread) {
    size_t drop = unread_len + len - (sizeof unread - 1);
    memmove(unread, unread + drop, unread_len - drop);
    unread_len -= drop;
  }
  memcpy(unread + unread_len, text, len);
  unread_len += len;
  unread[unread_len] = '\0';
}

// ---------------------------------------------------------------------------
// Cursor.

void bios_set_cursor_pos(uint8_t col, uint8_t row) {
  grid.cursor_col = col;
  grid.cursor_row = row;
}

void bios_get_cursor_pos(uint8_t* col, uint8_t* row) {
  *col = (uint8_t)grid.cursor_col;
  *row = (uint8_t)grid.cursor_row;
}

void bios_set_cursor_shape(uint8_t start, uint8_t end) { grid.cursor_visible = !(start & 0x20); }

uint16_t bios_screen_cols() { return (uint16_t)grid.cols; }

uint8_t bios_screen_rows_less_one() { return (uint8_t)(grid.rows - 1); }

static void changed();

static void (*display_size_handler)(int cols, int rows);

void bios_on_display_size(void (*handler)(int cols, int rows)) { display_size_handler = handler; }

void console_display_resized(int cols, int rows) {
  if (!frontend || !display_size_handler) return;
  if (cols < SCREEN_MIN_COLS || rows < SCREEN_MIN_ROWS) return;
  if (cols > SCREEN_MAX_COLS) cols = SCREEN_MAX_COLS;
  if (rows > SCREEN_MAX_ROWS) rows = SCREEN_MAX_ROWS;
  if (cols == grid.cols && rows == grid.rows) return;
  display_size_handler(cols, rows);
}

void bios_set_text_mode(int cols, int rows) {
  if (cols < 1) cols = 1;
  if (cols > SCREEN_MAX_COLS) cols = SCREEN_MAX_COLS;
  if (rows < 1) rows = 1;
  if (rows > SCREEN_MAX_ROWS) rows = SCREEN_MAX_ROWS;
  grid.cols = cols;
  grid.rows = rows;
  blank_rows(0, rows - 1, 0, cols - 1, 0x07);
  if (grid.cursor_col >= cols) grid.cursor_col = cols - 1;
  if (grid.cursor_row >= rows) grid.cursor_row = rows - 1;
  changed();
}

// ---------------------------------------------------------------------------
// Writing.

static bool on_screen(int col, int row) {
  return col >= 0 && col < grid.cols && row >= 0 && row < grid.rows;
}

// Each write tells the front end, which may show the screen while the
// program works (a tree walk's progress window).
static void changed() {
  if (frontend) frontend->cells_changed();
}

void bios_blank_window(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr) {
  if (!frontend) return;
  int r = right < grid.cols ? right : grid.cols - 1;
  int b = bottom < grid.rows ? bottom : grid.rows - 1;
  if (left > r || top > b) return;
  blank_rows(top, b, left, r, attr);
  changed();
}

void bios_write_char_attr(uint8_t ch, uint8_t attr, uint16_t count) {
  if (!frontend) return;
  int col = grid.cursor_col, row = grid.cursor_row;
  for (uint16_t i = 0; i < count; i++) {
    if (col >= grid.cols) {
      col = 0;
      row++;
    }
    if (!on_screen(col, row)) break;
    grid.cells[row][col][0] = ch;
    grid.cells[row][col][1] = attr;
    col++;
  }
  changed();
}

// The screen moves up one row; the new bottom row is blank in `attr`.
static void scroll_up(uint8_t attr) {
  for (int y = 0; y + 1 < grid.rows; y++)
    memcpy(grid.cells[y], grid.cells[y + 1], sizeof grid.cells[y]);
  blank_rows(grid.rows - 1, grid.rows - 1, 0, grid.cols - 1, attr);
}

static void line_feed(uint8_t attr) {
  if (grid.cursor_row + 1 >= grid.rows) {
    scroll_up(attr);
    grid.cursor_row = grid.rows - 1;
  } else {
    grid.cursor_row++;
  }
}

// One byte in teletype fashion at the cursor.  With keep_attr the cell keeps
// its attribute, as DOS's own console output does; otherwise it takes `attr`.
static void put_byte(uint8_t b, uint8_t attr, bool keep_attr) {
  if (grid.cursor_row >= grid.rows) grid.cursor_row = grid.rows - 1;
  switch (b) {
    case 0x07:
      if (frontend) frontend->bell();
      return;
    case 0x08:
      if (grid.cursor_col > 0) grid.cursor_col--;
      return;
    case 0x0A:
      line_feed(keep_attr && on_screen(grid.cursor_col, grid.cursor_row)
                    ? grid.cells[grid.cursor_row][grid.cursor_col][1]
                    : attr);
      return;
    case 0x0D:
      grid.cursor_col = 0;
      return;
  }
  if (grid.cursor_col >= grid.cols) {
    grid.cursor_col = 0;
    line_feed(attr);
  }
  uint8_t* cell = grid.cells[grid.cursor_row][grid.cursor_col];
  cell[0] = b;
  if (!keep_attr) cell[1] = attr;
  grid.cursor_col++;
}

void bios_write_string(uint8_t col, uint8_t row, uint8_t attr, const char* text, uint16_t len) {
  if (!frontend) return;
  grid.cursor_col = col;
  grid.cursor_row = row;
  for (uint16_t i = 0; i < len; i++) {
    uint8_t b = (uint8_t)text[i];
    // A plain byte inside the row goes straight to its cell; put_byte does
    // the same, and the control bytes, the wrap and the scroll besides.
    bool plain = b != 0x07 && b != 0x08 && b != 0x0A && b != 0x0D;
    if (plain && grid.cursor_row < grid.rows && grid.cursor_col < grid.cols) {
      uint8_t* cell = grid.cells[grid.cursor_row][grid.cursor_col++];
      cell[0] = b;
      cell[1] = attr;
    } else {
      put_byte(b, attr, false);
    }
  }
  changed();
}

void bios_read_cells(uint8_t col, uint8_t row, uint16_t count, uint8_t* pairs) {
  for (uint16_t i = 0; i < count; i++) {
    int x = col + i;
    if (frontend && on_screen(x, row)) {
      pairs[2 * i] = grid.cells[row][x][0];
      pairs[2 * i + 1] = grid.cells[row][x][1];
    } else {
      pairs[2 * i] = ' ';
      pairs[2 * i + 1] = 0;
    }
  }
}

void bios_write_cells(uint8_t col, uint8_t row, uint16_t count, const uint8_t* pairs) {
  if (!frontend) return;
  for (uint16_t i = 0; i < count; i++) {
    int x = col + i;
    if (!on_screen(x, row)) break;
    grid.cells[row][x][0] = pairs[2 * i];
    grid.cells[row][x][1] = pairs[2 * i + 1];
  }
  changed();
}

// ---------------------------------------------------------------------------
// Standard output.

void con_write(const char* text) {
  size_t len = strlen(text);
  if (!frontend) {
    fwrite(text, 1, len, stdout);
    fflush(stdout);
    return;
  }
  for (size_t i = 0; i < len; i++) {
    if (text[i] == 0x1B && strncmp(text + i + 1, "[2J", 3) == 0) {
      // ANSI clear screen: blank in the attribute DOS's console uses, cursor home.
      blank_rows(0, grid.rows - 1, 0, grid.cols - 1, 0x07);
      grid.cursor_col = 0;
      grid.cursor_row = 0;
      i += 3;
      continue;
    }
    remember_unread(text + i, 1);
    put_byte((uint8_t)text[i], 0x07, true);
  }
  changed();
}

// ---------------------------------------------------------------------------
// Standard error.

// Lines held while the screen is up, each ended by a line feed; a line that
// does not fit is dropped whole.
static char held_errors[4096];
static size_t held_len = 0;

// A CP932 line as the terminal's text: UTF-8, control bytes left out.
static void write_error_line(const char* text) {
  std::string out;
  const uint8_t* s = (const uint8_t*)text;
  for (size_t i = 0; s[i] != '\0'; i++) {
    uint32_t cp;
    if (cp932_is_lead(s[i]) && cp932_is_trail(s[i + 1])) {
      cp = cp932_pair_to_ucs(s[i], s[i + 1]);
      i++;
    } else {
      cp = cp932_single_to_ucs(s[i]);
    }
    if (cp < 0x20 || cp == 0x7F) continue;
    char utf8[4];
    out.append(utf8, (size_t)utf8_encode(cp, utf8));
  }
  out += '\n';
  fflush(stdout);
  fwrite(out.data(), 1, out.size(), stderr);
  fflush(stderr);
}

void con_error_line(const char* text) {
  if (!frontend) {
    write_error_line(text);
    return;
  }
  size_t len = strlen(text);
  if (held_len + len + 1 >= sizeof held_errors) return;
  memcpy(held_errors + held_len, text, len);
  held_len += len;
  held_errors[held_len++] = '\n';
  held_errors[held_len] = '\0';
}

void console_write_held_errors() {
  for (char* line = held_errors; line < held_errors + held_len;) {
    char* end = static_cast<char*>(memchr(line, '\n', (size_t)(held_errors + held_len - line)));
    *end = '\0';
    write_error_line(line);
    line = end + 1;
  }
  held_len = 0;
  held_errors[0] = '\0';
}

// ---------------------------------------------------------------------------
// Keyboard.

bool bios_key_ready() { return frontend && frontend->key_ready(); }

uint16_t bios_key_read() {
  // What the program does for the next key takes the files as they are then.
  dos_path_key_read();
  if (!frontend) return 0;
  uint16_t key = frontend->key_read();
  unread_len = 0;
  unread[0] = '\0';
  return key;
}

void dos_flush_keys() {
  int dropped = 0;
  bool press_dropped = false;
  while (bios_key_ready()) {
    // A mouse event goes with the word that stands for it.
    if (bios_key_read() == KEY_WORD_MOUSE) {
      mouse_event e;
      if (mouse_read_event(&e) && e.action == MOUSE_PRESS) press_dropped = true;
    }
    dropped++;
  }
  if (dropped > 0 && frontend) frontend->keys_dropped(dropped);
  // A press dropped is the first half of no double click.  The press read
  // just before (the command loop's first event) still is: the second press
  // of a double click comes after this flush.
  if (press_dropped) forget_last_click();
}

// ---------------------------------------------------------------------------
// Mouse.

bool mouse_read_event(mouse_event* e) {
  uint32_t ms = 0;
  if (!frontend || !frontend->mouse_take(e, &ms)) return false;
  e->double_click = is_double_click(*e, ms);
  return true;
}

static const uint8_t dbcs_table[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
static const uint8_t no_dbcs_table[] = {0, 0};

const uint8_t* dos_dbcs_lead_table() { return frontend ? dbcs_table : no_dbcs_table; }
