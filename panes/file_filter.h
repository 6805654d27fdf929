// The file-name filter: the search pattern of the file list, the base
// pattern it returns to, and the switch between drawings and backups.  This
// is the owner of the patterns; the commands X, B, Z and Ctrl+Z change them
// (commands/pattern_keys.h).
#pragma once

enum {
  PATTERN_MAX = 12,      // bytes of the search pattern
  BASE_PATTERN_MAX = 5,  // bytes of the base pattern ("*.rud", "*.DXF")
};

// The search pattern: "*.rud" at start.
const char* search_pattern();
// The base pattern, "*.rud" at start; a launch batch of the menus may set
// another, Ctrl+Z sets "*.rud" again.
const char* base_pattern();
void set_base_pattern(const char* pattern);
// Backups (*.bak) are listed in place of drawings.
bool showing_backups();
// All three at once, as a state left by an earlier run gives them; nothing
// is rescanned.  False, changing nothing, for a pattern too long to hold.
bool set_patterns(const char* base, const char* search, bool backups);

// The file pane holds a list that X and B can work on: false after a
// directory that could not be entered or a comment search that found
// nothing, until the next selector, Z, Ctrl+Z or a batch's pattern.
bool file_list_usable();
void set_file_list_usable(bool usable);

// A selector's path names the beginning of the drawings' names: what
// follows the tail's last blank, then the base pattern (or *.bak for
// backups), cut so that the whole stays a pattern.
void pattern_from_selector_tail(const char* tail);
// The pattern for a name of up to 8 bytes, with the extension of the
// present mode (X).
void pattern_for_name(const char* name);
// Drawings to backups and back: the last three characters of the pattern
// become "bak" or "rud" (B).
void switch_pattern_extension();
// The base pattern again, with drawings (Z).
void use_base_pattern();
