// The CAD program's index file ZE_RADA0.000: one drawing per line, its full
// path without the extension.  This is the owner of the index list: its
// entries, their count, the name of the file they came from, and whether
// the list changed since.
#pragma once

#include <cstddef>

enum {
  INDEX_MAX = 999,        // entries the index list holds
  INDEX_LINE_SIZE = 256,  // a line of up to 254 bytes is held whole
};

// Which index the list is: the CAD program's own, in its directory, or one
// of a data directory, which E switches to and back.
enum index_kind {
  CAD_PROGRAMS_INDEX,
  DIRECTORY_INDEX,
};

// The name of the index file of directory `dir` into `name`.
void index_file_of(const char* dir, char* name, size_t size);

// Reads the index file of `dir` as an index of `kind` and names it as the
// one in use (also when it cannot be read, so that a save creates it); the
// number of entries.  A line longer than an entry holds is no entry, and the
// list takes the first INDEX_MAX entries; the file keeps the rest.
int read_index(const char* dir, index_kind kind);
// Makes `name` the index file in use, a directory's, with a list that starts
// empty, to be created by save_index.
void start_new_index(const char* name);
// Reads the index file in use again, as it is now: the list's own changes
// go.  The number of entries.
int reread_index();

int index_count();
// Entry i (from 1), "" past the list.
const char* index_entry(int i);
// The index file in use, and which index it is.
const char* index_file_path();
index_kind index_in_use();

// The list may differ from the file: set when the index stack takes an
// entry, cleared only by the index switch.
bool index_changed();
void mark_index_changed();
void forget_index_changes();

// The list's own edits, which the save carries into the file by their text:
// entry p taken out (its text into `out`), or `text` put in as entry p.
void take_index_entry(int p, char* out, size_t size);
void put_index_entry(int p, const char* text);

// Writes the list into the file in use as it is now, under its lock, so
// that what other launchers changed in it stays: the entries taken out since
// the list was read leave it, those put in come in behind the entry they
// follow in the list, and every other line stays byte for byte.  A file that
// is not there is created with the list.  0, or -1 with the DOS error set
// when the file could not be written (it is then as it was).
int save_index();
