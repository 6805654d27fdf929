// Where the header row and the three panes stand on the screen.
#pragma once

enum pane_id { SELECTOR_PANE = 1, INDEX_PANE = 2, FILE_PANE = 3 };

enum {
  // The frame's dividers: between the header's fields, and between the panes.
  HEADER_DIVIDER_COL = 20,
  SELECTOR_INDEX_DIVIDER_COL = 12,
  INDEX_FILE_DIVIDER_COL = 40,
  HEADER_ROW = 1,
  HEADER_LEFT_FIELD_END = 19,  // the right field runs to the second last column
  SELECTOR_LABEL_COL = 1,      // "ｾﾚｸﾀ :", the selector's name from column 7
  SELECTOR_NAME_COL = 7,
  DIRECTORY_LABEL_COL = 21,  // "ｶﾚﾝﾄ :", the directory from column 28
  DIRECTORY_COL = 28,
  SELECTOR_NAME_SHOWN = 11,  // bytes of a selector's name shown
  INDEX_TEXT_SHOWN = 27,     // bytes of an index entry shown
  FILE_NAME_COL = 41,        // a drawing's name, 8 bytes; its comments from column 50
  FILE_COMMENT_COL = 50,
  // On the bottom border: the index file in use, and the entry last chosen
  // in a menu.
  INDEX_NAME_COL = 14,
  INDEX_NAME_SHOWN = 24,
  MENU_CHOICE_COL = 43,
  MENU_CHOICE_END = 76,
};

// The columns a pane's rows use.
struct pane_columns {
  int left, right;
};
pane_columns columns_of(pane_id pane);

// The row of the frame's bottom border; the panes' rows are the ones above
// it, from screen row 3 on.
int bottom_border_row();
// How many rows a pane shows: also the step of Page Down.
int pane_rows();
// The screen row of pane row `row` (from 1).
inline int screen_row_of(int row) { return row + 2; }

// The pane and pane row (from 1) shown at screen cell (col, row), as the
// panes stand now: false for a cell on the frame, the header row or the
// borders.
bool pane_at(int col, int row, pane_id* pane, int* pane_row);
