// The pane model: which pane and row hold the cursor, how far each pane is
// scrolled, how many entries each holds, and the header row.
#pragma once

#include <cstdint>

// Panes by their cur_x.
enum { PANE_SELECT = 1, PANE_INDEX = 2, PANE_FILE = 3 };

extern int last_line;               // row of the frame's bottom border
extern uint16_t cur_x, cur_y;       // the cursor's pane and pane row (from 1)
extern uint16_t start_point[4];     // per pane: entries scrolled above row 1
extern int g_f_max[4];              // per pane: number of entries
extern uint8_t dir_index_flag;      // 0 index display, 1 tree display
extern int t_mode;                  // 1 tree with indented names, 0 narrowed paths
extern char c_dir[100];             // the panes' current directory
extern char file_exp[13];           // the file list's search pattern
extern char f_exp[6];               // the base pattern
extern int8_t rud_bak_flag;         // 0 drawings, otherwise backups
extern int file_folt;               // 1 while the file pane holds no usable list

// After pane `pane`'s list was replaced or changed its length: its scroll,
// and the cursor row when the cursor is there, stay within the new list.
// Nothing is drawn.
void pane_keep_on_list(int pane);

// The number of entries of the index list, also while the tree is shown.
int index_list_count();

// Draws pane row `line` of pane cur_x with entry `no` in attribute `col`.
// An empty pane shows nothing (the file pane its not-found notice); an entry
// past the end draws the last one and moves cur_y onto it.
void type_file(int col, uint8_t line, int no);
// Draws index entry `dispno` on its pane row of the unscrolled index pane.
void index_disp(uint8_t col, int dispno);
// Draws selector `dispno` on its pane row of the unscrolled selector pane.
void select_disp(uint8_t col, int dispno);
// The header row's left field for selector `dispno`.
void type_dir_mode(int dispno);
// Takes selector `dispno`'s path into c_dir (and file_exp) and writes the
// header row's right field.
void type_crent_dir(int dispno);
