// Drawing the panes and the header row.  Drawing only reads what the panes
// hold: the cursor and the scrolls are the model's (panes/pane_state.h),
// which keeps them on the lists before anything is drawn.

#include "panes/pane_view.h"

#include <cstdio>
#include <cstring>

#include "console/attributes.h"
#include "console/draw.h"
#include "console/keys.h"
#include "console/screen.h"
#include "files/config_file.h"
#include "files/drawing_comments.h"
#include "files/index_file.h"
#include "panes/current_directory.h"
#include "panes/directory_tree.h"
#include "panes/file_filter.h"
#include "panes/file_list.h"
#include "panes/pane_state.h"
#include "platform/text/cp932_literal.h"
#include "platform/text/double_byte.h"

uint8_t normal_attr(pane_id pane) { return pane == INDEX_PANE ? ATTR_INDEX_ROW : ATTR_ROW; }
uint8_t cursor_attr(pane_id pane) {
  return pane == INDEX_PANE ? ATTR_INDEX_CURSOR : ATTR_ROW_CURSOR;
}

// The text of tree entry `entry` as its row shows it: the whole path of the
// first entry; below it indented names in the whole tree, whole paths in the
// narrowed one.
static void tree_text(int entry, char* text, int size) {
  // A name's last byte, the closing backslash of a directory, is dropped from every entry but the
  // first. Cut that way, "C:\WORK\SRC\" gives the path "C:\WORK\SRC", whose part after the last
  // backslash is "SRC".
  const tree_entry& e = tree_entry_at(entry);
  int len = (int)strlen(e.name);
  if (entry == 1) {
    snprintf(text, (size_t)size, "%s", e.name);
  } else if (tree_shown_whole()) {
    // A level above TREE_MARK has that amount taken off, so that the indentation follows the depth
    // alone.
    int level = e.level > TREE_MARK ? e.level - TREE_MARK : e.level;
    char path[64];
    snprintf(path, sizeof path, "%.*s", len > 0 ? len - 1 : 0, e.name);
    // The second byte of a CP932 character can equal a backslash, so a plain byte search could
    // split a name in the middle of a character.
    const char* last = find_last_char(path, '\\');
    const char* own = last ? last + 1 : path;
    // Two blanks a level, at most 27: level 13 gives 26, level 14 and deeper 27. With the cut at
    // 30 bytes below, at least three bytes stay for the name.
    int blanks = 2 * level > 27 ? 27 : 2 * level;
    char indented[128];
    snprintf(indented, sizeof indented, "%*s%s", blanks, "", own);
    snprintf(text, (size_t)size, "%.*s", whole_chars_length(indented, 30), indented);
  } else {
    snprintf(text, (size_t)size, "%.*s", len > 0 ? len - 1 : 0, e.name);
  }
}

void blank_pane_row(pane_id pane, int row) {
  pane_columns c = columns_of(pane);
  blank_area(c.left, screen_row_of(row), c.right, screen_row_of(row), ATTR_FRAME);
}

