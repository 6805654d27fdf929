// How the terminal draws the characters whose width East Asian use leaves
// open (box drawing, ★, Greek, ...), asked of the terminal itself: a
// box-drawing line written at a known place, then the cursor position it
// reports.  The answer comes back among the keys, whenever the terminal
// sends it; the key decoder takes it out (key_decoder::report_row).
#pragma once

#include <cstddef>

#include "platform/terminal/term_codes.h"

// The row of the screen (from 1) whose position report answers the question.
enum { WIDTH_PROBE_ROW = 2 };

// The most bytes the question takes.
enum { WIDTH_QUESTION_MAX = 2 * TERM_CODE_OUT + 3 };

// The question for the terminal, into out (room for size bytes): the line,
// then where the cursor stands.  Sent once the terminal is taken: in raw
// mode and on the alternate screen.  0 when the terminal cannot place the
// cursor (no answer would come) or out is smaller than WIDTH_QUESTION_MAX.
// The line stays on the screen, in the first two cells of the row: the
// caller draws over it.
size_t ambiguous_width_question(char* out, size_t size);

// The answer's column: true when the terminal drew the line in two cells.
inline bool ambiguous_width_answer_is_wide(int col) { return col == 3; }
