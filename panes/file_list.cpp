// The file list: the scan of the current directory, the sorts, the reverse.

#include "panes/file_list.h"

#include <cstdio>
#include <cstring>

#include "console/dbcs.h"
#include "panes/pane.h"
#include "platform/platform.h"

struct_file g_files[G_FILES_MAX + 1];

int res_drive(char dd) {
  if (dd >= 'a' && dd <= 'o') return dd - 'a';
  if (dd >= 'A' && dd <= 'O') return dd - 'A';
  return 0;
}

// A directory holds thousands of drawings, and only the rows shown need
// their comments: each is read from the scanned directory when it is first
// asked for.  The times likewise wait for the first order or window that
// needs them, and then come from one more search of the directory.
static char scan_dir[100];
static char scan_pattern[64];
static bool times_read;

// The file's path in the scanned directory.
static void scanned_path(const char* name, char* path, size_t size) {
  if (scan_dir[0] == '\0' || !path_join(path, size, scan_dir, name)) snprintf(path, size, "%s", name);
}

void write_g_file(int no, const dos_find* ff) {
  struct_file* r = &g_files[no];
  snprintf(r->name, sizeof r->name, "%s", ff->name);
  r->wr_time = ff->wr_time;
  r->wr_date = ff->wr_date;
  r->coment[0] = '\0';  // not read yet: a read line always holds its "/"
}

const char* g_file_coment(int no) {
  struct_file* r = &g_files[no];
  if (r->coment[0] == '\0') {
    char path[sizeof scan_dir + sizeof r->name + 1];
    scanned_path(r->name, path, sizeof path);
    read_coment(path, r->coment);
  }
  return r->coment;
}

static unsigned name_hash(const char* name) {
  unsigned h = 2166136261u;
  for (; *name; name++) h = (h ^ (uint8_t)*name) * 16777619u;
  return h;
}

void load_g_file_times() {
  if (times_read) return;
  times_read = true;
  // Names to records: the list may be in any order by now, or shortened.
  enum { SLOTS = 2 * G_FILES_MAX + 1 };
  static int16_t slot[SLOTS];
  memset(slot, 0, sizeof slot);
  for (int i = 1; i <= g_f_max[3]; i++) {
    unsigned h = name_hash(g_files[i].name) % SLOTS;
    while (slot[h]) h = (h + 1) % SLOTS;
    slot[h] = (int16_t)i;
  }
  char pattern[sizeof scan_dir + sizeof scan_pattern + 1];
  scanned_path(scan_pattern, pattern, sizeof pattern);
  dos_find ff{};
  for (int r = dos_findfirst(pattern, 0, &ff); r == 0; r = dos_findnext(&ff)) {
    for (unsigned h = name_hash(ff.name) % SLOTS; slot[h]; h = (h + 1) % SLOTS) {
      struct_file* rec = &g_files[slot[h]];
      if (strcmp(rec->name, ff.name) != 0) continue;
      rec->wr_time = ff.wr_time;
      rec->wr_date = ff.wr_date;
      break;
    }
  }
}

int set_g_file(const char* extr) {
  dos_find ff{};
  int n = 0;
  if (dos_findfirst(extr, DOS_FIND_NAMES_ONLY, &ff) != 0) return 0;
  // A directory whose name does not fit leaves the comments to be read
  // from the current directory.
  if (dos_getcwd(scan_dir, sizeof scan_dir) != 0) scan_dir[0] = '\0';
  snprintf(scan_pattern, sizeof scan_pattern, "%s", extr);
  times_read = false;
  do {
    // A larger directory lists its first drawings.
    if (n == G_FILES_MAX) {
      dos_findclose(&ff);
      break;
    }
    write_g_file(++n, &ff);
  } while (dos_findnext(&ff) == 0);
  return n;
}

void g_f_swap(int a, int b) {
  struct_file t = g_files[a];
  g_files[a] = g_files[b];
  g_files[b] = t;
}

// The quicksort of both sorts: records with greater keys first.
template <typename Key>
static void quick(int left, int right, Key key) {
  if (left >= right) return;
  int i = left, j = right;
  auto p = key((left + right) / 2);
  do {
    while (key(i) > p) i++;
    while (key(j) < p) j--;
    if (i <= j) {
      g_f_swap(i, j);
      i++;
      j--;
    }
  } while (i <= j);
  quick(left, j, key);
  quick(i, right, key);
}

void fil_d_sort(int left, int right) {
  quick(left, right, [](int r) { return (unsigned)g_files[r].wr_date; });
}

void fil_n_sort(int left, int right, int jun) {
  quick(left, right, [jun](int r) { return (int)(signed char)g_files[r].name[jun]; });
}

void fil_n_sort1(int left, int right, int jun) {
  if (jun >= (int)sizeof g_files[0].name) return;
  fil_n_sort(left, right, jun);
  for (int i = left; i < right; i++) {
    if (g_files[i].name[jun] == g_files[i + 1].name[jun]) {
      int j = i;
      while (i < right && g_files[i].name[jun] == g_files[i + 1].name[jun]) i++;
      fil_n_sort1(j, i, jun + 1);
    }
  }
}

// Runs of one date go newest time first; equal times keep their order.
static void sort_times_within_dates() {
  int n = g_f_max[3];
  for (int i = 1; i < n; i++) {
    if (g_files[i].wr_date != g_files[i + 1].wr_date) continue;
    int first = i, last = i;
    while (last + 1 <= n && g_files[last + 1].wr_date == g_files[first].wr_date) last++;
    for (int m = last; m >= first + 1; m--)
      for (int l = first; l <= m - 1; l++)
        if (g_files[l].wr_time < g_files[l + 1].wr_time) g_f_swap(l, l + 1);
    i = last;
  }
}

// Redraws the visible rows of the file pane from record start + 1 on.
static void draw_file_rows(uint8_t first_attr) {
  uint16_t keep = cur_x;
  cur_x = PANE_FILE;
  for (int i = 1; start_point[3] + i <= g_f_max[3] && i + 2 < last_line; i++)
    type_file(i == 1 ? first_attr : 0x1b, (uint8_t)i, start_point[3] + i);
  cur_x = keep;
}

void ziz_sort(int s_flag) {
  if (cur_x == PANE_SELECT) type_file(0x1b, (uint8_t)cur_y, start_point[1] + cur_y);
  if (cur_x == PANE_INDEX) type_file(0x1a, (uint8_t)cur_y, start_point[2] + cur_y);
  if (s_flag == 1) {
    load_g_file_times();
    fil_d_sort(1, g_f_max[3]);
    sort_times_within_dates();
  } else {
    fil_n_sort1(1, g_f_max[3], 0);
  }
  cur_x = PANE_FILE;
  cur_y = 1;
  start_point[3] = 0;
  if (g_f_max[3] <= 0) {
    type_file(0x9b, 1, 1);
    return;
  }
  draw_file_rows(0x9b);
}

void g_f_r() {
  for (int lo = 1, hi = g_f_max[3]; lo < hi; lo++, hi--) g_f_swap(lo, hi);
  draw_file_rows(0x1b);
  if (cur_x == PANE_FILE) type_file(0x9b, (uint8_t)cur_y, start_point[3] + cur_y);
}
