// The CAD program's index file ZE_RADA0.000: one drawing per line, its full
// path without the extension.
#pragma once

#include <cstddef>

enum {
  INDEX_MAX = 999,        // entries the index list holds
  INDEX_LINE_SIZE = 256,  // a line of up to 254 bytes is held whole
};

extern char index_path[INDEX_MAX + 1][INDEX_LINE_SIZE];  // entry i in row i
extern char index_file_name[256];                        // the index file in use
extern char index_exp[4];                                // "000"
extern unsigned char index_ex_flag;                      // 1 when the list may differ from the file
extern int index_max;                                    // the list's count while the tree is shown

// Reads the index file of `dir` into index_path from row 1 and names it in
// index_file_name; returns the number of entries.  A line longer than an
// entry holds is no entry, and the list takes the first INDEX_MAX entries;
// the file keeps the rest.
int read_index_file(const char* dir);
// Makes `name` the index file in use for a list that starts empty, to be
// created by save_index_file: nothing of the file read before is held.
void start_index_file(const char* name);

// The list's own edits, which the save carries into the file by their text:
// entry p of a list of `count` entries taken out (its text into `out`), or
// `text` put in as entry p (the list then holds count + 1).
void index_take(int p, int count, char* out, size_t size);
void index_put(int p, int count, const char* text);

// Writes the list's `count` entries to index_file_name: into the file as it
// is now, under its lock, so that what other launchers changed in it stays.
// The entries taken out of the list since it was read leave the file, those
// put in come in after the entry they follow in the list; every other line
// stays byte for byte.  A file that is not there is created with the list.
void save_index_file(int count);
