// Writing the launch script, and the launch from a pane.

#include "commands/launch.h"

#include <cstdio>

#include "commands/batch_template.h"
#include "console/dbcs.h"
#include "files/index_file.h"
#include "panes/file_list.h"
#include "panes/pane.h"
#include "platform/platform.h"
#include "shell/ziz002.h"

int8_t menu_mode = '0';

enum {
  // The longest drawing path: an index entry and ".rud"; a data directory
  // and an 8.3 name, or the start directory and "tmp.rud", are shorter.
  DRAWING_PATH_SIZE = INDEX_LINE_SIZE + 8,
  SET_LINE_SIZE = DRAWING_PATH_SIZE + 16,
  START_FILE_SIZE = sizeof ziz_path + 16,
};
static_assert(sizeof c_dir + 1 + sizeof g_files[0].name <= DRAWING_PATH_SIZE);

int write_launch_script(const char* set_line) {
  char script[START_FILE_SIZE];
  if (!path_join(script, sizeof script, ziz_path, "vaduzu.bat")) return 0;
  // The calling batch file never finds half a script.
  dos_rewrite w;
  if (dos_rewrite_begin(script, "w", &w) != 0) return 0;
  bool ok = set_line == nullptr || dos_fputs(set_line, w.file) >= 0;
  if (ok) ok = copy_section(w.file, menu_mode) == 1;
  if (dos_rewrite_end(&w, ok) != 0) ok = false;
  return ok ? 1 : 0;
}

// The drawing under the cursor of the file pane.  In bak mode the backup is
// launched through its copy tmp.rud in the start directory, so the backup
// itself stays untouched.  False when the path or the copy fails.
static bool file_pane_drawing(char* path, size_t size) {
  const struct_file* rec = &g_files[start_point[3] + cur_y];
  char source[DRAWING_PATH_SIZE];
  if (!path_join(source, sizeof source, c_dir, rec->name)) return false;
  if (rud_bak_flag == 0) return snprintf(path, size, "%s", source) < (int)size;
  if (!path_join(path, size, ziz_path, "tmp.rud")) return false;
  // A failed copy would leave an older backup's copy to be opened.
  return dos_copy(source, path) == 0;
}

int exit_do() {
  char path[DRAWING_PATH_SIZE];
  if (cur_x == PANE_FILE) {
    int no = start_point[3] + cur_y;
    if (g_f_max[3] <= 0 || no < 1 || no > g_f_max[3]) return 0x63;
    if (!file_pane_drawing(path, sizeof path)) return 0;
  } else {
    int no = start_point[2] + cur_y;
    if (g_f_max[2] <= 0 || no < 1 || no > g_f_max[2]) return 0x63;
    int n = snprintf(path, sizeof path, "%s.rud", index_path[no]);
    if (n < 0 || n >= (int)sizeof path) return 0;
  }
  char set_line[SET_LINE_SIZE];
  int n = snprintf(set_line, sizeof set_line, "set zivedo=%s\n", path);
  if (n < 0 || n >= (int)sizeof set_line) return 0;
  return write_launch_script(set_line);
}
