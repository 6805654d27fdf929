// The terminal front end: shows the DOS/V screen on a real terminal and turns
// what the terminal sends into PC BIOS key words.
#pragma once

#include <cstddef>

#include "platform/console.h"
#include "platform/terminal/attr_colours.h"

// A DOS/V console is present: standard input and output are terminals, the
// locale's codeset is UTF-8 (platform/terminal/locale_codeset.h), and the
// terminal type is one that can place the cursor.  When not, `why` gets a line for the
// user that names what is missing and how to mend it (NUL-terminated, cut
// to size).
bool terminal_usable(char* why, size_t size);

// The terminal's size now, each limited to 255; false when it is unknown.
bool terminal_size(int* cols, int* rows);

// The message for a terminal too small is platform/terminal/size_message.h's.

// How the terminal draws the characters whose width East Asian use leaves
// open: asked of it at start, or as the user says.
enum ambiguous_width { AMBIGUOUS_ASK, AMBIGUOUS_NARROW, AMBIGUOUS_WIDE };

// How the lines of the frames are drawn: with whatever the terminal shows in
// one cell (box drawing, else its line-drawing set, else + - |; where the
// widths are told and not asked, wide ones get + - |), or as the user says.
enum frame_choice { FRAME_AS_SHOWN, FRAME_BOX_DRAWING, FRAME_LINE_DRAWING_SET, FRAME_PLAIN_ASCII };

// Takes the terminal: alternate screen, raw keys, colours in `scheme`.
// Every way out (normal end, exit(), SIGINT, a crash signal, an uncaught
// exception) gives it back.  SIGTERM, SIGHUP and SIGQUIT, and a terminal that goes away, make
// the console close: every key read is Escape from then on, so the program
// ends as Escape ends it.  SIGXFSZ is ignored: a write past the file size
// limit fails as on a full disk.  SIGTSTP gives the terminal back before the
// program stops; SIGCONT takes it again and repaints the screen.  Returns
// the front end to attach, or nullptr when the terminal cannot be driven.
// What the user asked of the terminal: the widths it draws the ambiguous
// characters in, the frames' lines, the mouse (asked to report its presses,
// releases and wheel, until the terminal is given back, and not while
// stopped), the colours.
struct terminal_settings {
  ambiguous_width widths;
  frame_choice frame;
  bool mouse;
  colour_scheme colours;
};
console_frontend* terminal_open(const terminal_settings& settings);

// Gives the terminal back as it was, then prints what the program wrote to
// standard output and nobody has read yet (console_unread_output()), so that
// a message that ended the program stays readable in the shell.  Safe to call
// more than once, and without terminal_open().
void terminal_close();
