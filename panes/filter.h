// The file-name filter: the search pattern of the file list asked for (X),
// switched between drawings and backups (B), or set back to the base
// pattern (Z and Ctrl+Z).  Each rebuilds the file list at once.
#pragma once

// X: asks for a name of up to 8 bytes and lists the files named so, with the
// extension of the present mode.  An empty answer changes nothing, nor does
// one that names a drive or a directory.
void input_exp();
// B: drawings to backups and back; the last three characters of the
// pattern become "bak" or "rud".
void reset_exp();
// Z: the base pattern f_exp again, in rud mode.
void reset_j_exp();
