// How the terminal draws the characters whose width East Asian use leaves
// open (box drawing, ★, Greek, ...), and its line-drawing set, asked of the
// terminal itself: a line written at a known place in each, then the cursor
// position it reports.  The answers come back among the keys, whenever the
// terminal sends them; the key decoder takes them out
// (key_decoder::report_col).
#pragma once

#include <cstddef>

#include "platform/terminal/term_codes.h"

// The rows of the screen (from 1) whose position reports answer the
// questions: box drawing, then the line-drawing set.
enum { WIDTH_PROBE_ROW = 2, LINE_SET_PROBE_ROW = 3 };

// The most bytes the questions take.
enum { WIDTH_QUESTION_MAX = 6 * TERM_CODE_OUT + 8 };

// The questions for the terminal, into out (room for size bytes): for each,
// the line, then where the cursor stands; the line-drawing set is asked
// about only where it is usable (line_set_usable).  Sent once the terminal is
// taken: in raw mode and on the alternate screen.  0 when the terminal
// cannot place the cursor (no answer would come) or out is smaller than
// WIDTH_QUESTION_MAX.  The lines stay on the screen, in the first two cells
// of their rows: the caller draws over them.
size_t ambiguous_width_question(const terminfo_entry* e, char* out, size_t size);

// The terminal loaded has a line-drawing set that the frames can be drawn
// with: codes to choose it and leave it, and its lines in printable bytes.
bool line_set_usable(const terminfo_entry* e);

// The answer's column: true when the terminal drew the line in two cells.
inline bool ambiguous_width_answer_is_wide(int col) { return col == 3; }