void draw_pane_row(pane_id pane, uint8_t attr, int row, int entry) {
  int count = pane_count(pane);
  if (count <= 0) {
    if (pane == FILE_PANE)
      draw_text(FILE_NAME_COL, screen_row_of(1), attr, "   　他を探して‥    "_cp932);
    return;
  }
  // Entries count from 1. This check keeps the list lookups below in range; the row then keeps
  // what it showed, so blanking it is the caller's task.
  if (entry < 1 || entry > count) return;
  int y = screen_row_of(row);
  int left = columns_of(pane).left;
  switch (pane) {
    case SELECTOR_PANE:
      // The name's first cell is written at once.
      blank_area(left + 1, y, columns_of(pane).right, y, ATTR_FRAME);
      draw_field(left, y, attr, selector_name(entry), SELECTOR_NAME_SHOWN);
      break;
    case INDEX_PANE:
      blank_pane_row(pane, row);
      if (!index_pane_shows_tree()) {
        draw_field(left, y, attr, index_entry(entry), INDEX_TEXT_SHOWN);
      } else {
        char text[128];
        tree_text(entry, text, sizeof text);
        // Anything but the normal index attribute counts as the cursor, which lets a marked
        // directory swap in its own pair of attributes.
        bool lit = attr != ATTR_INDEX_ROW;
        uint8_t tree_attr = tree_entry_marked(entry) ? (lit ? ATTR_MARKED_CURSOR : ATTR_MARKED_ROW)
                                                     : (lit ? ATTR_INDEX_CURSOR : ATTR_INDEX_ROW);
        // A name may reach over the divider into the file pane.
        draw_field(left, y, tree_attr, text, (int)sizeof text - 1);
      }
      break;
    case FILE_PANE: {
      const char* name = file_name(entry);
      char base[16];
      const char* dot = strchr(name, '.');
      // The extension is left out and the rest padded to 8 cells, so a short name wipes a longer
      // one: "PLAN.DWG" is drawn as "PLAN" and four blanks.
      int len = dot ? (int)(dot - name) : (int)strlen(name);
      snprintf(base, sizeof base, "%-8.*s", len, name);
      draw_field(FILE_NAME_COL, y, attr, base, 8);
      // The comment grows with the screen up to COMMENT_LINE_LEN: 80 columns leave at most 29
      // cells.
      int width = screen_cols() - 51;
      if (width > COMMENT_LINE_LEN) width = COMMENT_LINE_LEN;
      draw_field(FILE_COMMENT_COL, y, attr, file_comment_line(entry), width);
      break;
    }
  }
}

// Row and entry both come from the pane state, so a move takes one call with false before the
// state changes and one with true after it. A cursor past the list's end draws nothing;
// keep_cursor_on_an_entry has to run first.
void draw_cursor_row(bool highlighted) {
  pane_id pane = cursor_pane();
  draw_pane_row(pane, highlighted ? cursor_attr(pane) : normal_attr(pane), cursor_row(),
                cursor_entry());
}

void rest_text_cursor_on_cursor_row() {
  pane_id pane = cursor_pane();
  place_text_cursor(pane == FILE_PANE ? FILE_NAME_COL : columns_of(pane).left,
                    screen_row_of(cursor_row()));
}

// With scroll 20 and 25 entries, rows 1 to 5 get entries 21 to 25. Rows below the last entry are
// not blanked, so a list that became shorter needs blank_pane first.
void draw_pane_rows(pane_id pane, int first, uint8_t attr) {
  for (int r = first; pane_scroll(pane) + r <= pane_count(pane) && r <= pane_rows(); r++)
    draw_pane_row(pane, attr, r, pane_scroll(pane) + r);
}

void blank_pane(pane_id pane) {
  pane_columns c = columns_of(pane);
  blank_area(c.left, screen_row_of(1), c.right, bottom_border_row() - 1, ATTR_FRAME);
}

// Reads the index list even while the pane shows the tree, and checks for entry 0 only: the caller
// keeps the entry within index_count.
void draw_index_row(uint8_t attr, int row, int entry) {
  if (entry == 0) return;
  int y = screen_row_of(row), left = columns_of(INDEX_PANE).left;
  draw_text(left, y, attr, "                         ");
  draw_field(left, y, attr, index_entry(entry), INDEX_TEXT_SHOWN);
}

void draw_selector_row(uint8_t attr, int row, int k) {
  draw_field(columns_of(SELECTOR_PANE).left, screen_row_of(row), attr, selector_name(k),
             SELECTOR_NAME_SHOWN);
}

// Two separate areas, so that the divider between the fields and the right border at cols - 1
// stay.
void blank_header() {
  blank_area(SELECTOR_LABEL_COL, HEADER_ROW, HEADER_LEFT_FIELD_END, HEADER_ROW, ATTR_FRAME);
  blank_area(DIRECTORY_LABEL_COL, HEADER_ROW, screen_cols() - 2, HEADER_ROW, ATTR_FRAME);
}

void draw_selector_in_header(int k) {
  draw_text(SELECTOR_LABEL_COL, HEADER_ROW, ATTR_LABEL, "ｾﾚｸﾀ :"_cp932);
  draw_field(SELECTOR_NAME_COL, HEADER_ROW, ATTR_NAME, selector_name(k), SELECTOR_NAME_SHOWN);
}

