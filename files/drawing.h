// The two comments in a drawing file's header, at byte offset 40.
#pragma once

enum { COMENT_LEN = 64 };

// Reads the comments of the drawing `path` into `coment` (COMENT_LEN + 1
// bytes): comment 1, "/", comment 2, blanks up to 64 bytes, then a NUL.  A
// drawing that cannot be read gives two empty comments.
void read_coment(const char* path, char* coment);
