// The geometry of the panes.

#include "panes/layout.h"

#include "console/screen.h"

// Derives the panes' columns and rows from the screen size at each call, and pane_at turns a cell
// back into a pane and row by the same figures.
pane_columns columns_of(pane_id pane) {
  switch (pane) {
    case SELECTOR_PANE:
      return {1, 11};
    case INDEX_PANE:
      return {13, 39};
    case FILE_PANE:
      break;
  }
  return {FILE_NAME_COL, screen_cols() - 2};
}

int bottom_border_row() { return screen_rows() - 2; }

// On 25 rows the border is row 23, leaving 20 pane rows, screen rows 3 to 22.
int pane_rows() { return bottom_border_row() - 3; }

bool pane_at(int col, int row, pane_id* pane, int* pane_row) {
  int r = row - screen_row_of(0);
  if (r < 1 || r > pane_rows()) return false;
  for (int p = SELECTOR_PANE; p <= FILE_PANE; p++) {
    pane_columns c = columns_of((pane_id)p);
    if (col < c.left || col > c.right) continue;
    *pane = (pane_id)p;
    *pane_row = r;
    return true;
  }
  return false;
}
