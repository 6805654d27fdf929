// X, B, Z and Ctrl+Z: the search pattern changed and the file list rebuilt.

#include "commands/pattern_keys.h"

#include <cstring>

#include "commands/command_result.h"
#include "console/attributes.h"
#include "console/draw.h"
#include "console/screen.h"
#include "console/window.h"
#include "panes/file_filter.h"
#include "panes/file_list.h"
#include "panes/pane_state.h"
#include "panes/pane_view.h"
#include "platform/text/cp932_literal.h"
#include "platform/text/double_byte.h"

// The list for the pattern as B and X build it.  With nothing found the
// cursor stays where it is, no row lit, the file pane as far scrolled as it
// was (the moves read it), and the pattern's place stays blank.
static void rebuild_list() {
  blank_pane(FILE_PANE);
  if (scan_files(search_pattern()) == 0) {
    show_no_files_found();
    return;
  }
  unlight_cursor_outside_files();
  put_cursor_on_first_file();
  draw_files_from_top();
  draw_pattern_in_header();
}

// Columns `from` to cols - 3 of the header row, where the pattern stands over
// the end of a long directory, blank.
static void blank_pattern_from(int from) {
  blank_cut_halves(HEADER_ROW, from, screen_cols() - 3);
  blank_area(from, HEADER_ROW, screen_cols() - 3, HEADER_ROW, ATTR_FRAME);
}

static void blank_pattern_place() { blank_pattern_from(screen_cols() - 16); }

int ask_file_pattern() {
  if (!file_list_usable()) return GO_ON;
  char buffer[2 + 9];
  const char* text = ask_line(24, "【検索ファイル名の入力】"_cp932, 8, 8, buffer, 9, INPUT_NAME);
  // A name with a drive or a directory in it would list files that every
  // other command then looks for in the current directory.
  if (text[0] == '\0' || find_last_char(text, '\\') || find_last_char(text, ':')) return GO_ON;
  pattern_for_name(text);
  unlight_cursor_outside_files();
  set_cursor_pane(FILE_PANE);
  blank_pattern_place();
  rebuild_list();
  return GO_ON;
}

int switch_drawings_and_backups() {
  if (!file_list_usable()) return GO_ON;
  blank_pattern_place();
  switch_pattern_extension();
  rebuild_list();
  return GO_ON;
}

int return_to_base_pattern() {
  unlight_cursor_outside_files();
  put_cursor_on_first_file();
  int len = (int)strlen(search_pattern());
  if (len > 0) blank_pattern_from(screen_cols() - (len + 2));
  use_base_pattern();
  blank_pane(FILE_PANE);
  // Nothing found leaves the pane blank, without a message.
  if (scan_files(search_pattern()) > 0) draw_files_from_top();
  draw_pattern_in_header();
  // A new list: X and B work again.
  set_file_list_usable(true);
  return GO_ON;
}

int show_all_drawings() {
  set_base_pattern("*.rud");
  return return_to_base_pattern();
}
