// The index reload.

#include "commands/menu002.h"

#include "console/draw.h"
#include "files/config.h"
#include "files/index_file.h"
#include "panes/pane.h"

// Rereads the index file into the blanked pane and resets its scroll.
void disp_index_file() {
  clear_region(13, 3, 39, (uint8_t)(last_line - 1), 0x13, 0xFF);
  g_f_max[2] = read_index_file(zo_duv_path);
  // With last_line at 25, entry 22 is the last drawn.
  for (int i = 1; i <= g_f_max[2] && i + 2 < last_line; i++) index_disp(0x1a, i);
  start_point[2] = 0;
  dir_index_flag = 0;
}
