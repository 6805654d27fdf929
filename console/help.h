// The two help pages, shown by the End key.
#pragma once

// Shows the first page and, after PageDown, the second; the screen is as
// before when it returns.  The keys read here are consumed.
void show_help();
