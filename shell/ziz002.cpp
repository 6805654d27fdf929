// Start-up, the frame, the command loop and shutdown.

#include "shell/ziz002.h"

#include <cstdio>
#include <cstring>

#include "console/dosv.h"
#include "console/draw.h"
#include "console/keys.h"
#include "files/config.h"
#include "files/index_file.h"
#include "panes/file_list.h"
#include "panes/pane.h"
#include "platform/cp932_literal.h"
#include "platform/platform.h"

char ziz_path[START_DIR_MAX + 1];

void drow_form() {
  uint8_t right = (uint8_t)(init_v_cols - 1);
  uint8_t bottom = (uint8_t)(init_v_rows - 2);
  clear_region(0, 0, 244, 244, 0x13, 0xFF);
  draw_text_box(0, 0, right, bottom, 0x13, 0xFF);
  draw_middle_horz_bar(0, 2, right, 0x13, 0xFF);
  draw_middle_vert_bar(12, 2, bottom, 0x13, 0xFF);
  draw_middle_vert_bar(20, 0, 2, 0x13, 0xFF);
  draw_middle_vert_bar(40, 2, bottom, 0x13, 0xFF);
  print(4, 0, 0x91, " KZ", 0xFF);
  cprint(0x98, "★"_cp932);
  cprint(0x91, "Vantro/v ");
  // The screen's own version text, whatever the release of the program.
  print((uint8_t)(init_v_cols - 15), 0, 0x12, " <ver 0.01d> ", 0xFF);
}

// The first selector's drive and directory become current.
static void enter_first_selector() {
  dos_set_drive(res_drive(select_dir[2][0]));
  if (strlen(c_dir) <= 2) strncat(c_dir, "\\", sizeof c_dir - strlen(c_dir) - 1);
  dos_chdir(c_dir);
}

static void shutdown() {
  disp_cur();
  dos_set_drive(ziz_path[0] ? res_drive(ziz_path[0]) : 2);
}

int ziz_main() {
  cur_x = 3;
  cur_y = 1;
  flash_key();
  if (is_dosv_j() != 0) {
    con_write("This is not dos/v");
    shutdown();
    return 0;
  }
  conf_set_dosv();
  last_line = init_v_rows - 2;
  drow_form();

  // Every file the system names lies in the start directory: one longer
  // than DOS allows is said so, rather than taken for a missing ZIZ.CFG.
  char cwd[256];
  if (dos_getcwd(cwd, sizeof cwd) == 0 && strlen(cwd) > START_DIR_MAX) {
    con_write("\x1b[2J");
    con_write("ziz: the start directory ");
    con_write(cwd);
    con_write(" is longer than the 66 bytes of a DOS directory.");
    return 0;
  }
  if (dos_getcwd(ziz_path, sizeof ziz_path) != 0) ziz_path[0] = '\0';
  g_f_max[1] = ziz_path[0] ? read_kzfcfg(ziz_path) : 0;
  if (g_f_max[1] == 0) {
    con_write("\x1b[2J");
    con_write("ziz.cfgの読み込みに失敗しました。"_cp932);
    return 0;
  }

  type_dir_mode(1);
  type_crent_dir(1);
  for (int i = 1; i <= g_f_max[1] && i + 2 < last_line; i++) select_disp(0x1b, i);

  g_f_max[2] = read_index_file(zo_duv_path);
  for (int i = 1; i <= g_f_max[2] && i + 2 < last_line; i++) index_disp(0x1a, i);

  enter_first_selector();
  g_f_max[3] = set_g_file(file_exp);
  if (g_f_max[3] >= 1) type_file(0x9b, 1, 1);
  for (int i = 2; i <= g_f_max[3] && i + 2 < last_line; i++) type_file(0x1b, (uint8_t)i, i);
  kill_cur();
  int status = do_main();
  shutdown();
  return status;
}
