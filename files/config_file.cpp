// Reading and rewriting ZIZ.CFG.

#include "files/config_file.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "files/file_lines.h"
#include "files/start_directory.h"
#include "platform/platform.h"

// Line 1, and the selectors: selector k has its name in row 2k - 1 and its
// path line in row 2k; row 0 holds nothing.
static char cad_dir[CONFIG_LINE_SIZE];
static char rows_read[2 * SELECTOR_MAX + 2][CONFIG_LINE_SIZE];
static int selectors;

static bool config_name(char* name, size_t size) {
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

// Reads the file into the list: line 1 too unless `selectors_only`.  The
// number of selectors, or -1 when the file cannot be opened.
static int read_lines(bool selectors_only) {
  char name[300];
  if (!config_name(name, sizeof name)) return -1;
  line_reader r{dos_fopen(name, "rb"), false, false};
  if (!r.in) return -1;
  memset(rows_read, 0, sizeof rows_read);
  file_line line;
  int rows = 0;
  while (read_file_line(&r, &line) && line.seen) {
    if (rows == 0) {
      if (!selectors_only) stored_text(line, cad_dir, sizeof cad_dir);
    } else if (rows <= 2 * SELECTOR_MAX) {
      stored_text(line, rows_read[rows], sizeof rows_read[rows]);
    }
    // Further selectors stay in the file; the table shows the first ones.
    rows++;
    finish_file_line(&r, &line, nullptr);
  }
  dos_fclose(r.in);
  if (rows < 1) return 0;
  int n = (rows - 1) / 2;
  return n > SELECTOR_MAX ? SELECTOR_MAX : n;
}

int read_config() {
  int n = read_lines(false);
  selectors = n < 0 ? 0 : n;
  return selectors;
}

int reread_selectors() {
  int n = read_lines(true);
  if (n >= 0) selectors = n;
  return n;
}

const char* cad_directory() { return cad_dir; }

int selector_count() { return selectors; }

const char* selector_name(int k) { return k >= 1 && k <= selectors ? rows_read[2 * k - 1] : ""; }

const char* selector_path(int k) { return k >= 1 && k <= selectors ? rows_read[2 * k] : ""; }

// ---------------------------------------------------------------------------
// A rewrite reads the file twice under its lock: once to find the selector
// by its lines, once to copy every line it keeps byte for byte.

// The number of the selector whose lines are `name` and `path`: k when it
// stands there, else the first such; 0 when there is none.  `last` gets the
// number of complete selectors.
static int find_selector(DOSFILE* in, int k, const char* name, const char* path, int* last) {
  line_reader r{in, false, false};
  file_line line;
  char text[CONFIG_LINE_SIZE], name_seen[CONFIG_LINE_SIZE];
  int row = 0, first = 0, found_k = 0;
  while (read_file_line(&r, &line) && line.seen) {
    row++;
    stored_text(line, text, sizeof text);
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
  bool failed;
};

static void put(cfg_copy* c, const char* s, size_t len) {
  if (dos_fwrite(s, len, c->out) < 0) c->failed = true;
}

// Copies the file, leaving out selector del_k's two lines or putting the
// new lines in behind selector ins_k.
static void copy_config(cfg_copy* c, int del_k, int ins_k, const char* new_lines) {
  file_line line;
  size_t new_len = strlen(new_lines);
  int counter = 1;
  bool inserted = false, last_ended = true;
  while (read_file_line(&c->in, &line)) {
    bool drop = del_k > 0 && (counter == 2 * del_k || counter == 2 * del_k + 1);
    if (ins_k > 0 && counter == 2 * (ins_k + 1)) {
      put(c, new_lines, new_len);
      inserted = true;
    }
    if (!finish_file_line(&c->in, &line, drop ? nullptr : c->out)) c->failed = true;
    if (!drop) last_ended = line.ended;
    counter++;
  }
  // After the last selector the new one is appended, on a line of its own
  // even when the file's last line had no line end.
  if (ins_k > 0 && !inserted) {
    if (!last_ended) put(c, "\r\n", 2);
    put(c, new_lines, new_len);
  }
}

// 0 rewritten, 1 the selector is not there (nothing written), -1 failed.
static int rewrite(bool insert, int k, const char* name, const char* path, const char* new_name,
                   const char* new_dir) {
  char cfg_name[300];
  if (!config_name(cfg_name, sizeof cfg_name)) return -1;
  dos_rewrite w;
  if (dos_rewrite_begin(cfg_name, "wb", &w) != 0) return -1;
  cfg_copy c{{dos_fopen(cfg_name, "rb"), false, false}, w.file, false};
  if (!c.in.in) {
    dos_rewrite_end(&w, false);
    return -1;
  }
  int last = 0;
  int at = find_selector(c.in.in, k, name, path, &last);
  if (dos_fseek(c.in.in, 0) != 0) c.failed = true;
  int result = 0;
  if (!insert && at == 0) {
    result = 1;
  } else if (!c.failed) {
    char new_lines[2 * CONFIG_LINE_SIZE + 8] = "";
    if (insert) snprintf(new_lines, sizeof new_lines, "%s\r\n%s\\\r\n", new_name, new_dir);
    // Where the selector is gone, the new one goes after the last.
    copy_config(&c, insert ? 0 : at, insert ? (at ? at : INT_MAX / 4) : 0, new_lines);
  }
  // A read that failed would have cut the copy short.
  if (dos_fclose(c.in.in) != 0) c.failed = true;
  bool keep = result == 0 && !c.failed;
  if (dos_rewrite_end(&w, keep) != 0 || c.failed) return -1;
  return result;
}

int delete_selector_from_config(int k, const char* name, const char* path) {
  return rewrite(false, k, name, path, "", "");
}

int insert_selector_into_config(int k, const char* name, const char* path, const char* new_name,
                                const char* new_dir) {
  return rewrite(true, k, name, path, new_name, new_dir);
}
