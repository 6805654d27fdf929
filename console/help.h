// The help pages.
#pragma once

// Shows page 1 and, after PageDown, page 2; the screen is as before when it
// returns.  The keys read here are consumed.
void disp_help();
