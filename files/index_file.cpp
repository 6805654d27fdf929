// Reading and writing the index file.
//
// The list is read from a file that other launchers on the drive may change
// while this one runs.  So the list remembers what it was read as: every
// entry knows the line of the file it came from, or that it was put in.  The
// save reads the file again and works the difference in by text: a line the
// list lost leaves, an entry put in comes in behind the entry it follows in
// the list, and nothing else is touched.  Equal texts are told apart by their
// order: the second "A" read is the second "A" of the file.

#include "files/index_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "files/file_lines.h"
#include "platform/platform.h"
#include "platform/text/cp932_literal.h"

// The list, with the entries as read (the base) beside it.  The counts,
// the name and each entry's origin come first, beside the first entries, so
// that a short index keeps to few pages.
static struct {
  int count;
  index_kind kind_in_use;
  bool changed;
  int base_count;
  char file_name[256];
  // For each entry of the list the base entry it is (0: put in since).
  int16_t origin[INDEX_MAX + 1];
  char entries[INDEX_MAX + 1][INDEX_LINE_SIZE];  // entry i in row i
} list;
// Zero bytes, as it starts, are the CAD program's index, empty.
static_assert(CAD_PROGRAMS_INDEX == 0);
static char base_path[INDEX_MAX + 1][INDEX_LINE_SIZE];

// The entry a line holds, as the reader takes it: the line's text without
// its line end, up to a NUL byte; none for an empty line or one too long.
static bool entry_of(const file_line& line, char* text) {
  if (!line.seen) return false;
  size_t len = line.text_len;
  if (len > 0 && line.text[len - 1] == '\n') len--;
  if (len > INDEX_LINE_SIZE - 2) return false;
  len = strnlen(line.text, len);
  if (len == 0) return false;
  memcpy(text, line.text, len);
  text[len] = '\0';
  return true;
}

// The extension stays "000": the CAD program knows no other.
void index_file_of(const char* dir, char* name, size_t size) {
  snprintf(name, size, "%s\\ZE_RADA0.000", dir);
}

int read_index(const char* dir, index_kind kind) {
  index_file_of(dir, list.file_name, sizeof list.file_name);
  list.kind_in_use = kind;
  list.base_count = 0;
  list.count = 0;
  line_reader r{dos_recover_file(list.file_name) == 0 ? dos_fopen(list.file_name, "rb") : nullptr,
                false, false};
  if (!r.in) {
    con_write("INDEXﾌｧｲﾙがない！zo_duvで作ってﾈ"_cp932);
    return 0;
  }
  file_line line;
  int n = 0;
  while (n < INDEX_MAX && read_file_line(&r, &line) && line.seen) {
    char text[INDEX_LINE_SIZE];
    if (entry_of(line, text)) {
      n++;
      memcpy(list.entries[n], text, strlen(text) + 1);
      memcpy(base_path[n], text, strlen(text) + 1);
      list.origin[n] = (int16_t)n;
    }
    finish_file_line(&r, &line, nullptr);
  }
  dos_fclose(r.in);
  list.base_count = list.count = n;
  return n;
}

int reread_index() {
  char dir[sizeof list.file_name];
  const char* tail = "\\ZE_RADA0.000";
  size_t len = strlen(list.file_name), tail_len = strlen(tail);
  if (len < tail_len || strcmp(list.file_name + len - tail_len, tail) != 0) return list.count;
  snprintf(dir, sizeof dir, "%.*s", (int)(len - tail_len), list.file_name);
  return read_index(dir, list.kind_in_use);
}

void start_new_index(const char* name) {
  snprintf(list.file_name, sizeof list.file_name, "%s", name);
  list.kind_in_use = DIRECTORY_INDEX;
  list.base_count = list.count = 0;
}

int index_count() { return list.count; }

const char* index_entry(int i) { return i >= 1 && i <= list.count ? list.entries[i] : ""; }

const char* index_file_path() { return list.file_name; }

index_kind index_in_use() { return list.kind_in_use; }

bool index_changed() { return list.changed; }
void mark_index_changed() { list.changed = true; }
void forget_index_changes() { list.changed = false; }

