// The directory search (dos_findfirst and dos_findnext of platform.h) keeps
// its open searches in a table of its own.  Used only inside platform/.
#pragma once

// Closes every open search; the handles held in dos_find records go stale
// and their next dos_findnext reports the end.
void dos_find_reset();
