// The file list: the scan of the current directory, the sorts, the reverse.

#include "panes/file_list.h"

#include <cstdio>
#include <cstring>

#include "files/drawing_comments.h"
#include "platform/platform.h"
#include "platform/text/double_byte.h"

struct file_record {
  char name[13];
  uint16_t time;
  uint16_t date;
  char comment_line[COMMENT_LINE_LEN + 1];  // empty until read: a read one holds its "/"
};

static file_record records[FILE_LIST_MAX + 1];  // record 1 first
static int count;
static file_order order = ORDER_AS_SCANNED;
static bool reversed = false;

file_order files_order() { return order; }
bool files_reversed() { return reversed; }

int drive_number(char letter) {
  if (letter >= 'a' && letter <= 'o') return letter - 'a';
  if (letter >= 'A' && letter <= 'O') return letter - 'A';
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
  if (scan_dir[0] == '\0' || !join_dos_path(path, size, scan_dir, name))
    snprintf(path, size, "%s", name);
}

static const file_record* file_record_at(int i) {
  static const file_record none = {};
  return i >= 1 && i <= count ? &records[i] : &none;
}

const char* file_name(int i) { return file_record_at(i)->name; }

const char* file_comment_line(int i) {
  if (i < 1 || i > count) return "";
  file_record* r = &records[i];
  if (r->comment_line[0] == '\0') {
    char path[sizeof scan_dir + sizeof r->name + 1];
    scanned_path(r->name, path, sizeof path);
    read_comment_line(path, r->comment_line);
  }
  return r->comment_line;
}

static unsigned file_name_hash(const char* name) {
  unsigned h = 2166136261u;
  for (; *name; name++) h = (h ^ (uint8_t)*name) * 16777619u;
  return h;
}

// Gives every record its time and date, read with one search of the scanned
// directory the first time after a scan that they are needed.
static void read_times() {
  if (times_read) return;
  times_read = true;
  // Names to records: the list may be in any order by now, or shortened.
  // The table is twice the list (so a free slot always ends a probe), and
  // only that much of it is cleared and touched.
  enum { SLOTS = 2 * FILE_LIST_MAX + 1 };
  static int16_t slot[SLOTS];
  const unsigned slots = 2 * (unsigned)count + 1;  // at most SLOTS: count <= FILE_LIST_MAX
  memset(slot, 0, slots * sizeof slot[0]);
  for (int i = 1; i <= count; i++) {
    unsigned h = file_name_hash(records[i].name) % slots;
    while (slot[h]) h = (h + 1) % slots;
    slot[h] = (int16_t)i;
  }
  char pattern[sizeof scan_dir + sizeof scan_pattern + 1];
  scanned_path(scan_pattern, pattern, sizeof pattern);
  dos_find ff{};
  for (int r = dos_findfirst_bounded(pattern, 0, FILE_LIST_MAX, &ff); r == 0;
       r = dos_findnext(&ff)) {
    for (unsigned h = file_name_hash(ff.name) % slots; slot[h]; h = (h + 1) % slots) {
      file_record* rec = &records[slot[h]];
      if (strcmp(rec->name, ff.name) != 0) continue;
      rec->time = ff.write_time;
      rec->date = ff.write_date;
      break;
    }
  }
}

uint16_t file_date(int i) {
  read_times();
  return file_record_at(i)->date;
}

uint16_t file_time(int i) {
  read_times();
  return file_record_at(i)->time;
}

void set_file_stamp(int i, uint16_t date, uint16_t time) {
  if (i < 1 || i > count) return;
  records[i].date = date;
  records[i].time = time;
}

int file_count() { return count; }

void clear_files() {
  count = 0;
  order = ORDER_AS_SCANNED;
  reversed = false;
}

int scan_files(const char* pattern) {
  dos_find ff{};
  clear_files();
  if (dos_findfirst_bounded(pattern, DOS_FIND_NAMES_ONLY, FILE_LIST_MAX, &ff) != 0) return 0;
  // A directory whose name does not fit leaves the comments to be read
  // from the current directory.
  if (dos_getcwd(scan_dir, sizeof scan_dir) != 0) scan_dir[0] = '\0';
  snprintf(scan_pattern, sizeof scan_pattern, "%s", pattern);
  times_read = false;
  int n = 0;
  do {
    if (n == FILE_LIST_MAX) {
      dos_findclose(&ff);
      break;
    }
    file_record* r = &records[++n];
    static_assert(sizeof r->name == sizeof ff.name, "a record holds the name found");
    std::memcpy(r->name, ff.name, sizeof r->name);
    r->name[sizeof r->name - 1] = '\0';
    r->time = ff.write_time;
    r->date = ff.write_date;
    r->comment_line[0] = '\0';
  } while (dos_findnext(&ff) == 0);
  count = n;
  return n;
}

void keep_files(bool (*keep)(const char* comment_line, const void* with), const void* with) {
  int kept = 0;
  for (int i = 1; i <= count; i++) {
    if (!keep(file_comment_line(i), with)) continue;
    if (++kept != i) records[kept] = records[i];
  }
  count = kept;
}

static void swap_records(int a, int b) {
  file_record t = records[a];
  records[a] = records[b];
  records[b] = t;
}

// The quicksort of both sorts: records with greater keys first.
template <typename Key>
static void quicksort_descending(int left, int right, Key key) {
  if (left >= right) return;
  int i = left, j = right;
  auto p = key((left + right) / 2);
  do {
    while (key(i) > p) i++;
    while (key(j) < p) j--;
    if (i <= j) {
      swap_records(i, j);
      i++;
      j--;
    }
  } while (i <= j);
  quicksort_descending(left, j, key);
  quicksort_descending(i, right, key);
}

// Records left to right by name from byte `from` on: by that byte, then each
// run of records equal in it by the bytes after it.
static void sort_names_from_byte(int left, int right, int from) {
  if (from >= (int)sizeof records[0].name) return;
  quicksort_descending(left, right,
                       [from](int r) { return (int)(signed char)records[r].name[from]; });
  for (int i = left; i < right; i++) {
    if (records[i].name[from] == records[i + 1].name[from]) {
      int j = i;
      while (i < right && records[i].name[from] == records[i + 1].name[from]) i++;
      sort_names_from_byte(j, i, from + 1);
    }
  }
}

// Runs of one date go newest time first; equal times keep their order.
static void sort_times_within_dates() {
  for (int i = 1; i < count; i++) {
    if (records[i].date != records[i + 1].date) continue;
    int first = i, last = i;
    while (last + 1 <= count && records[last + 1].date == records[first].date) last++;
    for (int m = last; m >= first + 1; m--)
      for (int l = first; l <= m - 1; l++)
        if (records[l].time < records[l + 1].time) swap_records(l, l + 1);
    i = last;
  }
}

void sort_files_newest_first() {
  read_times();
  quicksort_descending(1, count, [](int r) { return (unsigned)records[r].date; });
  sort_times_within_dates();
  order = ORDER_NEWEST_FIRST;
  reversed = false;
}

void sort_files_by_name_descending() {
  sort_names_from_byte(1, count, 0);
  order = ORDER_NAME_DESCENDING;
  reversed = false;
}

void reverse_files() {
  for (int lo = 1, hi = count; lo < hi; lo++, hi--) swap_records(lo, hi);
  reversed = !reversed;
}
