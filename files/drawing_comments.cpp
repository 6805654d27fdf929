// The comments of a drawing.

#include "files/drawing_comments.h"

#include <cstring>

#include "platform/platform.h"

// One comment: read to its limit or a line feed, so that the next one
// starts where this read stopped; its text ends at a NUL byte.
static void read_comment(DOSFILE* f, char* text, int limit) {
  char buf[COMMENT1_MAX + 1];
  text[0] = '\0';
  if (!dos_fgets(buf, limit + 1, f)) return;
  size_t len = strlen(buf);
  memcpy(text, buf, len + 1);
}

void read_comments(const char* path, char* c1, char* c2) {
  c1[0] = c2[0] = '\0';
  // Opened for reading only, so that a read-only drawing shows its comments.
  DOSFILE* f = dos_fopen(path, "r");
  if (!f) return;
  if (dos_fseek(f, 40) == 0) {
    read_comment(f, c1, COMMENT1_MAX);
    read_comment(f, c2, COMMENT2_MAX);
  }
  dos_fclose(f);
}

void read_comment_line(const char* path, char* line) {
  char c1[COMMENT1_MAX + 1], c2[COMMENT2_MAX + 1];
  read_comments(path, c1, c2);
  size_t n1 = strlen(c1), n2 = strlen(c2);
  memcpy(line, c1, n1);
  line[n1] = '/';
  memcpy(line + n1 + 1, c2, n2);
  memset(line + n1 + 1 + n2, ' ', COMMENT_LINE_LEN - (n1 + 1 + n2));
  line[COMMENT_LINE_LEN] = '\0';
}
