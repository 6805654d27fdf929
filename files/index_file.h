// The CAD program's index file ZE_RADA0.000: one drawing per line, its full
// path without the extension.
#pragma once

enum {
  INDEX_MAX = 999,          // entries the index list holds
  INDEX_LINE_SIZE = 256,    // a line of up to 254 bytes is held whole
};

extern char index_path[INDEX_MAX + 1][INDEX_LINE_SIZE];  // entry i in row i
extern char index_file_name[256];  // the index file in use
extern char index_exp[4];          // "000"
extern unsigned char index_ex_flag;  // 1 when the list may differ from the file
extern int index_max;  // the list's count while the tree is shown

// Reads the index file of `dir` into index_path from row 1 and names it in
// index_file_name; returns the number of entries.
int read_index_file(const char* dir);
// Makes `name` the index file in use for a list that starts empty, to be
// created by save_index_file: nothing of the file read before is held.
void start_index_file(const char* name);
// Writes the list to index_file_name, unless the list does not hold the file
// it was read from whole.
void save_index_file();
