// A drawing's header: the two comments at byte offset 40 and the comment
// line of the file list built from them.

#include <cstring>
#include <string>

#include "files/drawing_comments.h"
#include "fuzz/support.h"

// A comment as read: at most `limit` bytes, through a line feed, its text
// up to a NUL byte.  Advances `pos` past what the read took.
static std::string comment(const std::string& text, size_t* pos, size_t limit) {
  std::string piece = text.substr(*pos, limit);
  size_t lf = piece.find('\n');
  if (lf != std::string::npos) piece.resize(lf + 1);
  *pos += piece.size();
  return piece.substr(0, piece.find('\0'));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file((const char*)data, size);
  fuzz_write("DATA/X.RUD", file);
  char c1[COMMENT1_MAX + 1], c2[COMMENT2_MAX + 1];
  read_comments("C:\\DATA\\X.RUD", c1, c2);

  std::string text = file.size() > 40 ? dos_text(file.substr(40)) : "";
  size_t pos = 0;
  std::string w1 = comment(text, &pos, COMMENT1_MAX);
  std::string w2 = comment(text, &pos, COMMENT2_MAX);
  FUZZ_CHECK(c1 == w1, "comment 1");
  FUZZ_CHECK(c2 == w2, "comment 2");

  char comment_line[COMMENT_LINE_LEN + 1];
  read_comment_line("C:\\DATA\\X.RUD", comment_line);
  std::string line = w1 + "/" + w2;
  line.resize(COMMENT_LINE_LEN, ' ');
  FUZZ_CHECK(strlen(comment_line) == COMMENT_LINE_LEN && comment_line == line, "comment line");
  return 0;
}
