// The file list of the file pane: one record per drawing of the current
// directory that matches the search pattern, and its orders.
#pragma once

#include <cstdint>

#include "files/drawing.h"

enum { G_FILES_MAX = 4000 };

struct struct_file {
  char name[13];
  uint16_t wr_time;
  uint16_t wr_date;
  char coment[COMENT_LEN + 1];
};

struct dos_find;

extern struct_file g_files[G_FILES_MAX + 1];  // record 1 first

// Scans the current directory for `extr`; returns the number of records.
int set_g_file(const char* extr);
void write_g_file(int no, const dos_find* ff);
// The comment line of record `no`, read from its drawing in the scanned
// directory the first time it is asked for.
const char* g_file_coment(int no);
// Gives every record its time and date, read with one search of the
// scanned directory the first time after a scan that they are needed.
void load_g_file_times();
// 1: newest first; 2: names descending.  The cursor goes to the first file.
void ziz_sort(int s_flag);
void fil_d_sort(int left, int right);
void fil_n_sort(int left, int right, int jun);
void fil_n_sort1(int left, int right, int jun);
void g_f_swap(int a, int b);
// Reverses the file list and redraws the file pane.
void g_f_r();
// The DOS drive number (0 = A:) of a drive letter: A to O in either case;
// every other character gives drive A:.
int res_drive(char dd);
