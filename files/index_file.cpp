// Reading and writing the index file.

#include "files/index_file.h"

#include <cstdio>
#include <cstring>

#include "panes/pane.h"
#include "platform/cp932_literal.h"
#include "platform/platform.h"

char index_path[INDEX_MAX + 1][INDEX_LINE_SIZE];
char index_file_name[256];
char index_exp[4] = "000";
unsigned char index_ex_flag;
int index_max;

// The list does not hold the file last read as it is (more entries than the
// list, an overlong line, a NUL byte, a failed read): writing the list back
// would lose the rest, so it is not written.
static bool index_cut;

int read_index_file(const char* dir) {
  char name[256];
  snprintf(name, sizeof name, "%s\\ZE_RADA0.%s", dir, index_exp);
  snprintf(index_file_name, sizeof index_file_name, "%s", name);
  index_cut = false;
  DOSFILE* f = dos_fopen(name, "r");
  if (!f) {
    con_write("INDEXﾌｧｲﾙがない！zo_duvで作ってﾈ"_cp932);
    return 0;
  }
  int n = 0;
  char line[INDEX_LINE_SIZE];
  bool whole = true;  // the last piece read ended its line
  int got;
  while ((got = dos_fgetl(line, sizeof line, f)) >= 0) {
    size_t len = (size_t)got;
    bool ends = len > 0 && line[len - 1] == '\n';
    // The rest of an overlong line is not an entry of its own.
    bool rest_of_line = !whole;
    whole = ends;
    if (rest_of_line) continue;
    if (!ends && len == sizeof line - 1) index_cut = true;
    if (ends) len--;
    // A NUL byte ends the entry's text; the line itself cannot be written
    // back as it was.
    if (memchr(line, '\0', len)) {
      len = strlen(line);
      index_cut = true;
    }
    if (len == 0) continue;
    if (n == INDEX_MAX) {
      index_cut = true;
      break;
    }
    n++;
    snprintf(index_path[n], sizeof index_path[n], "%.*s", (int)len, line);
  }
  // A failed read leaves the list short of the file's end.
  if (dos_fclose(f) != 0) index_cut = true;
  return n;
}

void start_index_file(const char* name) {
  snprintf(index_file_name, sizeof index_file_name, "%s", name);
  index_cut = false;
}

void save_index_file() {
  if (index_cut) return;
  // ZE_RADA0.$$$ beside it.
  char tmp[260];
  int len = (int)strlen(index_file_name);
  snprintf(tmp, sizeof tmp, "%.*s$$$", len > 3 ? len - 3 : 0, index_file_name);
  DOSFILE* f = dos_fopen(tmp, "w");
  if (!f) return;
  int count = dir_index_flag == 1 ? index_max : g_f_max[2];
  bool failed = false;
  for (int i = 1; i <= count && i <= INDEX_MAX; i++) {
    if (dos_fputs(index_path[i], f) < 0 || dos_fputs("\n", f) < 0) failed = true;
  }
  if (dos_fcommit(f) != 0) failed = true;
  if (dos_fclose(f) != 0) failed = true;
  // The old file stays whole until the new one is complete.
  if (failed || dos_replace(tmp, index_file_name) != 0) dos_remove(tmp);
}
