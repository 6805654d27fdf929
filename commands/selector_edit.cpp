// Editing the selector list.  The file is rewritten first, and the list
// becomes what was written; a rewrite that fails is said, and the pane then
// shows the file as it is.

#include "commands/selector_edit.h"

#include <cstdio>
#include <cstring>

#include "console/attributes.h"
#include "console/failure_message.h"
#include "console/screen.h"
#include "console/window.h"
#include "files/config_file.h"
#include "files/start_directory.h"
#include "panes/current_directory.h"
#include "panes/pane_state.h"
#include "panes/pane_view.h"
#include "platform/text/cp932_literal.h"
#include "platform/text/double_byte.h"

// The selector pane from its scroll position, none highlighted: the next
// cursor movement highlights the cursor row.
static void refill_pane() {
  blank_pane(SELECTOR_PANE);
  draw_pane_rows(SELECTOR_PANE, 1, ATTR_ROW);
}

// The window is as wide as the question, so that a long name stays inside
// it and nothing of it is left behind when the window closes.
static bool ask_delete(const char* name) {
  static const auto& tail = "\"を消去します。"_cp932;
  int centre = screen_cols() / 2;
  int widest = 2 * (screen_cols() - 2 - centre);
  int room = widest - 1 - (int)(sizeof tail - 1);
  char question[CONFIG_LINE_SIZE + 32];
  snprintf(question, sizeof question, "\"%.*s%s", whole_chars_length(name, room), name, tail);
  int width = (int)strlen(question);
  return confirm_in_window(width < 26 ? 26 : width, question);
}

// The list on the pane; the cursor stays on its row as far as the list
// reaches.
static void show_selectors() {
  keep_pane_on_list(SELECTOR_PANE);
  refill_pane();
}

// After a rewrite: 0, the list is what was written; 1, the file did not
// hold the selector and was left as it is; -1, it could not be rewritten,
// which is said.  Then the selectors of the file as it is now, which other
// launchers may have changed too; should the file not read again, the list
// as last read whole, and that is said.
static void after_rewrite(int result) {
  char name[START_DIR_MAX + 16];
  config_file_name(name, sizeof name);
  if (result < 0) tell_failure(COULD_NOT_SAVE, name, dos_extended_error());
  dos_error unread = result != 0 ? selectors_read_back_error() : DOS_ERR_NONE;
  if (unread != DOS_ERR_NONE) tell_failure(COULD_NOT_READ, name, unread);
  show_selectors();
  // Nothing was changed by this launcher: its cursor stays in sight.
  if (result != 0) draw_cursor_row(true);
}

void delete_selector() {
  int k = cursor_entry();
  if (selector_count() <= 1 || k > selector_count()) return;
  if (!ask_delete(selector_name(k))) return;
  // The header row goes on naming the current directory: it, the file list
  // and the index pane all still belong to it.
  after_rewrite(delete_selector_from_config(k, selector_name(k), selector_path(k)));
}

void add_selector() {
  // A full list has no room; the file would gain a selector that the list
  // could not show.
  if (selector_count() >= SELECTOR_MAX) return;
  // 28 columns hold the field's 20 bytes inside the window.
  char buffer[2 + 21];
  const char* name = ask_line(28, "【セレクタ名の入力】"_cp932, 8, 8, buffer, 21, INPUT_NAME);
  complete_bare_drive();
  if (name[0] == '\0') return;

  int k = cursor_entry();
  if (k > selector_count()) k = selector_count();
  if (k < 1) return;
  after_rewrite(insert_selector_into_config(k, selector_name(k), selector_path(k), name,
                                            current_directory()));
}
