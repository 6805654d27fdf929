// The geometry of the panes.

#include "panes/layout.h"

#include "console/screen.h"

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

int pane_rows() { return bottom_border_row() - 3; }
