// The file list: the scan of the current directory, the sorts, the reverse.

#include "panes/file_list.h"

#include <cstdio>
#include <cstring>

#include "panes/pane.h"
#include "platform/platform.h"

struct_file g_files[G_FILES_MAX + 1];

int res_drive(char dd) {
  if (dd >= 'a' && dd <= 'o') return dd - 'a';
  if (dd >= 'A' && dd <= 'O') return dd - 'A';
  return 0;
}

void write_g_file(int no, const dos_find* ff) {
  struct_file* r = &g_files[no];
  snprintf(r->name, sizeof r->name, "%s", ff->name);
  r->wr_time = ff->wr_time;
  r->wr_date = ff->wr_date;
  read_coment(ff->name, r->coment);
}

int set_g_file(const char* extr) {
  dos_find ff{};
  int n = 0;
  if (dos_findfirst(extr, 0, &ff) != 0) return 0;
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
