// The time stamp.  Only the file's date and time change, never its contents.

#include "commands/time_stamp.h"

#include <cstdint>

#include "panes/file_list.h"
#include "panes/pane_state.h"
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

void stamp_time_now() {
  int i = cursor_entry();
  if (i < 1 || i > file_count()) return;
  const char* name = file_name(i);
  DOSFILE* f = dos_fopen(name, "r");
  if (!f) return;
  uint16_t date, time;
  now_packed(&date, &time);
  bool set = dos_setftime(f, date, time) == 0;
  if (dos_fclose(f) != 0) set = false;
  // A time that could not be set is told like a file that is gone; the
  // record keeps the time the file still has.
  dos_find ff{};
  if (!set || dos_findfirst(name, 0, &ff) != 0) {
    con_write("タイムスタンプ設定失敗"_cp932);
    return;
  }
  dos_findclose(&ff);
  set_file_stamp(i, ff.wr_date, ff.wr_time);
}
