// The comment line of a drawing.

#include "files/drawing.h"

#include <cstring>

#include "platform/platform.h"

// Reads one comment of at most `limit` bytes, ending after a line feed; its
// text ends at a NUL byte, while the read goes on to the limit or line feed.
static int read_comment(DOSFILE* f, char* text, int limit) {
  char buf[40];
  if (!dos_fgets(buf, limit + 1, f)) return 0;
  int len = (int)strlen(buf);
  memcpy(text, buf, (size_t)len);
  return len;
}

void read_coment(const char* path, char* coment) {
  int len = 0;
  // Opened for reading only, so that a read-only drawing shows its comments.
  DOSFILE* f = dos_fopen(path, "r");
  char c1[40] = "", c2[40] = "";
  int n1 = 0, n2 = 0;
  if (f) {
    if (dos_fseek(f, 40) == 0) {
      n1 = read_comment(f, c1, 32);
      n2 = read_comment(f, c2, 31);
    }
    dos_fclose(f);
  }
  memcpy(coment, c1, (size_t)n1);
  len = n1;
  coment[len++] = '/';
  memcpy(coment + len, c2, (size_t)n2);
  len += n2;
  while (len < COMENT_LEN) coment[len++] = ' ';
  coment[COMENT_LEN] = '\0';
}
