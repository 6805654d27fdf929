// The two comments in a drawing file's header, at byte offset 40.
#pragma once

enum {
  COMMENT_LINE_LEN = 64,
  COMMENT1_MAX = 32,  // bytes read for comment 1
  COMMENT2_MAX = 31,  // bytes read for comment 2, right after it
};

// Reads the two comments of the drawing `path` into c1 and c2 (at least
// COMMENT1_MAX + 1 and COMMENT2_MAX + 1 bytes), each ending at its line feed
// (kept) or its first NUL byte; both empty when the drawing cannot be read.
void read_comments(const char* path, char* c1, char* c2);

// The comment line of the file list (COMMENT_LINE_LEN + 1 bytes): comment 1,
// "/", comment 2, blanks up to 64 bytes, then a NUL.
void read_comment_line(const char* path, char* line);
