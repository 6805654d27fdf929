// The configuration file ZIZ.CFG in the start directory: line 1 names the
// CAD program's directory, then each selector is a name line and a path line.
#pragma once

enum {
  SELECT_MAX = 49,      // selectors the table holds
  CFG_LINE_SIZE = 256,  // a line of up to 254 bytes is held whole
};

extern char zo_duv_path[CFG_LINE_SIZE];
// Row 2k - 1 holds selector k's name, row 2k its path line; row 0 is empty.
extern char select_dir[2 * SELECT_MAX + 2][CFG_LINE_SIZE];

// Reads ZIZ.CFG of the start directory `dir` and returns the number of
// selectors, 0 when it cannot be read or holds none.
int read_kzfcfg(const char* dir);
// Reads the selectors again, as the file holds them now, leaving line 1 (the
// CAD program's directory) as it was read at start: the number of selectors,
// or -1 when the file cannot be read (the table is then as it was).
int reread_selectors(const char* dir);

// Rewrites the configuration file of the start directory `ziz_dir` as it is
// now, under the file's lock, so that what other launchers wrote to it
// meanwhile stays: every other line is copied byte for byte.  The selector
// is found by its lines, `name` and `path` as the table holds them: at its
// place k when it still stands there, else the first selector with those
// lines.
//   Deleting drops its two lines: 0, or 1 when the file no longer holds it
//   (and is left as it is).
//   Inserting adds `new_name` and the path line `new_dir` + "\" after it, or
//   after the last selector when the file no longer holds it: 0.
// -1 when the file cannot be read or rewritten: it is left as it was.
int cfg_delete_selector(const char* ziz_dir, int k, const char* name, const char* path);
int cfg_insert_selector(const char* ziz_dir, int k, const char* name, const char* path,
                        const char* new_name, const char* new_dir);
