// Reading lines in binary beside their text-mode view.

#include "files/file_lines.h"

#include <cstring>

#include "platform/platform.h"

enum { CTRL_Z = 0x1A };

// The text a text-mode reader makes of the bytes at hand: a Ctrl+Z ends
// the file, a CR before the line feed goes.
static void text_view(line_reader* r, file_line* line) {
  line->seen = !r->text_over;
  line->text_len = 0;
  if (!line->seen) {
    line->text[0] = '\0';
    return;
  }
  const char* z = static_cast<const char*>(memchr(line->head, CTRL_Z, line->head_len));
  size_t n = z ? (size_t)(z - line->head) : line->head_len;
  if (z) r->text_over = true;
  // A line that begins with Ctrl+Z is the end of the file, not a line.
  if (z && n == 0) line->seen = false;
  memcpy(line->text, line->head, n);
  if (!z && line->ended && n >= 2 && line->text[n - 2] == '\r') {
    line->text[n - 2] = '\n';
    n--;
  }
  line->text[n] = '\0';
  line->text_len = n;
}

bool read_file_line(line_reader* r, file_line* line) {
  int got = dos_fgetl(line->head, LINE_HEAD_SIZE, r->in);
  if (got < 0) return false;
  line->head_len = (size_t)got;
  line->ended = got > 0 && line->head[got - 1] == '\n';
  line->whole = line->ended || got < LINE_HEAD_SIZE - 1;
  r->pending = !line->whole;
  text_view(r, line);
  return true;
}

size_t ctrl_z_in_head(const file_line& line) {
  const char* z = static_cast<const char*>(memchr(line.head, CTRL_Z, line.head_len));
  return z ? (size_t)(z - line.head) : line.head_len;
}

bool finish_file_line(line_reader* r, file_line* line, DOSFILE* out, size_t from) {
  if (from > line->head_len) from = line->head_len;
  bool ok = out == nullptr || dos_fwrite(line->head + from, line->head_len - from, out) == 0;
  char rest[LINE_HEAD_SIZE];
  bool ended = line->ended;
  while (r->pending) {
    int n = dos_fgetl(rest, sizeof rest, r->in);
    if (n <= 0) break;  // the end of the file
    if (memchr(rest, CTRL_Z, (size_t)n)) r->text_over = true;
    if (out != nullptr && dos_fwrite(rest, (size_t)n, out) != 0) ok = false;
    ended = rest[n - 1] == '\n';
    r->pending = !ended;
  }
  r->pending = false;
  line->ended = ended;
  return ok;
}
