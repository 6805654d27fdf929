// End: the two help pages.
#pragma once

// Shows the first page and, after PageDown, the second; the screen is as
// before when it returns.  The keys read here are consumed.
int show_help();

// The lines of help page `page` (1 or 2) and their number: the keys they name
// are the commands'.
const char* const* help_page(int page, int* lines);
