// Runs the whole program, from start-up to its end, on the virtual console
// with scripted keys and real files, in a child process so that every run
// starts from the program's initial state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/virtual/virtual_console.h"

// Key words of names, as a person types them: keys("Down Down Enter"),
// keys("End PgDn Escape"); "Space" for the space bar.
std::vector<uint16_t> keys(const std::string& names);
// Keys one after the other: typed("PLAN") + keys("Enter").
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b);
// Key words of text typed as is, in UTF-8 (turned into CP932 key words).
std::vector<uint16_t> typed(const std::string& utf8);

struct scenario {
  std::vector<std::string> drives;  // "C=/tmp/x"; none: C: is the start folder
  std::string start_dir;            // host folder the program starts in
  int cols = 80;
  int rows = 25;
  bool dosv = true;
  std::vector<uint16_t> ahead;                // typed before start-up
  std::vector<std::vector<uint16_t>> bursts;  // each arrives at one wait
  // After the last burst the console closes (a hung-up terminal) instead of
  // ending the run: every later key is Escape.
  bool close_at_end = false;
  // Files the program writes may grow to this many bytes (RLIMIT_FSIZE, with
  // SIGXFSZ ignored): a write past it fails as on a full disk.  0: no limit.
  long fsize_limit = 0;
  // Runs in the child just before the program (the harness's own tests).
  void (*in_child)() = nullptr;
  // Runs in the child at each wait for keys, with its number from 0, before
  // the next burst arrives: files can change while the screen is up.
  std::function<void(int)> at_wait;
  // Tests that run as root: the program runs as the user nobody, so that
  // file permissions hold.  The folders it uses must be open to that user.
  bool as_nobody = false;
  // The child is ended by SIGALRM after this many seconds, so that a run that
  // blocks or spins fails its test instead of hanging the tests.  0: none.
  unsigned time_limit = 0;

  scenario& then(const std::vector<uint16_t>& k) {
    bursts.push_back(k);
    return *this;
  }
};

struct run_result {
  int status = -1;            // the system's exit status; -1 if the script ran out first
  bool script_ended = false;  // the program was still waiting for keys
  std::vector<screen_shot> waits;  // the screen at each wait for keys
  screen_shot last;                // the screen at the end
  std::string out;                 // what went to the process's standard output
  int drive = -1;                  // the current drive at the end
  std::string cwd;                 // its current directory at the end
  std::string crash;               // how the child died, if it did
};

// Runs the scenario.  A child that did not end cleanly (a crash, a
// sanitizer's report, a leak, a failed set-up) fails the test that ran it,
// with what the child wrote to standard error.
run_result run_ziz(const scenario& s);
// The child looks for leaks (a build with AddressSanitizer).
bool harness_checks_leaks();
// Opens a folder and everything below it to every user (for as_nobody).
void open_to_all(const std::string& path);

// What a person sees on a row: its glyphs as UTF-8 text.
std::string row_text(const screen_shot& s, int row);
// Part of a row: cells from col to col + n - 1.
std::string text_at(const screen_shot& s, int col, int row, int n);
// The attributes of cells col to col + n - 1 of a row, as hex pairs "1B 1B 9B".
std::string attrs_at(const screen_shot& s, int col, int row, int n);

// A temporary folder that removes itself.
struct temp_dir {
  std::string path;
  temp_dir();
  ~temp_dir();
  // Writes a file (folders on the way are made); `text` is UTF-8 and goes out
  // as CP932 with every "\n" turned into CR LF unless raw.
  std::string write(const std::string& rel, const std::string& text, bool raw = false) const;
  std::string mkdir(const std::string& rel) const;
  std::string read(const std::string& rel) const;  // bytes as they are
};

// A CP932 text as UTF-8, and back.
std::string to_utf8(const std::string& cp932);
std::string to_cp932(const std::string& utf8);