// The pattern ends at column cols - 3 of the header row, written last, so
// that it covers the end of a long directory.
void draw_pattern_in_header() {
  int len = (int)strlen(search_pattern());
  // A double-byte character of the directory may lie across an edge of the pattern's range, and
  // its half outside would be left over. For a pattern of 5 bytes on 80 columns the range is 73 to
  // 77.
  blank_cut_halves(HEADER_ROW, screen_cols() - (len + 2), screen_cols() - 3);
  draw_field(screen_cols() - (len + 2), HEADER_ROW, ATTR_NOTICE, search_pattern(), len);
}

void draw_directory_in_header() {
  draw_text(DIRECTORY_LABEL_COL, HEADER_ROW, ATTR_LABEL, "ｶﾚﾝﾄ :"_cp932);
  // The directory stays inside the header's right field.
  draw_field(DIRECTORY_COL, HEADER_ROW, ATTR_NAME, current_directory(),
             screen_cols() - 2 - DIRECTORY_COL + 1);
  draw_pattern_in_header();
}

// Row 1 takes entry 1 whatever the scroll, while the rows from 2 on add it, so the pane must be
// unscrolled first. With no files, the first call shows the notice and the second draws nothing.
void draw_files_from_top() {
  draw_pane_row(FILE_PANE, ATTR_ROW_CURSOR, 1, 1);
  draw_pane_rows(FILE_PANE, 2, ATTR_ROW);
}

void unlight_cursor_outside_files() {
  if (cursor_pane() != FILE_PANE) draw_cursor_row(false);
}

void show_no_files_found() {
  draw_text(FILE_NAME_COL, screen_row_of(1), ATTR_NOTICE, "該当ファイルなし"_cp932);
}

// Counts with index_count, not pane_count, which gives the tree's length while the tree is shown.
void draw_index_list() {
  for (int i = 1; i <= index_count() && i <= pane_rows(); i++) draw_index_row(ATTR_INDEX_ROW, i, i);
}

void draw_index_name() {
  int border = bottom_border_row();
  blank_area(INDEX_NAME_COL + 1, border, INDEX_NAME_COL + INDEX_NAME_SHOWN, border, ATTR_FRAME);
  // draw_text takes no width, so the path is cut beforehand, at a whole character that fits in
  // INDEX_NAME_SHOWN bytes.
  char shown[INDEX_NAME_SHOWN + 1];
  snprintf(shown, sizeof shown, "%.*s", whole_chars_length(index_file_path(), INDEX_NAME_SHOWN),
           index_file_path());
  draw_text(INDEX_NAME_COL, border, ATTR_NAME, shown);
}

// Clears the whole screen first, so the header, the panes and the index name have to be drawn
// after it. The bottom border is on the last row but one: row 23 of 0 to 24.
void draw_frame() {
  int right = screen_cols() - 1;
  int bottom = screen_rows() - 2;
  // A corner past the screen is limited to it: the whole screen.
  blank_area(0, 0, 244, 244, ATTR_FRAME);
  draw_box(0, 0, right, bottom, ATTR_FRAME);
  draw_horizontal_divider(0, HEADER_ROW + 1, right, ATTR_FRAME);
  draw_vertical_divider(SELECTOR_INDEX_DIVIDER_COL, HEADER_ROW + 1, bottom, ATTR_FRAME);
  draw_vertical_divider(HEADER_DIVIDER_COL, 0, HEADER_ROW + 1, ATTR_FRAME);
  draw_vertical_divider(INDEX_FILE_DIVIDER_COL, HEADER_ROW + 1, bottom, ATTR_FRAME);
  draw_text(4, 0, ATTR_TITLE, " KZ");
  // Continues where the text before it ended, so the three parts of the title must be written in
  // this order.
  draw_text_at_cursor(ATTR_TITLE_STAR, "★"_cp932);
  draw_text_at_cursor(ATTR_TITLE, "Vantro/v ");
  // The screen's own version text, whatever the release of the program.
  draw_text(screen_cols() - 15, 0, ATTR_VERSION, " <ver 0.01d> ");
}
