// Reading and rewriting ZIZ.CFG.

#include "files/config.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

char zo_duv_path[CFG_LINE_SIZE];
char select_dir[2 * SELECT_MAX + 2][CFG_LINE_SIZE];

// Reads one line whole into buf (at most size - 1 bytes, the line end
// included); the rest of a longer line is passed over so that it never
// counts as a line of its own.  Lengths come from the read, not from a NUL:
// a NUL byte inside a line must not make the next line its rest.  Returns
// false at the end of the file.
static bool read_whole_line(DOSFILE* f, char* buf, int size) {
  int len = dos_fgetl(buf, size, f);
  if (len < 0) return false;
  bool ended = len > 0 && buf[len - 1] == '\n';
  char rest[CFG_LINE_SIZE];
  while (!ended) {
    int n = dos_fgetl(rest, sizeof rest, f);
    if (n <= 0) break;
    ended = rest[n - 1] == '\n';
  }
  return true;
}

// A stored line loses its line end, and only its line end.
static void store_line(char* row, size_t size, const char* line) {
  size_t len = strlen(line);
  if (len > 0 && line[len - 1] == '\n') len--;
  snprintf(row, size, "%.*s", (int)len, line);
}

int read_kzfcfg(char* dir) {
  char name[64];
  snprintf(name, sizeof name, "%s\\ZIZ.CFG", dir);
  DOSFILE* f = dos_fopen(name, "r");
  if (!f) return 0;
  char line[CFG_LINE_SIZE];
  int rows = 0;
  while (read_whole_line(f, line, sizeof line)) {
    if (rows == 0) {
      store_line(zo_duv_path, sizeof zo_duv_path, line);
    } else if (rows <= 2 * SELECT_MAX) {
      store_line(select_dir[rows], sizeof select_dir[rows], line);
    }
    // Further selectors stay in the file; the table shows the first ones.
    rows++;
  }
  dos_fclose(f);
  if (rows < 1) return 0;
  int n = (rows - 1) / 2;
  return n > SELECT_MAX ? SELECT_MAX : n;
}

// ---------------------------------------------------------------------------
// The rewrite copies the file in binary, a line at a time however long, so
// that every line it keeps stays exactly as it was.

struct cfg_copy {
  DOSFILE* in;
  DOSFILE* out;
  bool failed;
};

// Reads the next piece of a line; `line` gets its first bytes and its length,
// *had_end tells whether it ended with a line feed.  The line is written out
// with copy_line only; a long line's further pieces go straight through.
static bool next_line(cfg_copy* c, char* line, int size, int* len, bool* had_end) {
  *len = dos_fgetl(line, size, c->in);
  if (*len < 0) return false;
  *had_end = *len > 0 && line[*len - 1] == '\n';
  return true;
}

static void put(cfg_copy* c, const char* s, size_t len) {
  if (dos_fwrite(s, len, c->out) < 0) c->failed = true;
}

// Writes a line that next_line read (or skips it with write = false),
// together with the rest of it if it was longer than the buffer.  NUL bytes
// are copied like any other.
static void copy_line(cfg_copy* c, const char* line, int len, bool had_end, bool write,
                      bool* ended) {
  if (write) put(c, line, (size_t)len);
  *ended = had_end;
  char rest[CFG_LINE_SIZE];
  while (!*ended) {
    int n = dos_fgetl(rest, sizeof rest, c->in);
    if (n <= 0) break;  // the end of the file
    if (write) put(c, rest, (size_t)n);
    *ended = rest[n - 1] == '\n';
  }
}

static int rewrite(const char* ziz_dir, int del_k, int ins_k, const char* name, const char* dir) {
  char cfg_name[300], tmp_name[300];
  snprintf(cfg_name, sizeof cfg_name, "%s\\ZIZ.CFG", ziz_dir);
  snprintf(tmp_name, sizeof tmp_name, "%s\\ZIZ.$$$", ziz_dir);
  cfg_copy c{};
  c.in = dos_fopen(cfg_name, "rb");
  if (!c.in) return -1;
  c.out = dos_fopen(tmp_name, "wb");
  if (!c.out) {
    dos_fclose(c.in);
    return -1;
  }
  char line[CFG_LINE_SIZE];
  char new_lines[2 * CFG_LINE_SIZE + 8];
  new_lines[0] = '\0';
  if (ins_k > 0) snprintf(new_lines, sizeof new_lines, "%s\r\n%s\\\r\n", name, dir);
  size_t new_len = strlen(new_lines);
  int counter = 1, len = 0;
  bool inserted = false, last_ended = true;
  bool had_end = false;
  while (next_line(&c, line, sizeof line, &len, &had_end)) {
    bool ended;
    if (del_k > 0 && counter == 2 * del_k) {
      // The name line and the path line after it go.
      copy_line(&c, line, len, had_end, false, &ended);
      if (ended && next_line(&c, line, sizeof line, &len, &had_end))
        copy_line(&c, line, len, had_end, false, &ended);
      counter++;
    } else {
      if (ins_k > 0 && counter == 2 * (ins_k + 1)) {
        put(&c, new_lines, new_len);
        inserted = true;
      }
      copy_line(&c, line, len, had_end, true, &ended);
    }
    last_ended = ended;
    counter++;
  }
  // After the last selector the new one is appended, on a line of its own
  // even when the file's last line had no line end.
  if (ins_k > 0 && !inserted) {
    if (!last_ended) put(&c, "\r\n", 2);
    put(&c, new_lines, new_len);
  }
  // A read that failed would have cut the copy short.
  if (dos_fclose(c.in) != 0) c.failed = true;
  if (dos_fcommit(c.out) != 0) c.failed = true;
  if (dos_fclose(c.out) != 0) c.failed = true;
  if (c.failed || dos_replace(tmp_name, cfg_name) != 0) {
    dos_remove(tmp_name);
    return -1;
  }
  return 0;
}

int cfg_delete_selector(const char* ziz_dir, int k) { return rewrite(ziz_dir, k, 0, "", ""); }

int cfg_insert_selector(const char* ziz_dir, int k, const char* name, const char* dir) {
  return rewrite(ziz_dir, 0, k, name, dir);
}
