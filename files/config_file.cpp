// Reading and rewriting ZIZ.CFG.

#include "files/config_file.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "files/file_lines.h"
#include "files/start_directory.h"
#include "platform/platform.h"

// Line 1, and the selectors: selector k has its name in row 2k - 1 and its
// path line in row 2k; row 0 holds nothing.  Held together, the counts
// first, so that a short file's list lies in a page or two.
static struct {
  int selectors;
  int rows_held;    // rows from rows_held on are empty
  bool unreadable;  // the last read_config could not read the file
  char cad_dir[CONFIG_LINE_SIZE];
  char rows[2 * SELECTOR_MAX + 2][CONFIG_LINE_SIZE];
} list;

// The rows of a file as it is being read or written, before they become the
// list: the list changes only to a file read or written whole.
struct config_rows {
  int count;  // every line, line 1 included, also those past the table
  char cad_dir[CONFIG_LINE_SIZE];
  char rows[2 * SELECTOR_MAX + 2][CONFIG_LINE_SIZE];
};

// Empties the rows for a new read.  Only the rows that a read fills are
// looked at (those below `count`), so that a short file touches little of
// the table.
static void clear_rows(config_rows* t) {
  t->cad_dir[0] = '\0';
  t->count = 0;
}
static config_rows scratch;
// The file as a rewrite found it, under its lock.
static config_rows as_read;
// After a rewrite that changed nothing, why the file could not be read again
// (DOS_ERR_NONE: the list is the file as it is).
static dos_error read_back_error = DOS_ERR_NONE;

bool config_file_name(char* name, size_t size) {
  return start_directory_file("ZIZ.CFG", name, size);
}

// What the table holds of a line: its first 255 bytes as read in text mode,
// up to a NUL byte, without the line end.
static void stored_text(const file_line& line, char* row, size_t size) {
  size_t len = line.text_len < CONFIG_LINE_SIZE - 1 ? line.text_len : CONFIG_LINE_SIZE - 1;
  const char* nul = static_cast<const char*>(memchr(line.text, '\0', len));
  if (nul)
    len = (size_t)(nul - line.text);
  else if (len > 0 && line.text[len - 1] == '\n')
    len--;
  snprintf(row, size, "%.*s", (int)len, line.text);
}

// One more line of the file: line 1 names the CAD directory, the further
// ones stay in the file and out of the table.
static void add_row(config_rows* t, const char* text) {
  if (t->count == 0)
    snprintf(t->cad_dir, sizeof t->cad_dir, "%s", text);
  else if (t->count <= 2 * SELECTOR_MAX)
    snprintf(t->rows[t->count], sizeof t->rows[t->count], "%s", text);
  t->count++;
}

static int selectors_in(const config_rows& t) {
  if (t.count < 1) return 0;
  int n = (t.count - 1) / 2;
  return n > SELECTOR_MAX ? SELECTOR_MAX : n;
}

// A row's text, NUL-terminated within CONFIG_LINE_SIZE.
static void copy_row(char* to, const char* from) {
  size_t n = strnlen(from, CONFIG_LINE_SIZE - 1);
  memcpy(to, from, n);
  to[n] = '\0';
}

// The rows become the list: line 1 too unless `selectors_only`.
static void take_rows(const config_rows& t, bool selectors_only) {
  if (!selectors_only) copy_row(list.cad_dir, t.cad_dir);
  int rows = t.count < 2 * SELECTOR_MAX + 1 ? t.count : 2 * SELECTOR_MAX + 1;
  if (rows < 1) rows = 1;
  for (int row = 1; row < rows; row++) copy_row(list.rows[row], t.rows[row]);
  for (int row = rows; row < list.rows_held; row++) list.rows[row][0] = '\0';
  list.rows_held = rows;
  list.selectors = selectors_in(t);
}

