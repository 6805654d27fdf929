// The lines of a text file as its rewrites see them: read in binary, so that
// every line a rewrite keeps is copied byte for byte, whatever its length or
// its line end, and each also shown as the text-mode readers see it (CR LF as
// LF, the file ending at a Ctrl+Z), so that a rewrite finds the lines that the
// reader took.
#pragma once

#include <cstddef>

struct DOSFILE;

enum {
  LINE_HEAD_SIZE = 512,  // more than any reader takes of a line
};

struct file_line {
  char head[LINE_HEAD_SIZE];  // the line's first bytes as stored, NUL-terminated
  size_t head_len;
  bool whole;                 // head holds the whole line, its line end included
  bool ended;                 // the line ends with a line feed
  bool seen;                  // a text-mode reader reads this line (no Ctrl+Z before it)
  char text[LINE_HEAD_SIZE];  // as that reader gets it: CR LF as LF, cut at a Ctrl+Z
  size_t text_len;
};

struct line_reader {
  DOSFILE* in;     // opened "rb"
  bool text_over;  // a Ctrl+Z was met: the text-mode readers read no further
  bool pending;    // the line last read has not been finished
};

// Reads the head of the next line into `line`; false at the end of the file.
// Every line read must be finished before the next one is read.
bool read_file_line(line_reader* r, file_line* line);
// Copies the line from byte `from` of its head on to `out`, or passes over
// it when `out` is nullptr.  False when a write failed.
bool finish_file_line(line_reader* r, file_line* line, DOSFILE* out, size_t from = 0);
// Where the text of the line ends at a Ctrl+Z: its place in the head, or
// head_len when the line holds none there.
size_t ctrl_z_in_head(const file_line& line);
