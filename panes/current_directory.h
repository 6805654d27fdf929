// The panes' current directory, as the header row shows it: a directory
// other than a drive's root without its closing backslash (D:\CAD\DATA); a
// selector gives a root as the bare drive (D:), the tree as D:\.
#pragma once

enum { CURRENT_DIRECTORY_SIZE = 100 };

const char* current_directory();
void set_current_directory(const char* dir);
// A bare drive (two bytes or fewer) becomes its root: D: gives D:\.
void complete_bare_drive();

// Selector k's path becomes the current directory, and a name part after its
// last backslash rebuilds the search pattern.
void take_directory_of_selector(int k);

// The selector the directory was taken from, as the header row names it: 1
// at start, 0 after a directory of the tree.
int directory_selector();
void set_directory_selector(int k);
