// The configuration file ZIZ.CFG in the start directory: line 1 names the
// CAD program's directory, then each selector is a name line and a path
// line.  This is the owner of the selector list.
#pragma once

#include <cstddef>

#include "platform/platform.h"

enum {
  SELECTOR_MAX = 49,       // selectors the list holds
  CONFIG_LINE_SIZE = 256,  // a line of up to 254 bytes is held whole
};

// The DOS path of the file, for a message.
bool config_file_name(char* name, size_t size);

// Reads the file: the number of selectors, 0 when it cannot be read or holds
// none.
int read_config();
// The last read_config could not read the file (rather than finding no
// selector in it).
bool config_unreadable();
// Reads the selectors again, as the file holds them now, leaving line 1 as
// it was read at start: the number of selectors, or -1 when the file cannot
// be read whole (the list is then as it was).
int reread_selectors();

// The CAD program's directory, line 1.
const char* cad_directory();
int selector_count();
// Selector k (from 1): its name and its path line, "" past the list.
const char* selector_name(int k);
const char* selector_path(int k);

// Rewrite the file as it is now, under the file's lock, so that what other
// launchers wrote to it meanwhile stays: every other line is copied byte for
// byte.  The selector is found by its lines, `name` and `path` as the list
// holds them: at its place k when it still stands there, else the first
// selector with those lines.
//   Deleting drops its two lines: 0, or 1 when the file no longer holds it
//   (and is left as it is).
//   Inserting adds `new_name` and the path line `new_dir` + "\" after it, or
//   after the last selector when the file no longer holds it: 0.
// -1, with the DOS error set, when the file cannot be read or rewritten: it
// is left as it was.  After a rewrite the list is what was written, whatever
// a later read of the file gives; after one that wrote nothing (1 or -1),
// the file as the rewrite read it under its lock, or, when it could not read
// it whole, as the file reads now.
int delete_selector_from_config(int k, const char* name, const char* path);
int insert_selector_into_config(int k, const char* name, const char* path, const char* new_name,
                                const char* new_dir);
// After a rewrite that wrote nothing: why the file could not be read again
// either, the list then as last read whole; DOS_ERR_NONE when it was.
dos_error selectors_read_back_error();
