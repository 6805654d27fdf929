// The keys of the file-name filter: X (a pattern typed), B (drawings or
// backups), Z (the base pattern again) and Ctrl+Z (the base pattern back to
// *.rud), each rebuilding the file list at once.
#pragma once

// X: asks for a name of up to 8 bytes and lists the files named so, with the
// extension of the present mode.  An empty answer changes nothing, nor does
// one that names a drive or a directory.  Only on a list X can work on.
int ask_file_pattern();
// B: drawings to backups and back.  Only on a list B can work on.
int switch_drawings_and_backups();
// Z: the base pattern again, with drawings; the list is one X and B can
// work on again.
int return_to_base_pattern();
// Ctrl+Z: the base pattern becomes *.rud, and Z follows.
int show_all_drawings();
