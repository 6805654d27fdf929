// The file list of the file pane: one record per drawing of the current
// directory that matches the search pattern, in the order of the directory
// or of the last sort.  This is its owner.
#pragma once

#include <cstdint>

enum { FILE_LIST_MAX = 4000 };  // a larger directory lists its first drawings

// Scans the current directory for the wildcard name `pattern`; the number of
// records.
int scan_files(const char* pattern);
int file_count();
// The list with no record: its directory could not be entered.
void clear_files();

// Record i (from 1): its name as the directory search gives it (8.3), the
// packed date and time of its last write, and its comment line (comment 1,
// "/", comment 2, blanks to 64 bytes), read from the drawing the first time
// they are asked for.
const char* file_name(int i);
uint16_t file_date(int i);
uint16_t file_time(int i);
const char* file_comment_line(int i);
// Record i gets the date and time now on its file.
void set_file_stamp(int i, uint16_t date, uint16_t time);

// Keeps the records for which `keep` holds, in their order.
void keep_files(bool (*keep)(const char* comment_line, const void* with), const void* with);

// The order the list is in: as the directory gave it (after each scan), or
// as the last sort left it; and whether it was reversed since.
enum file_order { ORDER_AS_SCANNED, ORDER_NEWEST_FIRST, ORDER_NAME_DESCENDING };
file_order files_order();
bool files_reversed();

// Newest first: by date, and within a day by time; records of equal keys in
// the order these sorts leave them.
void sort_files_newest_first();
// By name, descending; bytes compare as signed, so names beginning with
// half-width katakana come last.
void sort_files_by_name_descending();
void reverse_files();

// The DOS drive number (0 = A:) of a drive letter: A to O in either case;
// every other character gives drive A:.
int drive_number(char letter);
