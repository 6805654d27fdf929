// Writing the launch script, and the launch from a pane.

#include "commands/launch.h"

#include <cstdio>

#include "commands/batch_template.h"
#include "console/failure_message.h"
#include "files/index_file.h"
#include "files/start_directory.h"
#include "panes/current_directory.h"
#include "panes/file_filter.h"
#include "panes/file_list.h"
#include "panes/pane_state.h"
#include "platform/platform.h"
#include "platform/text/double_byte.h"

static int8_t section = '0';
static char section_title[MENU_TITLE_LEN + 3];

int8_t selected_section() { return section; }
const char* selected_section_title() { return section_title; }
void select_section(int8_t number, const char* title) {
  section = number;
  snprintf(section_title, sizeof section_title, "%s", title);
}

enum {
  // The longest drawing path: an index entry and ".rud"; a data directory
  // and an 8.3 name, or the start directory and "tmp.rud", are shorter.
  DRAWING_PATH_SIZE = INDEX_LINE_SIZE + 8,
  // "set zivedo=", the path with each of its % doubled, the line end.
  SET_LINE_SIZE = 2 * DRAWING_PATH_SIZE + 16,
  START_FILE_SIZE = START_DIR_MAX + 16,
};
static_assert(CURRENT_DIRECTORY_SIZE + 1 + 13 <= DRAWING_PATH_SIZE);

// The launch could not happen: said, with the file to blame.
static launch_result not_launched(failed_action action, const char* file) {
  tell_failure(action, file, dos_extended_error());
  return NOT_LAUNCHED;
}

launch_result write_launch_script(const char* set_line) {
  char script[START_FILE_SIZE], rozere[START_FILE_SIZE];
  if (!start_directory_file("vaduzu.bat", script, sizeof script) ||
      !template_file_name(rozere, sizeof rozere))
    return NOT_LAUNCHED;
  // The calling batch file never finds half a script.  The script is the
  // program's own: a link planted in its place is replaced, not followed;
  // and it is recorded for ziz-run, which runs the record.
  dos_rewrite w;
  if (dos_rewrite_begin(script, "w", DOS_REWRITE_LAUNCH, &w) != 0)
    return not_launched(COULD_NOT_SAVE, script);
  if (set_line != nullptr && dos_fputs(set_line, w.file) < 0) {
    dos_error why = dos_extended_error();
    dos_rewrite_end(&w, false);
    dos_set_extended_error(why);
    return not_launched(COULD_NOT_SAVE, script);
  }
  int copied = copy_section(w.file, section);
  if (copied != SECTION_COPIED) {
    dos_error why = dos_extended_error();
    dos_rewrite_end(&w, false);
    dos_set_extended_error(why);
    // Without the template no launch completes: the script would start
    // nothing.
    bool template_failed = copied == NO_TEMPLATE || copied == TEMPLATE_UNREADABLE;
    return not_launched(template_failed ? COULD_NOT_LAUNCH_WITHOUT : COULD_NOT_SAVE,
                        template_failed ? rozere : script);
  }
  if (dos_rewrite_end(&w, true) != 0) return not_launched(COULD_NOT_SAVE, script);
  return LAUNCHED;
}

// Drawing `i` of the file list.  With backups shown, the backup is launched
// through its copy tmp.rud in the start directory, so the backup itself
// stays untouched.  False, said to the user, when the path or the copy
// fails.
static bool file_pane_drawing(int i, char* path, size_t size) {
  char source[DRAWING_PATH_SIZE];
  if (!join_dos_path(source, sizeof source, current_directory(), file_name(i))) return false;
  if (!showing_backups()) return snprintf(path, size, "%s", source) < (int)size;
  if (!start_directory_file("tmp.rud", path, size)) return false;
  // A failed copy would leave an older backup's copy to be opened.  The
  // copy is noted as it is left, for ziz-run to run the launch only on it.
  if (dos_copy(source, path) == 0 && dos_record_launch_file(path) == 0) return true;
  dos_error why = dos_extended_error();
  // The backup itself may be what cannot be read.
  DOSFILE* f = dos_fopen(source, "rb");
  bool readable = f != nullptr;
  if (readable) dos_fclose(f);
  // A lock on the copy is another launcher's, whose CAD program has it open.
  if (readable)
    tell_failure(why == DOS_ERR_LOCKED ? COULD_NOT_LAUNCH_BACKUP : COULD_NOT_SAVE, path, why);
  else
    tell_failure(COULD_NOT_LAUNCH_WITHOUT, source, dos_extended_error());
  return false;
}

// The set line of the drawing at `path`.  % is a DOS name character, but
// the calling batch file (COMMAND.COM, or ziz-run) takes %NAME% in it for a
// variable and %% for one %: each % goes in doubled.  The path is walked by
// characters, so that a trail byte is never taken for a %.  False when the
// whole line does not fit: a path is never cut.
static bool format_set_line(char* out, size_t size, const char* path) {
  int n = snprintf(out, size, "set zivedo=");
  if (n < 0 || (size_t)n >= size) return false;
  size_t at = (size_t)n;
  for (const char* p = path; *p;) {
    int len = (is_lead_byte((uint8_t)*p) && p[1]) ? 2 : 1;
    n = *p == '%' ? snprintf(out + at, size - at, "%%%%")
                  : snprintf(out + at, size - at, "%.*s", len, p);
    if (n < 0 || (size_t)n >= size - at) return false;
    at += (size_t)n;
    p += len;
  }
  n = snprintf(out + at, size - at, "\n");
  return n >= 0 && (size_t)n < size - at;
}

launch_result launch_from_pane(pane_id pane) {
  char path[DRAWING_PATH_SIZE];
  int i = pane_scroll(pane) + cursor_row();
  if (i < 1 || i > pane_count(pane)) return NOTHING_TO_LAUNCH;
  if (pane == FILE_PANE) {
    if (!file_pane_drawing(i, path, sizeof path)) return NOT_LAUNCHED;
  } else {
    int n = snprintf(path, sizeof path, "%s.rud", index_entry(i));
    if (n < 0 || n >= (int)sizeof path) return NOT_LAUNCHED;
  }
  char set_line[SET_LINE_SIZE];
  if (!format_set_line(set_line, sizeof set_line, path)) return NOT_LAUNCHED;
  return write_launch_script(set_line);
}
