// Moving the cursor: the old row is redrawn normal, the pane state changes,
// the new row is redrawn highlighted.

#include "panes/move.h"

#include "console/dosv.h"
#include "console/draw.h"
#include "panes/pane.h"

// Moves the cursor through the three lists by changing cur_x, cur_y and start_point, then
// redrawing the rows affected. The entry under the cursor is start_point[cur_x] + cur_y, so a step
// changes cur_y until the edge row and the start point after that. type_file draws in the pane
// cur_x names, so the old row must be redrawn before cur_x changes.
static int normal_attr() { return cur_x == PANE_INDEX ? 0x1a : 0x1b; }
static int cursor_attr() { return cur_x == PANE_INDEX ? 0x9a : 0x9b; }

static void draw_cursor_row(int attr) {
  type_file(attr, (uint8_t)cur_y, start_point[cur_x] + cur_y);
}

// Pane rows first .. while the entry exists and the row is visible.
static void draw_rows_from(int first, int attr) {
  for (int i = first; start_point[cur_x] + i <= g_f_max[cur_x] && i + 2 < last_line; i++)
    type_file(attr, (uint8_t)i, start_point[cur_x] + i);
}

static unsigned page() { return (unsigned)(last_line - 3); }

static void change_pane(uint16_t to) {
  draw_cursor_row(normal_attr());
  cur_x = to;
  // cur_y is carried over; if the new pane's list is shorter, type_file pulls it back to the last
  // entry.
  draw_cursor_row(cursor_attr());
}

void feld_left() { change_pane(cur_x == PANE_SELECT ? PANE_FILE : cur_x - 1); }

void feld_right() { change_pane(cur_x == PANE_FILE ? PANE_SELECT : cur_x + 1); }

void feld_down() {
  if ((unsigned)(start_point[cur_x] + cur_y) >= (unsigned)g_f_max[cur_x]) return;
  if ((unsigned)cur_y + 3 < (unsigned)last_line) {
    draw_cursor_row(normal_attr());
    cur_y++;
    draw_cursor_row(cursor_attr());
    return;
  }
  start_point[cur_x]++;
  // Stops one row short of the bottom, which the cursor row fills: with last_line 23, rows 1 to
  // 19, then row 20.
  for (int i = 1; i <= last_line - 4 && start_point[cur_x] + i <= g_f_max[cur_x]; i++)
    type_file(normal_attr(), (uint8_t)i, start_point[cur_x] + i);
  draw_cursor_row(cursor_attr());
}

void feld_up() {
  if (cur_y == 1) {
    if (start_point[cur_x] == 0) return;
    start_point[cur_x]--;
    type_file(cursor_attr(), 1, start_point[cur_x] + 1);
    draw_rows_from(2, normal_attr());
    return;
  }
  draw_cursor_row(normal_attr());
  cur_y--;
  draw_cursor_row(cursor_attr());
}

// The area of the cursor's pane, blanked before a new page is drawn.
static void blank_pane() {
  uint8_t bottom = (uint8_t)(last_line - 1);
  switch (cur_x) {
    case PANE_SELECT:
      clear_region(1, 3, 11, bottom, 0x13, 0xFF);
      break;
    case PANE_INDEX:
      clear_region(13, 3, 39, bottom, 0x13, 0xFF);
      break;
    default:
      clear_region(41, 3, (uint8_t)(init_v_cols - 2), bottom, 0x13, 0xFF);
      break;
  }
}

void feld_p_down() {
  if ((unsigned)(start_point[cur_x] + page()) >= (unsigned)g_f_max[cur_x]) {
    draw_cursor_row(normal_attr());
    // An empty list gives 0 here, which type_file sets back to 1.
    cur_y = (uint16_t)(g_f_max[cur_x] - start_point[cur_x]);
    draw_cursor_row(cursor_attr());
    return;
  }
  // The last page may be shorter, and its unused rows would keep old entries.
  blank_pane();
  start_point[cur_x] = (uint16_t)(start_point[cur_x] + page());
  draw_rows_from(1, normal_attr());
  // With 45 entries and pages of 20, going from start 20 to 40 moves a cursor on row 12 to row 5.
  if ((unsigned)(start_point[cur_x] + cur_y) > (unsigned)g_f_max[cur_x])
    cur_y = (uint16_t)(g_f_max[cur_x] - start_point[cur_x]);
  draw_cursor_row(cursor_attr());
}

void feld_p_up() {
  if (start_point[cur_x] == 0) {
    draw_cursor_row(normal_attr());
    cur_y = 1;
    draw_cursor_row(cursor_attr());
    return;
  }
  if (start_point[cur_x] < (unsigned)last_line)
    start_point[cur_x] = 0;
  else
    start_point[cur_x] = (uint16_t)(start_point[cur_x] - last_line);
  // No blanking is needed, as a smaller start point fills at least as many rows.
  draw_rows_from(1, normal_attr());
  draw_cursor_row(cursor_attr());
}