void take_index_entry(int p, char* out, size_t size) {
  if (p < 1 || p > list.count) return;
  snprintf(out, size, "%s", list.entries[p]);
  for (int i = p; i < list.count; i++) {
    memcpy(list.entries[i], list.entries[i + 1], sizeof list.entries[i]);
    list.origin[i] = list.origin[i + 1];
  }
  memset(list.entries[list.count], 0, sizeof list.entries[list.count]);
  list.origin[list.count] = 0;
  list.count--;
}

void put_index_entry(int p, const char* text) {
  if (p < 1 || p > list.count + 1 || list.count >= INDEX_MAX) return;
  for (int i = list.count; i >= p; i--) {
    memcpy(list.entries[i + 1], list.entries[i], sizeof list.entries[i]);
    list.origin[i + 1] = list.origin[i];
  }
  snprintf(list.entries[p], sizeof list.entries[p], "%s", text);
  list.origin[p] = 0;
  list.count++;
}

// ---------------------------------------------------------------------------
// The save.

enum { HASH_SLOTS = 2048 };  // more than twice the base entries

struct merge {
  int count;                           // entries of the list
  bool kept[INDEX_MAX + 1];            // base entry still in the list
  bool written[INDEX_MAX + 1];         // list entry put in: in the file by now
  int16_t slot[HASH_SLOTS];            // text -> its first base entry
  int16_t next_same[INDEX_MAX + 1];    // the next base entry of the same text
  int16_t at[INDEX_MAX + 1];           // first base entry of a text -> the one its next line is
  bool exhausted[INDEX_MAX + 1];       // ... past the last of them
  int16_t first_after[INDEX_MAX + 1];  // base entry -> the first entry put in behind it
  int16_t next_after[INDEX_MAX + 1];   // entry put in -> the next behind the same one
  DOSFILE* out;
  bool last_ended;  // the last line written has its line end
  bool failed;
};

static unsigned text_hash(const char* s) {
  unsigned h = 2166136261u;
  for (; *s; s++) h = (h ^ (uint8_t)*s) * 16777619u;
  return h;
}

// The slot of `text`: the one that holds it, or the free one where it goes.
static unsigned merge_slot_of(const merge* m, const char* text) {
  unsigned h = text_hash(text) % HASH_SLOTS;
  while (m->slot[h] != 0 && strcmp(base_path[m->slot[h]], text) != 0) h = (h + 1) % HASH_SLOTS;
  return h;
}

static void plan(merge* m) {
  memset(m, 0, sizeof *m);
  m->count = list.count;
  m->last_ended = true;
  int last = 0;
  int16_t last_after[INDEX_MAX + 1] = {};  // base entry -> the last entry put in behind it
  for (int j = 1; j <= list.count; j++) {
    if (list.origin[j] > 0) {
      m->kept[list.origin[j]] = true;
      last = list.origin[j];
      continue;
    }
    if (m->first_after[last] == 0)
      m->first_after[last] = (int16_t)j;
    else
      m->next_after[last_after[last]] = (int16_t)j;
    last_after[last] = (int16_t)j;
  }
  int16_t tail[INDEX_MAX + 1] = {};  // first base entry of a text -> its last
  for (int i = 1; i <= list.base_count; i++) {
    unsigned h = merge_slot_of(m, base_path[i]);
    int first = m->slot[h];
    if (first == 0) {
      m->slot[h] = (int16_t)i;
      m->at[i] = (int16_t)i;
      tail[i] = (int16_t)i;
    } else {
      m->next_same[tail[first]] = (int16_t)i;
      tail[first] = (int16_t)i;
    }
  }
}

// The base entry that a line of the file with this text is: the n-th line
// of a text is its n-th base entry.  0 when the base has none such.
static int base_entry_of(merge* m, const char* text) {
  int first = m->slot[merge_slot_of(m, text)];
  if (first == 0 || m->exhausted[first]) return 0;
  int b = m->at[first];
  if (m->next_same[b] == 0)
    m->exhausted[first] = true;
  else
    m->at[first] = m->next_same[b];
  return b;
}

