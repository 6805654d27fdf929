// The file-name filter: X, B, Z and Ctrl+Z change the search pattern and
// rebuild the file list.

#include "panes/file_filter.h"

#include <cstdio>
#include <cstring>

#include "console/attributes.h"
#include "console/draw.h"
#include "console/screen.h"
#include "console/window.h"
#include "panes/file_list.h"
#include "panes/pane_rows.h"
#include "panes/pane_state.h"
#include "platform/cp932_literal.h"
#include "platform/double_byte.h"

static char pattern[PATTERN_MAX + 1] = "*.rud";
static char base[BASE_PATTERN_MAX + 1] = "*.rud";
static bool backups;
static bool usable = true;

const char* search_pattern() { return pattern; }
const char* base_pattern() { return base; }
void set_base_pattern(const char* p) { snprintf(base, sizeof base, "%s", p); }
bool showing_backups() { return backups; }

bool set_patterns(const char* new_base, const char* search, bool with_backups) {
  if (strlen(new_base) >= sizeof base || strlen(search) >= sizeof pattern) return false;
  snprintf(base, sizeof base, "%s", new_base);
  snprintf(pattern, sizeof pattern, "%s", search);
  backups = with_backups;
  return true;
}
bool file_list_usable() { return usable; }
void set_file_list_usable(bool u) { usable = u; }

void pattern_from_selector_tail(const char* tail) {
  const char* blank = find_last_char(tail, ' ');
  if (blank) tail = blank + 1;
  const char* ending = backups ? "*.bak" : base;
  if (!backups && tail[0] == '\n') tail = "";
  int room = (int)(sizeof pattern - 1 - strlen(ending));
  int len = whole_chars_length(tail, room);
  snprintf(pattern, sizeof pattern, "%.*s%s", len, tail, ending);
}

// The list for the pattern as B and X build it.  With nothing found the
// cursor stays where it is and the pattern's place stays blank.
static void rebuild_list() {
  blank_pane(FILE_PANE);
  if (scan_files(pattern) == 0) {
    set_pane_scroll(FILE_PANE, 0);
    show_no_files_found();
    return;
  }
  unlight_cursor_outside_files();
  show_files_from_top();
  draw_pattern_in_header();
}

static void blank_pattern_place() {
  blank_area(screen_cols() - 16, HEADER_ROW, screen_cols() - 3, HEADER_ROW, ATTR_FRAME);
}

void ask_file_pattern() {
  char buffer[2 + 9];
  const char* text = ask_line(24, "【検索ファイル名の入力】"_cp932, 8, 8, buffer, 9, INPUT_NAME);
  // A name with a drive or a directory in it would list files that every
  // other command then looks for in the current directory.
  if (text[0] == '\0' || find_last_char(text, '\\') || find_last_char(text, ':')) return;
  snprintf(pattern, sizeof pattern, "%.8s.%s", text, backups ? "bak" : "rud");
  unlight_cursor_outside_files();
  set_cursor_pane(FILE_PANE);
  blank_pattern_place();
  rebuild_list();
}

void switch_drawings_and_backups() {
  blank_pattern_place();
  int len = (int)strlen(pattern);
  int keep = whole_chars_length(pattern, len >= 3 ? len - 3 : 0);
  char switched[sizeof pattern];
  snprintf(switched, sizeof switched, "%.*s%s", keep, pattern, backups ? "rud" : "bak");
  snprintf(pattern, sizeof pattern, "%s", switched);
  backups = !backups;
  rebuild_list();
}

void return_to_base_pattern() {
  unlight_cursor_outside_files();
  set_cursor_pane(FILE_PANE);
  set_cursor_row(1);
  set_pane_scroll(FILE_PANE, 0);
  int len = (int)strlen(pattern);
  if (len > 0)
    blank_area(screen_cols() - (len + 2), HEADER_ROW, screen_cols() - 3, HEADER_ROW, ATTR_FRAME);
  snprintf(pattern, sizeof pattern, "%s", base);
  backups = false;
  blank_pane(FILE_PANE);
  // Nothing found leaves the pane blank, without a message.
  if (scan_files(pattern) > 0) show_files_from_top();
  draw_pattern_in_header();
}