// Reads the file into the list: line 1 too unless `selectors_only`.  The
// number of selectors, or -1 when the file cannot be read whole (the list
// is then as it was).
static int read_lines(bool selectors_only) {
  char name[300];
  if (!config_file_name(name, sizeof name)) return -1;
  if (dos_recover_file(name) != 0) return -1;
  line_reader r{dos_fopen(name, "rb"), false, false};
  if (!r.in) return -1;
  clear_rows(&scratch);
  file_line line;
  char text[CONFIG_LINE_SIZE];
  while (read_file_line(&r, &line) && line.seen) {
    stored_text(line, text, sizeof text);
    add_row(&scratch, text);
    finish_file_line(&r, &line, nullptr);
  }
  if (dos_fclose(r.in) != 0) return -1;
  take_rows(scratch, selectors_only);
  return list.selectors;
}

int read_config() {
  int n = read_lines(false);
  list.unreadable = n < 0;
  if (n < 0) list.selectors = 0;
  return list.selectors;
}

bool config_unreadable() { return list.unreadable; }

int reread_selectors() { return read_lines(true); }

const char* cad_directory() { return list.cad_dir; }

int selector_count() { return list.selectors; }

const char* selector_name(int k) {
  return k >= 1 && k <= list.selectors ? list.rows[2 * k - 1] : "";
}

const char* selector_path(int k) { return k >= 1 && k <= list.selectors ? list.rows[2 * k] : ""; }

// ---------------------------------------------------------------------------
// A rewrite reads the file twice under its lock: once to find the selector
// by its lines, once to copy every line it keeps byte for byte.

// The number of the selector whose lines are `name` and `path`: k when it
// stands there, else the first such; 0 when there is none.  `last` gets the
// number of complete selectors, `seen` the file's rows.
static int find_selector(DOSFILE* in, int k, const char* name, const char* path, int* last,
                         config_rows* seen) {
  line_reader r{in, false, false};
  file_line line;
  char text[CONFIG_LINE_SIZE], name_seen[CONFIG_LINE_SIZE];
  int row = 0, first = 0, found_k = 0;
  while (read_file_line(&r, &line) && line.seen) {
    row++;
    stored_text(line, text, sizeof text);
    add_row(seen, text);
    finish_file_line(&r, &line, nullptr);
    if (row >= 2 && row % 2 == 0) {
      snprintf(name_seen, sizeof name_seen, "%s", text);
    } else if (row >= 3 && strcmp(name_seen, name) == 0 && strcmp(text, path) == 0) {
      int at = (row - 1) / 2;
      if (at == k) found_k = at;
      if (first == 0) first = at;
    }
  }
  *last = row >= 1 ? (row - 1) / 2 : 0;
  return found_k ? found_k : first;
}

struct cfg_copy {
  line_reader in;
  DOSFILE* out;
  config_rows* rows;  // the lines as a reader of the new file will take them
  bool failed;
};

static void cfg_copy_append(cfg_copy* c, const char* s, size_t len) {
  if (dos_fwrite(s, len, c->out) < 0) c->failed = true;
}

// The two lines of a new selector, after the line `last_ended` tells of;
// `seen` when no Ctrl+Z has ended the file for its readers before them.
static void put_selector(cfg_copy* c, const char* name, const char* dir, bool last_ended,
                         bool seen) {
  char lines[2 * CONFIG_LINE_SIZE + 8];
  int n = snprintf(lines, sizeof lines, "%s%s\r\n%s\\\r\n", last_ended ? "" : "\r\n", name, dir);
  cfg_copy_append(c, lines, n < (int)sizeof lines ? (size_t)n : sizeof lines - 1);
  if (!seen) return;
  char path[CONFIG_LINE_SIZE];
  snprintf(path, sizeof path, "%s\\", dir);
  add_row(c->rows, name);
  add_row(c->rows, path);
}

