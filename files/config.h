// The configuration file ZIZ.CFG in the start directory: line 1 names the
// CAD program's directory, then each selector is a name line and a path line.
#pragma once

enum {
  SELECT_MAX = 49,       // selectors the table holds
  CFG_LINE_SIZE = 256,   // a line of up to 254 bytes is held whole
};

extern char zo_duv_path[CFG_LINE_SIZE];
// Row 2k - 1 holds selector k's name, row 2k its path line; row 0 is empty.
extern char select_dir[2 * SELECT_MAX + 2][CFG_LINE_SIZE];

// Appends "\ZIZ.CFG" to `dir` (a buffer of 50 bytes holding the start
// directory), reads the file and returns the number of selectors, 0 when it
// cannot be read or holds none.
int read_kzfcfg(char* dir);

// Rewrites the configuration file of the start directory `ziz_dir` through
// ZIZ.$$$, which then takes the old file's place in one step; every other
// line is copied byte for byte.  0 on success; on failure the old file is
// left as it was and -1 is returned.
//   Deleting selector k drops its two lines.
//   Inserting after selector k adds `name` and the path line `dir` + "\".
int cfg_delete_selector(const char* ziz_dir, int k);
int cfg_insert_selector(const char* ziz_dir, int k, const char* name, const char* dir);
