// The batch template ROZERE.DAT in the start directory: sections that begin
// with a header line "#" + number + kind + title, their body lines, and the
// end line "##".  It feeds the launch script and the two menus.
#pragma once

#include <cstddef>
#include <cstdint>

struct DOSFILE;

enum {
  MENU_MAX = 30,        // entries a menu lists; later header lines are not listed
  MENU_TITLE_LEN = 31,  // bytes of a title kept
};

// The kind of a section, byte 2 of its header line.
enum : int8_t { LAUNCH_BATCH = '%', APPLICATION = '!' };

// One entry of a menu: a header line.
struct menu_entry {
  int8_t number;                   // the section number, also the entry's hot key
  int8_t kind;                     // LAUNCH_BATCH, APPLICATION, or any other byte: a plain entry
  char title[MENU_TITLE_LEN + 3];  // normally with its line feed
  char pattern[5];                 // "*." and three extension bytes, no NUL; pattern[0] = 0: none
};

struct menu_list {
  menu_entry entries[MENU_MAX];  // entry 0 first
  int count;
  char hot_keys[MENU_MAX + 1];  // entry i's number is byte i
  int default_entry;            // the entry of the section "0"
};

// Lists the header lines of the template: every one, or the applications
// alone.  Without a template nothing is listed.
void read_menu_entries(bool applications_only, menu_list* list);

// What copy_section did.
enum {
  SECTION_COPIED = 1,        // also when no such section exists
  NO_TEMPLATE = 0,           // the template cannot be opened
  TEMPLATE_UNREADABLE = -1,  // a read of it failed
  SECTION_NOT_WRITTEN = -2,  // a line could not be written
};
// Writes the body lines of the first section numbered `number` to `out`,
// each as read.  The DOS error tells why it failed.
int copy_section(DOSFILE* out, int8_t number);

// The DOS path of the template, for a message.
bool template_file_name(char* name, size_t size);