// Copies the file, leaving out selector del_k's two lines or putting the
// new selector in behind selector ins_k.
static void copy_config(cfg_copy* c, int del_k, int ins_k, const char* new_name,
                        const char* new_dir) {
  file_line line;
  int counter = 1;
  bool inserted = false, last_ended = true;
  for (;;) {
    bool seen_so_far = !c->in.text_over;
    if (!read_file_line(&c->in, &line)) break;
    bool drop = del_k > 0 && (counter == 2 * del_k || counter == 2 * del_k + 1);
    if (ins_k > 0 && counter == 2 * (ins_k + 1)) {
      put_selector(c, new_name, new_dir, true, seen_so_far);
      inserted = true;
    }
    if (!drop && line.seen) {
      char text[CONFIG_LINE_SIZE];
      stored_text(line, text, sizeof text);
      add_row(c->rows, text);
    }
    if (!finish_file_line(&c->in, &line, drop ? nullptr : c->out)) c->failed = true;
    if (!drop) last_ended = line.ended;
    counter++;
  }
  // After the last selector the new one is appended, on a line of its own
  // even when the file's last line had no line end.
  if (ins_k > 0 && !inserted) put_selector(c, new_name, new_dir, last_ended, !c->in.text_over);
}

// The list after a rewrite that left the file as it was: the file as the
// rewrite read it whole, else as it reads now (the error of the rewrite
// stays the one told).
static void take_file_as_it_is(bool read_whole) {
  if (read_whole) {
    take_rows(as_read, true);
    return;
  }
  dos_error why = dos_extended_error();
  if (read_lines(true) < 0) read_back_error = dos_extended_error();
  dos_set_extended_error(why);
}

// 0 rewritten, 1 the selector is not there (nothing written), -1 failed.
// What is written becomes the list; else the file as it is.
static int rewrite(bool insert, int k, const char* name, const char* path, const char* new_name,
                   const char* new_dir) {
  char cfg_name[300];
  read_back_error = DOS_ERR_NONE;
  if (!config_file_name(cfg_name, sizeof cfg_name)) return -1;
  dos_rewrite w;
  if (dos_rewrite_begin(cfg_name, "wb", DOS_REWRITE_SHARED, &w) != 0) {
    take_file_as_it_is(false);
    return -1;
  }
  clear_rows(&scratch);
  clear_rows(&as_read);
  cfg_copy c{{w.old, false, false}, w.file, &scratch, false};
  int last = 0;
  int at = w.old ? find_selector(w.old, k, name, path, &last, &as_read) : 0;
  bool read_whole = w.old && dos_ferror(w.old) == 0;
  if (!read_whole || dos_fseek(w.old, 0) != 0) c.failed = true;
  int result = 0;
  if (!insert && at == 0) {
    result = 1;
  } else if (!c.failed) {
    // Where the selector is gone, the new one goes after the last.
    copy_config(&c, insert ? 0 : at, insert ? (at ? at : INT_MAX / 4) : 0, new_name, new_dir);
  }
  // A read that failed would have cut the copy short.
  if (dos_ferror(w.old) != 0) c.failed = true;
  if (c.failed) {
    dos_error why = dos_extended_error();
    dos_rewrite_end(&w, false);
    dos_set_extended_error(why);
    take_file_as_it_is(read_whole);
    return -1;
  }
  if (result == 1) {
    dos_rewrite_end(&w, false);
    take_file_as_it_is(true);
    return 1;
  }
  if (dos_rewrite_end(&w, true) != 0) {
    take_file_as_it_is(true);
    return -1;
  }
  take_rows(scratch, true);
  return 0;
}

dos_error selectors_read_back_error() { return read_back_error; }

int delete_selector_from_config(int k, const char* name, const char* path) {
  return rewrite(false, k, name, path, "", "");
}

int insert_selector_into_config(int k, const char* name, const char* path, const char* new_name,
                                const char* new_dir) {
  return rewrite(true, k, name, path, new_name, new_dir);
}
