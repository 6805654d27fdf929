// The real program on a pseudo-terminal whose other side is libvterm, a
// terminal emulator: what the program writes is played on its screen, and
// its answers to queries and the keys typed on it go back to the program.
#pragma once

#include <sys/types.h>
#include <vterm.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/attr_colours.h"

// How the emulator draws the characters whose width East Asian use leaves
// open (box drawing, ★, Greek, ...): in one cell, or in two as terminals set
// to CJK widths do.  Either way a character sent as one byte (ASCII, or the
// line-drawing set chosen by an escape sequence) takes one cell.
// The cells the C.UTF-8 locale gives character `cp` (wcwidth).
int locale_width(uint32_t cp);

// xterm's CJK mode (-cjk_width) goes further: its line-drawing set takes
// two cells as well (two_lines_too).
enum class ambiguous_cells { one, two, two_lines_too };

struct vterm_terminal {
  vterm_terminal(int rows, int cols, ambiguous_cells widths);
  ~vterm_terminal();
  vterm_terminal(const vterm_terminal&) = delete;
  vterm_terminal& operator=(const vterm_terminal&) = delete;

  // Runs the program in `dir` with `args`.  The test's environment goes with
  // it, but for TERM, LANG, LC_*, NO_COLOR, COLUMNS, LINES and ESCDELAY, which
  // come from `env` ("NAME=value") or are left unset.  Standard error goes to
  // the file `err_path` when given, else to the terminal.
  void start(const std::string& dir, const std::vector<std::string>& args,
             const std::vector<std::string>& env, const std::string& err_path = "");

  // The emulator answers queries (a cursor position report).  When false it
  // keeps silent, as some terminals do; typed keys still go through.
  bool answers = true;
  // The answers leave this long after the question came (a terminal over a
  // slow line); 0: at once.
  int answer_delay_ms = 0;
  // The colour questions (OSC 4 of colours 0-15, OSC 10 and 11) are answered
  // with this palette, as xterm answers them, each before anything after it
  // is played; nullptr: they go unanswered, as libvterm leaves them.
  const colour_palette* palette = nullptr;
  uint32_t palette_text = 0x000000, palette_paper = 0xFFFFFF;

  // Plays what the program writes for `ms` milliseconds, or until it ends.
  void pump(int ms);
  // Pumps until `pred` holds (true) or `ms` milliseconds have passed (false).
  template <class Pred>
  bool wait_for(Pred pred, int ms = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      pump(20);
    }
    return true;
  }

  // Keys typed on the emulator, encoded as it encodes them (cursor keys
  // follow the keypad mode the program set).
  void key(VTermKey k);
  void type(uint32_t ch);
  // A click of the left button on a cell (from 0), reported as the mouse
  // modes the program set ask.
  void click(int row, int col);
  // Bytes sent to the program as they are.
  void send(const std::string& bytes);
  // Bytes played on the screen as if another program wrote them.
  void scribble(const std::string& bytes);
  // The terminal changes its size, as a window is resized.
  void resize(int rows, int cols);

  // Waits up to `ms` for the program to end; its exit status, or -1 when it
  // was killed or is still running.
  int wait_end(int ms = 10000);
  bool running() const { return pid > 0; }
  pid_t child() const { return pid; }

  VTermScreenCell cell(int row, int col) const;
  // Where the terminal's cursor stands.
  VTermPos cursor() const;
  // A row as UTF-8 text, a wide character once.
  std::string row_text(int row) const;
  int rows, cols;
  std::string written;  // every byte the program wrote

 private:
  static void on_output(const char* s, size_t len, void* user);
  void answer_colour_question(uint8_t byte);
  std::string osc;  // an OSC string the program is sending
  bool in_osc = false;
  void send_due_answers();
  std::string owed;  // answers not sent yet
  std::chrono::steady_clock::time_point owed_since;
  VTerm* vt;
  VTermScreen* screen;
  ambiguous_cells widths;
  bool feeding = false;
  pid_t pid = -1;
  int master = -1;
  int status = -1;
};
