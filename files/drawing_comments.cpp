// The comments of a drawing.

#include "files/drawing_comments.h"

#include <cstdint>
#include <cstring>

#include "platform/platform.h"

enum { HEADER_SIZE = 40 };

// The start of a drawing as a text-mode read of DOS sees it: CR LF is one
// LF, a lone CR stays, Ctrl+Z ends the file.  The bytes are those of one
// read, enough for both comments and the byte looked at after a CR.
struct text_start {
  const uint8_t* bytes;
  size_t len, pos;
};

static int next_char(text_start* t) {
  if (t->pos == t->len || t->bytes[t->pos] == 0x1A) return -1;  // Ctrl+Z stays, as the end
  int c = t->bytes[t->pos++];
  if (c == '\r' && t->pos < t->len && t->bytes[t->pos] == '\n') {
    t->pos++;
    c = '\n';
  }
  return c;
}

// One comment: read to its limit or a line feed, so that the next one
// starts where this read stopped; its text ends at a NUL byte.
static void read_comment(text_start* t, char* text, int limit) {
  int n = 0;
  while (n < limit) {
    int c = next_char(t);
    if (c < 0) break;
    text[n++] = (char)c;
    if (c == '\n') break;
  }
  text[n] = '\0';
}

void read_comments(const char* path, char* c1, char* c2) {
  c1[0] = c2[0] = '\0';
  // Read only, so that a read-only drawing shows its comments.
  uint8_t start[HEADER_SIZE + 2 * (COMMENT1_MAX + 1) + 2 * (COMMENT2_MAX + 1)];
  long n = dos_read_start(path, start, sizeof start);
  if (n <= HEADER_SIZE) return;
  text_start t{start, (size_t)n, HEADER_SIZE};
  read_comment(&t, c1, COMMENT1_MAX);
  read_comment(&t, c2, COMMENT2_MAX);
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