static void merge_append(merge* m, const char* s, size_t len) {
  if (dos_fwrite(s, len, m->out) != 0) m->failed = true;
}

static void put_entry(merge* m, int j) {
  if (!m->last_ended) merge_append(m, "\r\n", 2);
  merge_append(m, list.entries[j], strlen(list.entries[j]));
  merge_append(m, "\r\n", 2);
  m->last_ended = true;
  m->written[j] = true;
}

// The entries put in behind base entry `b` (0: at the start), in list order.
static void put_after(merge* m, int b) {
  for (int j = m->first_after[b]; j != 0; j = m->next_after[j])
    if (!m->written[j]) put_entry(m, j);
}

// What is left: entries whose place has gone from the file.
static void put_rest(merge* m) {
  for (int j = 1; j <= m->count; j++)
    if (list.origin[j] == 0 && !m->written[j]) put_entry(m, j);
}

// A Ctrl+Z ends the file for its readers: what the list still has to put
// in goes before it, and the bytes from it on stay behind as they were.
static void end_of_text(merge* m, line_reader* r, file_line* line, size_t z) {
  put_rest(m);
  if (!finish_file_line(r, line, m->out, z)) m->failed = true;
}

static void merge_into(merge* m, line_reader* r) {
  file_line line;
  bool started = false, over = false;
  while (read_file_line(r, &line)) {
    char text[INDEX_LINE_SIZE];
    if (over || !entry_of(line, text)) {
      if (!line.seen && !over) {
        over = true;
        put_rest(m);
      }
      if (!finish_file_line(r, &line, m->out)) m->failed = true;
      m->last_ended = line.ended;
      continue;
    }
    if (!started) {
      started = true;
      put_after(m, 0);
    }
    int b = base_entry_of(m, text);
    bool drop = b != 0 && !m->kept[b];
    size_t z = ctrl_z_in_head(line);
    if (drop) {
      if (z < line.head_len) {
        over = true;
        end_of_text(m, r, &line, z);
      } else if (!finish_file_line(r, &line, nullptr)) {
        m->failed = true;
      }
      continue;
    }
    merge_append(m, line.head, z);
    if (z < line.head_len) {
      over = true;
      m->last_ended = false;
      if (b != 0) put_after(m, b);
      end_of_text(m, r, &line, z);
      continue;
    }
    if (!finish_file_line(r, &line, m->out, z)) m->failed = true;
    m->last_ended = line.ended;
    if (b != 0) put_after(m, b);
  }
  if (!over) put_rest(m);
}

static bool list_edited() {
  if (list.count != list.base_count) return true;
  for (int j = 1; j <= list.count; j++)
    if (list.origin[j] != j) return true;
  return false;
}

int save_index() {
  if (list.file_name[0] == '\0') return 0;
  if (!list_edited()) {
    // Nothing to carry in; only a file that is not there yet is made.
    if (DOSFILE* f = dos_fopen(list.file_name, "rb")) {
      dos_fclose(f);
      return 0;
    }
  }
  dos_rewrite w;
  if (dos_rewrite_begin(list.file_name, "wb", DOS_REWRITE_SHARED, &w) != 0) return -1;
  static merge m;
  plan(&m);
  m.out = w.file;
  line_reader r{w.old, false, false};
  if (r.in) {
    merge_into(&m, &r);
    if (dos_ferror(r.in) != 0) m.failed = true;  // the copy would be cut short
  } else {
    for (int j = 1; j <= list.count; j++) put_entry(&m, j);
  }
  if (m.failed) {
    dos_error why = dos_extended_error();
    dos_rewrite_end(&w, false);
    dos_set_extended_error(why);
    return -1;
  }
  if (dos_rewrite_end(&w, true) != 0) return -1;
  // The list is what the file now holds of this launcher's.
  for (int j = 1; j <= list.count; j++) {
    memcpy(base_path[j], list.entries[j], sizeof base_path[j]);
    list.origin[j] = (int16_t)j;
  }
  list.base_count = list.count;
  return 0;
}
