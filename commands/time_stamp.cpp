// The time stamp.  Only the file's date and time change, never its contents.

#include "commands/time_stamp.h"

#include <cstdint>

#include "panes/file_list.h"
#include "panes/pane.h"
#include "platform/cp932_literal.h"
#include "platform/platform.h"

// The present moment as packed words.  The date is read again after the
// time: at midnight the two reads could otherwise belong to different days.
static void now_packed(uint16_t* wr_date, uint16_t* wr_time) {
  dos_date_t d;
  dos_time_t t;
  dos_getdate(&d);
  dos_gettime(&t);
  dos_date_t again;
  dos_getdate(&again);
  if (again.day != d.day) {
    d = again;
    dos_gettime(&t);
  }
  *wr_time =
      (uint16_t)(((t.hour & 0x1F) << 11) | ((t.minute & 0x3F) << 5) | ((t.second / 2) & 0x1F));
  *wr_date = (uint16_t)((((d.year - 1980) & 0x7F) << 9) | ((d.month & 0x0F) << 5) | (d.day & 0x1F));
}

void set_time() {
  int no = start_point[3] + cur_y;
  if (no < 1 || no > g_f_max[3]) return;
  struct_file* r = &g_files[no];
  DOSFILE* f = dos_fopen(r->name, "r");
  if (!f) return;
  uint16_t wr_date, wr_time;
  now_packed(&wr_date, &wr_time);
  bool set = dos_setftime(f, wr_date, wr_time) == 0;
  if (dos_fclose(f) != 0) set = false;
  // A time that could not be set is told like a file that is gone; the
  // record keeps the time the file still has.
  dos_find ff{};
  if (!set || dos_findfirst(r->name, 0, &ff) != 0) {
    con_write("タイムスタンプ設定失敗"_cp932);
    return;
  }
  dos_findclose(&ff);
  r->wr_time = ff.wr_time;
  r->wr_date = ff.wr_date;
}
