// Directory selection: Enter on a selector and Enter on a tree entry.

#include "commands/directory_change.h"

#include <cstdio>
#include <cstring>

#include "console/attributes.h"
#include "console/draw.h"
#include "files/config_file.h"
#include "panes/current_directory.h"
#include "panes/directory_tree.h"
#include "panes/file_filter.h"
#include "panes/file_list.h"
#include "panes/pane_state.h"
#include "panes/pane_view.h"
#include "platform/platform.h"
#include "platform/text/cp932_literal.h"
#include "platform/text/double_byte.h"

// The file pane of the new directory, from its first record; none
// highlighted until the cursor comes.  False when the directory could not
// be entered.
static bool list_new_directory(bool entered) {
  blank_pane(FILE_PANE);
  set_pane_scroll(FILE_PANE, 0);
  if (!entered) {
    draw_text(FILE_NAME_COL, 3, ATTR_NOTICE, "ディレクトリ選択失敗"_cp932);
    set_file_list_usable(false);
    clear_files();
    return false;
  }
  if (scan_files(search_pattern()) == 0) {
    show_no_files_found();
    return true;
  }
  draw_pane_rows(FILE_PANE, 1, ATTR_ROW);
  return true;
}

void change_to_selector() {
  int k = cursor_entry();
  if (k < 1 || k > selector_count()) return;
  blank_header();
  draw_selector_in_header(k);
  take_directory_of_selector(k);
  draw_directory_in_header();
  set_directory_selector(k);
  complete_bare_drive();
  dos_set_drive(drive_number(selector_path(k)[0]));
  list_new_directory(dos_chdir(current_directory()) == 0);
}

// The directory above the tree's start.  The parent entry stands for it in
// a full tree and in a narrowed one alike, and at a drive's root it is the
// root itself.
static void parent_of_tree(char* out, size_t size) {
  const char* start = tree_start();
  size_t len = strlen(start);
  if (len < 3) {
    snprintf(out, size, "%c:\\", 'A' + dos_get_drive());
    return;
  }
  char dir[TREE_PATH_SIZE];
  snprintf(dir, sizeof dir, "%.*s", (int)len - 1, start);
  const char* cut = find_last_char(dir, '\\');
  int keep = cut ? (int)(cut - dir) : (int)strlen(dir);
  snprintf(out, size, "%.*s\\", keep, dir);
}

bool change_to_tree_entry() {
  int n = cursor_entry();
  if (n < 1 || n > tree_count()) return false;
  blank_header();
  char name[TREE_PATH_SIZE];
  if (n == 1)
    parent_of_tree(name, sizeof name);
  else
    snprintf(name, sizeof name, "%s", tree_entry_at(n).name);
  size_t len = strlen(name);
  char dir[CURRENT_DIRECTORY_SIZE];
  if (len < 4)
    snprintf(dir, sizeof dir, "%c:\\", name[0]);
  else
    snprintf(dir, sizeof dir, "%.*s", (int)len - 1, name);
  set_current_directory(dir);

  if (!list_new_directory(dos_chdir(dir) == 0)) return false;
  set_directory_selector(0);
  draw_selector_in_header(0);
  draw_directory_in_header();
  return true;
}
