// The state a launch leaves for the next start, and the way back to it.
//
// The state file is text: a first line "ZIZ-STATE 1", then one "key=value"
// line for each piece, the values as the system holds them (CP932).  Only
// this program writes it, but it is read as if anybody had: every value is
// checked before it is used, and a key that is not known is passed over.

#include "shell/resume_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "commands/batch_template.h"
#include "commands/launch.h"
#include "commands/menu.h"
#include "commands/tree.h"
#include "console/attributes.h"
#include "files/config_file.h"
#include "files/index_file.h"
#include "panes/current_directory.h"
#include "panes/directory_tree.h"
#include "panes/file_filter.h"
#include "panes/file_list.h"
#include "panes/pane_state.h"
#include "panes/pane_view.h"
#include "platform/platform.h"
#include "shell/whole_screen.h"

namespace {

const char MAGIC[] = "ZIZ-STATE 1\n";
enum { STATE_SIZE = 4096, VALUE_SIZE = 300 };

enum index_view { VIEW_LIST, VIEW_TREE, VIEW_NARROWED_TREE };

// The state read back.  Each piece is named once, in the table below, with
// the field that holds it and what it is now; a new piece is a field, a
// row and its use in resume_where_left.
struct resume_state {
  char dir[VALUE_SIZE];
  int selector;  // -1 when none is named
  char selector_name[VALUE_SIZE];
  char selector_path[VALUE_SIZE];
  char index[VALUE_SIZE];
  int view;  // an index_view
  char base[VALUE_SIZE];
  char pattern[VALUE_SIZE];
  int backups;
  int section;  // -1 when none is named
  int order;    // a file_order
  int reversed;
  int pane;
  int row;
  int scroll[FILE_PANE + 1];
  char drawing[VALUE_SIZE];
  char no_listing[VALUE_SIZE];  // the drives whose root took no tree listing, said once
};

int index_view_now() {
  return !index_pane_shows_tree() ? VIEW_LIST : tree_shown_whole() ? VIEW_TREE : VIEW_NARROWED_TREE;
}

// A number: its key, its field, the range it is taken in (else
// `otherwise`), and what it is now.
struct number_piece {
  const char* key;
  int resume_state::*field;
  int low, high, otherwise;
  int (*now)();
};
const number_piece number_pieces[] = {
    {"selector", &resume_state::selector, 0, SELECTOR_MAX, -1, directory_selector},
    {"index_pane", &resume_state::view, VIEW_LIST, VIEW_NARROWED_TREE, VIEW_LIST, index_view_now},
    {"backups", &resume_state::backups, 0, 1, 0, [] { return showing_backups() ? 1 : 0; }},
    {"section", &resume_state::section, 1, 255, -1,
     [] { return (int)(uint8_t)selected_section(); }},
    {"order", &resume_state::order, ORDER_AS_SCANNED, ORDER_NAME_DESCENDING, ORDER_AS_SCANNED,
     [] { return (int)files_order(); }},
    {"reversed", &resume_state::reversed, 0, 1, 0, [] { return files_reversed() ? 1 : 0; }},
    {"pane", &resume_state::pane, SELECTOR_PANE, FILE_PANE, FILE_PANE,
     [] { return (int)cursor_pane(); }},
    {"row", &resume_state::row, 1, 255, 1, cursor_row},
};

// The letters of the drives whose root took no tree listing.
const char* drives_without_listing_now() {
  static char letters[27];
  size_t n = 0;
  for (int d = 0; d < 26; d++)
    if (drives_without_listing() & (1u << d)) letters[n++] = (char)('A' + d);
  letters[n] = '\0';
  return letters;
}

uint32_t drives_of_letters(const char* letters) {
  uint32_t drives = 0;
  for (const char* c = letters; *c; c++)
    if (*c >= 'A' && *c <= 'Z') drives |= 1u << (*c - 'A');
  return drives;
}

// A text: its key, its field, and what it is now.
struct text_piece {
  const char* key;
  char (resume_state::*field)[VALUE_SIZE];
  const char* (*now)();
};
const text_piece text_pieces[] = {
    {"dir", &resume_state::dir, current_directory},
    {"selector_name", &resume_state::selector_name,
     [] { return selector_name(directory_selector()); }},
    {"selector_path", &resume_state::selector_path,
     [] { return selector_path(directory_selector()); }},
    {"index", &resume_state::index, index_file_path},
    {"base", &resume_state::base, base_pattern},
    {"pattern", &resume_state::pattern, search_pattern},
    {"drawing", &resume_state::drawing,
     [] { return file_name(pane_scroll(FILE_PANE) + cursor_row()); }},
    {"no_listing", &resume_state::no_listing, drives_without_listing_now},
};

// Each pane's scroll, keyed by the pane's number.
void scroll_key(int pane, char key[16]) { snprintf(key, 16, "scroll%d", pane); }

void put_state_text(char* out, size_t size, size_t* len, const char* key, const char* value) {
  if (*len >= size) return;
  int n = snprintf(out + *len, size - *len, "%s=%s\n", key, value);
  if (n > 0) *len += (size_t)n;
}

void put_state_number(char* out, size_t size, size_t* len, const char* key, int value) {
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  put_state_text(out, size, len, key, text);
}

// The value of `key` in the state text, into value[VALUE_SIZE]; false when
// it is not there or too long for a value.
bool state_value(const char* text, const char* key, char* value) {
  size_t key_len = strlen(key);
  for (const char* line = text; *line != '\0';) {
    const char* end = strchr(line, '\n');
    size_t len = end ? (size_t)(end - line) : strlen(line);
    if (len > key_len && strncmp(line, key, key_len) == 0 && line[key_len] == '=') {
      size_t value_len = len - key_len - 1;
      if (value_len >= VALUE_SIZE) return false;
      memcpy(value, line + key_len + 1, value_len);
      value[value_len] = '\0';
      return true;
    }
    if (!end) break;
    line = end + 1;
  }
  return false;
}

// A number of the state, or `otherwise` when it is missing or no number in
// the range.
int state_number(const char* text, const char* key, int low, int high, int otherwise) {
  char value[VALUE_SIZE];
  if (!state_value(text, key, value) || value[0] == '\0') return otherwise;
  char* end;
  long n = strtol(value, &end, 10);
  if (*end != '\0' || n < low || n > high) return otherwise;
  return (int)n;
}

bool read_state(resume_state* s) {
  static char text[STATE_SIZE + 1];
  int n = dos_read_state(text, sizeof text);
  if (n < (int)sizeof MAGIC - 1 || strncmp(text, MAGIC, sizeof MAGIC - 1) != 0) return false;
  if (memchr(text, '\0', (size_t)n) != nullptr) return false;
  memset(s, 0, sizeof *s);
  for (const text_piece& p : text_pieces) state_value(text, p.key, s->*p.field);
  for (const number_piece& p : number_pieces)
    s->*p.field = state_number(text, p.key, p.low, p.high, p.otherwise);
  // The patterns go together.
  if (s->pattern[0] == '\0') s->base[0] = '\0';
  for (int p = SELECTOR_PANE; p <= FILE_PANE; p++) {
    char key[16];
    scroll_key(p, key);
    s->scroll[p] = state_number(text, key, 0, 9999, 0);
  }
  return true;
}

// The directory of the state, entered: true when it could be.
bool enter_directory(const char* dir) {
  if (dir[0] == '\0' || strlen(dir) >= CURRENT_DIRECTORY_SIZE) return false;
  int drive = dos_get_drive();
  dos_set_drive(drive_number(dir[0]));
  // Named as DOS names it once entered, as a path the user typed would be:
  // "C:\..\.." is the root.
  char entered[CURRENT_DIRECTORY_SIZE];
  if (dos_chdir(dir) == 0 && dos_getcwd(entered, sizeof entered) == 0) {
    set_current_directory(entered);
    return true;
  }
  // Back where start-up left the drives.
  dos_set_drive(drive);
  dos_chdir(current_directory());
  return false;
}

// The header names the selector the directory came from, when the file
// still holds it where it was; the directory of the tree names none.
void restore_selector(const resume_state& s, bool dir_entered) {
  int k = s.selector;
  bool same = k >= 1 && k <= selector_count() && strcmp(selector_name(k), s.selector_name) == 0 &&
              strcmp(selector_path(k), s.selector_path) == 0;
  if (dir_entered && (same || k == 0)) set_directory_selector(k);
}

void restore_order(const resume_state& s) {
  if (s.order == ORDER_NEWEST_FIRST) sort_files_newest_first();
  if (s.order == ORDER_NAME_DESCENDING) sort_files_by_name_descending();
  if (s.reversed) reverse_files();
}

// The data directory's index in place of the CAD program's, when it is
// still there.
void restore_index(const resume_state& s) {
  char cad_index[256];
  index_file_of(cad_directory(), cad_index, sizeof cad_index);
  if (s.index[0] == '\0' || strcmp(s.index, cad_index) == 0) return;
  const char* tail = "\\ZE_RADA0.000";
  size_t len = strlen(s.index), tail_len = strlen(tail);
  if (len <= tail_len || strcmp(s.index + len - tail_len, tail) != 0) return;
  dos_find ff{};
  if (dos_findfirst(s.index, 0, &ff) != 0) return;
  dos_findclose(&ff);
  char dir[VALUE_SIZE];
  snprintf(dir, sizeof dir, "%.*s", (int)(len - tail_len), s.index);
  read_index(dir, DIRECTORY_INDEX);
}

// A launch batch other than the first one chosen with Ctrl+M, named on the
// bottom border as the menu left it.
void restore_section(const resume_state& s) {
  if (s.section < 0 || s.section == '0') return;
  static menu_list list;
  read_menu_entries(false, &list);
  for (int i = 0; i < list.count; i++)
    if ((uint8_t)list.entries[i].number == s.section && list.entries[i].kind == LAUNCH_BATCH) {
      select_section((int8_t)s.section, list.entries[i].title);
      return;
    }
}

// The drawing of the state, by name, under the cursor row of the file pane;
// one that is now on the first page takes the cursor up to its row, when
// the cursor is in the file pane (the other panes share its row).
void place_drawing(const resume_state& s) {
  int found = 0;
  for (int i = 1; i <= file_count() && !found; i++)
    if (strcmp(file_name(i), s.drawing) == 0) found = i;
  int scroll = found ? found - cursor_row() : s.scroll[FILE_PANE];
  if (scroll < 0 && found && cursor_pane() == FILE_PANE) set_cursor_row(found);
  set_pane_scroll(FILE_PANE, scroll < 0 ? 0 : scroll);
}

}  // namespace

