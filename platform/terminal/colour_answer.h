// The terminal's own colours, asked of it: OSC 4 for each of its sixteen,
// OSC 10 and 11 for its default text and paper.  The answers come back
// among the keys, as OSC strings (ESC ] ... ST or BEL) that the key decoder
// takes out and hands here; a terminal that does not know the questions
// says nothing.  No terminal is needed, so it can be tested and fuzzed on
// its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/terminal/attr_colours.h"

// The most bytes the questions take.
enum { COLOUR_QUESTIONS_MAX = 18 * 12 };

// The questions, into out (room for size bytes): their length, 0 when out
// is smaller than COLOUR_QUESTIONS_MAX.
size_t colour_questions(char* out, size_t size);

// What the terminal answered so far.
struct colour_answers {
  colour_palette palette;
  uint16_t have;  // a bit for each of the sixteen answered
  uint32_t text, paper;
  bool have_text, have_paper;
};

// One OSC string the terminal sent, without its ESC ] and its end
// ("4;1;rgb:cdcd/0000/0000"): taken into `a` when it answers one of the
// questions with a colour (rgb: and one to four hex digits a channel).
// False for anything else, which is left alone.
bool take_colour_answer(colour_answers* a, const uint8_t* s, size_t len);

// Every one of the sixteen has been answered.
inline bool colour_answers_complete(const colour_answers& a) { return a.have == 0xFFFF; }
