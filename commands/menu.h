// The two menus over the batch template: the batch selection (Ctrl+M), every
// header line, and the application menu (M), the applications alone.
#pragma once

enum menu_result {
  MENU_DONE = 0,        // nothing more to do
  MENU_LAUNCHED = 1,    // an application's launch script is complete
  MENU_NEW_PATTERN = 3  // a launch batch set a new base pattern
};

// Runs a menu until a key settles it; the chosen entry's title is left on
// the bottom border.
menu_result run_menu(bool applications_only);

// Ctrl+M: the batch selection, every header line; a launch batch that sets
// a new base pattern rescans the file list for it.
int choose_launch_batch();
// M: the application menu, the applications alone.
int application_menu();

// Names the entry of `title` on the bottom border, as a choice in a menu
// leaves it there (without its line feed).
void draw_menu_choice(const char* title);
