// The escape codes the renderer sends: cursor moves and attribute changes,
// taken once from the terminal's description, and how long each one is.
// No terminal is needed to build them, so the tests can use the ANSI set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/terminal/attr_colours.h"
#include "platform/terminal/terminfo.h"

enum {
  TERM_CODE_MAX = 48,      // one capability string
  TERM_CODE_OUT = 48 * 6,  // what one builder below may write
};

struct term_code {
  char s[TERM_CODE_MAX];
  uint8_t len;
};

// How the lines of the screen's frames are drawn: with the box-drawing
// characters, with the terminal's own line-drawing set (VT100's, chosen by
// smacs), or with + - | where neither shows in one cell.
enum frame_lines { FRAME_BOX, FRAME_LINE_SET, FRAME_ASCII };

struct term_codes {
  term_colours colours;
  colour_scheme scheme;
  // Every attribute's colours, for the palette in force (term_codes_palette),
  // each worked out as the first frame that shows it is sent: kept by the
  // builders below, which otherwise only read the codes.
  mutable colour_looks looks;
  bool auto_margin;        // writing the last column moves the cursor on (am)
  bool wrap_glitch;        // ... only with the next character (xenl): the last cell is safe
  bool back_colour_erase;  // a clear paints the present background (bce)
  bool ansi_moves;         // cup, cuf and hpa are the ANSI forms: built without tiparm
  const char* cup;         // the terminfo strings for the other forms; nullptr when absent
  const char* cuf;
  const char* hpa;
  term_code cuf1;
  term_code clear;  // home and clear the screen
  term_code sgr0, bold, rev, smul;
  // The first sixteen colours' codes.  Those of the entry are made the first
  // time one is sent, where its strings keep no static variables (whose
  // values would then depend on the order they are made in): bit c of
  // colours_due is set while setaf[c] is still to be made, bit 16 + c for
  // setab[c].
  mutable term_code setaf[16], setab[16];
  mutable uint32_t colours_due;
  // With 256 colours, the terminfo strings that make colours 16-255: the
  // few a screen uses are built as they are sent.
  const char* setaf_256;
  const char* setab_256;
  // The line-drawing set: on, off, and the codes that make it available
  // (sent once); the character to send for each VT100 line-drawing letter
  // ('q' the horizontal line...), 0 where the terminal has none or would
  // need more than a printable ASCII byte for it.
  term_code smacs, rmacs, enacs;
  char line_set[128];
  // The terminal draws East Asian ambiguous characters in two cells (a CJK
  // setting), and how the frame's lines are drawn: set by the front end, not
  // by terminfo.
  bool ambiguous_wide;
  frame_lines lines;
  // The terminal cannot hide its cursor (no civis): where the grid's cursor
  // is hidden, the terminal's is left where the grid has it all the same.
  bool park_hidden_cursor;
  // The entry the codes come from, whose strings make colours 16-255 as they
  // are sent; nullptr for the ANSI set.
  const terminfo_entry* entry;
};

// A terminfo string as it is sent: its padding ($<5>, $<2*/>), a delay for
// hardware terminals that emulators do not need and would print, left out.
// Writes it with a NUL into out; its length, or 0 when it is absent (null)
// or does not fit in size - 1 bytes.  Every string the front end takes from
// terminfo, plain or with its parameters worked out, goes through here.
size_t term_string(const char* s, char* out, size_t size);

// Writes all `n` bytes of `s` to the terminal (standard output), however
// often the write is cut short or interrupted; safe in a signal handler.
void term_write(const char* s, size_t n);

// Loads the terminal database's entry for the terminal type `term`, once for
// the whole run: true when there is one (term_type_known), and when it can
// also place the cursor (term_places_cursor).  Needs no terminal.
bool term_type_known(terminfo_entry* e, const char* term);
bool term_places_cursor(terminfo_entry* e, const char* term);

// A string capability of the entry as it is sent (term_string): its length,
// 0 when absent.
size_t terminfo_code(const terminfo_entry* e, string_cap c, char* out, size_t size);
// A string's code with one or two numbers put in (row and column of a
// cursor move).
size_t terminfo_code_with(const terminfo_entry* e, string_cap c, int a, int b, char* out,
                          size_t size);

// The terminal's line-drawing set as its acsc maps it: for each VT100
// line letter ('q' the horizontal line...) the byte to send for it, 0 where
// the entry has none that is printable ASCII.
void terminfo_line_set(const terminfo_entry* e, char line_set[128]);

// The codes of the terminal loaded, its colours in `scheme`; no colours when
// the NO_COLOR environment variable is set and not empty (no-color.org).
void term_codes_from_terminfo(term_codes* tc, const terminfo_entry* e, colour_scheme scheme);
// The palette the terminal answered with (nullptr: none known): the colours
// worked out again for it.  True when that changes the look of any
// attribute worked out so far (the only ones a frame can have shown).
bool term_codes_palette(term_codes* tc, const colour_palette* answered);
// An ANSI terminal (xterm's codes) with the given colours: for the tests.
void term_codes_ansi(term_codes* tc, term_colours colours, colour_scheme scheme);

// Each builder writes its code into out (room for TERM_CODE_OUT bytes) and
// returns its length; 0 when the terminal has no such code.
int code_cup(const term_codes& tc, int row, int col, char* out);
int code_right(const term_codes& tc, int n, char* out);     // n >= 1 columns on
int code_column(const term_codes& tc, int col, char* out);  // to a column of the row
// From attribute `from` (-1: the terminal's state is not known) to `to`.
int code_attr(const term_codes& tc, int from, uint8_t to, char* out);

// What a blank in `attr` shows: its background, as the terminal paints it,
// and a line under it.  Two blanks with the same paper look alike whatever
// their foregrounds.
unsigned attr_paper(const term_codes& tc, uint8_t attr);
