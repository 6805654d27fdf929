// Start-up, the frame, and shutdown.

#include "shell/startup.h"

#include <cstdio>
#include <cstring>

#include "console/attributes.h"
#include "console/draw.h"
#include "console/failure_message.h"
#include "console/keys.h"
#include "console/mark_question.h"
#include "console/screen.h"
#include "console/screen_size.h"
#include "files/config_file.h"
#include "files/index_file.h"
#include "files/start_directory.h"
#include "panes/current_directory.h"
#include "panes/file_filter.h"
#include "panes/file_list.h"
#include "panes/layout.h"
#include "panes/pane_state.h"
#include "panes/pane_view.h"
#include "platform/dos/drives.h"
#include "platform/platform.h"
#include "platform/text/cp932.h"
#include "platform/text/cp932_literal.h"
#include "shell/command_loop.h"
#include "shell/resume_state.h"
#include "shell/whole_screen.h"

// The first selector's drive and directory become current.
static void enter_first_selector() {
  dos_set_drive(drive_number(selector_path(1)[0]));
  complete_bare_drive();
  dos_chdir(current_directory());
}

static void shut_down() {
  show_text_cursor();
  const char* start = start_directory();
  dos_set_drive(start[0] ? drive_number(start[0]) : 2);
}

// Every file the system names lies in the start directory: one longer than
// DOS allows is said so, rather than taken for a missing ZIZ.CFG.
static bool record_start() {
  char cwd[256];
  if (dos_getcwd(cwd, sizeof cwd) != 0) return true;
  if (strlen(cwd) > START_DIR_MAX) {
    con_write("\x1b[2J");
    con_write("ziz: the start directory ");
    con_write(cwd);
    con_write(" is longer than the 66 bytes of a DOS directory.");
    return false;
  }
  set_start_directory(cwd);
  return true;
}

// Where ZIZ.CFG was looked for and why it gave no selector, said on
// standard error once the terminal is given back: the file's DOS name and
// the host folder it lies in.
static void say_config_unread(dos_error why) {
  set_program_ending();
  char name[START_DIR_MAX + 16];
  if (!config_file_name(name, sizeof name)) return;
  char host[4096], host_cp932[4096];
  size_t len = 0;
  if (dos_to_host_path(start_directory(), host, sizeof host) == 0) {
    int n = utf8_to_cp932(host, strlen(host), host_cp932, sizeof host_cp932 - 1);
    len = n > 0 ? (size_t)n : 0;
  }
  host_cp932[len] = '\0';
  char where[sizeof name + sizeof host_cp932 + 8];
  snprintf(where, sizeof where, len ? "%s (in %s)" : "%s", name, host_cp932);
  if (config_unreadable()) return tell_failure(COULD_NOT_READ, where, why);
  char line[sizeof where + 128];
  snprintf(line, sizeof line,
           "ziz: %s names no selector (line 1 the CAD program's directory, then a name line "
           "and a path line for each; see ziz(1))",
           where);
  con_error_line(line);
}

int run_launcher() {
  set_cursor_pane(FILE_PANE);
  set_cursor_row(1);
  flush_keys();
  if (!console_is_dosv()) {
    con_write("This is not dos/v");
    shut_down();
    return 0;
  }
  read_screen_size();
  draw_frame();

  if (!record_start()) return 0;
  // Files that a killed launcher left half written in place are put back
  // before anything is read.
  dos_recover_files();
  // A file that another launcher's mark stands on is put to the user.
  dos_set_mark_question(ask_about_marked_file);
  if (start_directory()[0] == '\0' || read_config() == 0) {
    dos_error why = dos_extended_error();
    con_write("\x1b[2J");
    con_write("ziz.cfgの読み込みに失敗しました。"_cp932);
    say_config_unread(why);
    return 0;
  }

  draw_selector_in_header(1);
  take_directory_of_selector(1);
  draw_directory_in_header();
  for (int k = 1; k <= selector_count() && k <= pane_rows(); k++) draw_selector_row(ATTR_ROW, k, k);

  read_index(cad_directory(), CAD_PROGRAMS_INDEX);
  draw_index_list();

  enter_first_selector();
  scan_files(search_pattern());
  if (file_count() >= 1) draw_pane_row(FILE_PANE, ATTR_ROW_CURSOR, 1, 1);
  draw_pane_rows(FILE_PANE, 2, ATTR_ROW);
  hide_text_cursor();
  // Run by ziz-run: back where the last launch left.
  resume_where_left();
  // From here on a display of another size gets the screen laid out for it.
  follow_display_size(draw_screen_for_new_size);
  int status = run_command_loop();
  if (status == 1) save_resume_state();
  shut_down();
  return status;
}
