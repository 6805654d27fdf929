// The time stamp.  Only the file's date and time change, never its contents.

#include "commands/time_stamp.h"

#include <cstdint>
#include <cstdio>

#include "commands/command_result.h"
#include "console/failure_message.h"
#include "panes/current_directory.h"
#include "panes/file_list.h"
#include "panes/pane_state.h"
#include "platform/platform.h"
#include "platform/text/double_byte.h"

// The present moment as packed words.  The date is read again after the
// time: at midnight the two reads could otherwise belong to different days.
static void now_packed(uint16_t* write_date, uint16_t* write_time) {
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
  *write_time = dos_time_word(t.hour, t.minute, t.second);
  *write_date = dos_date_word(d.year, d.month, d.day);
}

// A time that could not be set is said, with the drawing and why; the
// record keeps the time the file still has.
static void not_set(const char* name) {
  dos_error why = dos_extended_error();
  char path[CURRENT_DIRECTORY_SIZE + 16];
  if (!join_dos_path(path, sizeof path, current_directory(), name))
    snprintf(path, sizeof path, "%s", name);
  tell_failure(COULD_NOT_SET_TIME, path, why);
}

static void stamp_drawing() {
  int i = cursor_entry();
  if (i < 1 || i > file_count()) return;
  const char* name = file_name(i);
  DOSFILE* f = dos_fopen(name, "r");
  if (!f) return not_set(name);
  uint16_t date, time;
  now_packed(&date, &time);
  bool set = dos_setftime(f, date, time) == 0;
  dos_error why = dos_extended_error();
  if (dos_fclose(f) != 0) set = false;
  if (!set) {
    dos_set_extended_error(why);
    return not_set(name);
  }
  // Gone since: the time went with it.
  dos_find ff{};
  if (dos_findfirst(name, 0, &ff) != 0) return not_set(name);
  dos_findclose(&ff);
  set_file_stamp(i, ff.write_date, ff.write_time);
}

int stamp_time_now() {
  if (cursor_pane() == FILE_PANE) stamp_drawing();
  return GO_ON;
}
