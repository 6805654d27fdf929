// The batch template ROZERE.DAT in the start directory: sections that begin
// with a header line "#" + number + kind + title, their body lines, and the
// end line "##".  It feeds the launch script and the two menus.
#pragma once

#include <cstdint>

struct DOSFILE;

enum {
  MENU_MAX = 30,       // entries a menu lists; later header lines are not listed
  MENU_NAME_LEN = 31,  // bytes of a title kept
};

// One entry of a menu.
struct menu_data_format {
  int8_t no;    // the section number, also the entry's hot key
  int8_t flag;  // '%' launch batch, '!' application, other: a plain entry
  char name[MENU_NAME_LEN + 3];  // the title, normally with its line feed
  char exp[5];  // "*." and three extension bytes, no NUL; exp[0] = 0: none
};

extern menu_data_format m_d[MENU_MAX];  // entry 0 first
extern int file_items;                  // the last entry; -1 when none
extern char menu_char[256];             // entry i's number is byte i
extern uint8_t def_menu;                // the entry of the section "0"

// Lists the header lines of the template: every one in mode 0, the
// applications alone in mode 1.  Without a template nothing is listed.
void read_bat_f(int mode);

// Writes the body lines of the first section numbered `no` to `out`, each as
// read.  1 when done (also when no such section exists), 0 when the template
// cannot be opened or a line cannot be written.
int copy_section(DOSFILE* out, int8_t no);