void save_resume_state() {
  if (!dos_state_file_in_use()) return;
  static char out[STATE_SIZE];
  size_t len = 0;
  snprintf(out, sizeof out, "%s", MAGIC);
  len = strlen(out);
  for (const text_piece& p : text_pieces) put_state_text(out, sizeof out, &len, p.key, p.now());
  for (const number_piece& p : number_pieces)
    put_state_number(out, sizeof out, &len, p.key, p.now());
  for (int p = SELECTOR_PANE; p <= FILE_PANE; p++) {
    char key[16];
    scroll_key(p, key);
    put_state_number(out, sizeof out, &len, key, pane_scroll((pane_id)p));
  }
  // Cut short, it would be no state at all.
  if (len >= sizeof out) return;
  dos_write_state(out, len);
}

bool resume_where_left() {
  static resume_state s;
  if (!read_state(&s)) return false;
  set_drives_without_listing(drives_of_letters(s.no_listing));
  bool entered = enter_directory(s.dir);
  restore_selector(s, entered);
  if (s.base[0] != '\0') set_patterns(s.base, s.pattern, s.backups == 1);
  scan_files(search_pattern());
  restore_order(s);
  restore_index(s);
  restore_section(s);
  if (s.view != VIEW_LIST) {
    set_tree_shown_whole(true);
    show_whole_tree();
    if (s.view == VIEW_NARROWED_TREE) {
      set_tree_shown_whole(false);
      show_narrowed_tree();
    }
  }
  // The cursor, and each pane's scroll, within the lists as they are now.
  set_cursor_pane((pane_id)s.pane);
  set_cursor_row(s.row > pane_rows() ? pane_rows() : s.row);
  set_pane_scroll(SELECTOR_PANE, s.scroll[SELECTOR_PANE]);
  set_pane_scroll(INDEX_PANE, s.scroll[INDEX_PANE]);
  place_drawing(s);
  for (pane_id pane : {SELECTOR_PANE, INDEX_PANE, FILE_PANE})
    if (pane != cursor_pane()) keep_pane_on_list(pane);
  keep_pane_on_list(cursor_pane());
  // What start-up wrote on the screen meanwhile, a missing index's message,
  // goes with it.
  draw_whole_screen();
  return true;
}
