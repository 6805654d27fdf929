// Runs the whole program, from start-up to its end, on the virtual console
// with scripted keys and real files, in a child process so that every run
// starts from the program's initial state.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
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
  std::vector<std::string> screen_names;      // of the screen each burst leaves ("": none)
  // After the last burst the console closes (a hung-up terminal) instead of
  // ending the run: every later key is Escape.
  bool close_at_end = false;
  // Keys that arrive together are typed ahead, and the command loop drops
  // those behind its first key (so does the size message): a burst that
  // loses keys so fails its test, unless the test is about that.  Keys typed
  // before start-up (ahead) may always be dropped.
  bool bursts_may_lose_keys = false;
  // Files the program writes may grow to this many bytes (RLIMIT_FSIZE, with
  // SIGXFSZ ignored): a write past it fails as on a full disk.  0: no limit.
  long fsize_limit = 0;
  // The state file that ziz-run would give (ziz --state FILE); "": none.
  std::string state_file;
  // Runs in the child just before the program (the harness's own tests).
  void (*in_child)() = nullptr;
  // Tests that run as root: the program runs as the user nobody, so that
  // file permissions hold.  The folders it uses must be open to that user.
  bool as_nobody = false;
  // The child is ended by SIGALRM after this many seconds, so that a run that
  // blocks or spins fails its test instead of hanging the tests.  0: none.
  unsigned time_limit = 0;
  // What happens in the child while a named screen is up (see meanwhile).
  std::vector<std::pair<std::string, std::function<void()>>> meanwhile_acts;

  // The next burst of keys.  `screen` names the screen the program shows
  // when it next waits for keys, after the burst, for run_result::screen:
  // s.then("help", keys("End")).  The screen before the first burst is
  // called "start".
  scenario& then(const std::vector<uint16_t>& k) { return then("", k); }
  scenario& then(const std::string& screen, const std::vector<uint16_t>& k) {
    bursts.push_back(k);
    screen_names.push_back(screen);
    return *this;
  }
  // In place of a burst, the display takes the size cols x rows (a terminal
  // window made larger or smaller); `screen` names the screen that follows.
  scenario& resize(const std::string& screen, int cols, int rows) {
    resizes.push_back({(int)bursts.size(), cols, rows});
    return then(screen, {});
  }
  struct display_size {
    int burst, cols, rows;
  };
  std::vector<display_size> resizes;  // by the burst each stands in for
  // Runs `act` in the child while the named screen is up, before the next
  // burst arrives: files can change while the person looks.
  scenario& meanwhile(const std::string& screen, std::function<void()> act) {
    meanwhile_acts.emplace_back(screen, std::move(act));
    return *this;
  }
};

struct run_result {
  int status = -1;                 // the system's exit status; -1 if the script ran out first
  bool script_ended = false;       // the program was still waiting for keys
  std::vector<screen_shot> waits;  // the screen at each wait for keys
  screen_shot last;                // the screen at the end
  std::string out;                 // what went to the process's standard output
  std::string err;                 // ... and to its standard error
  int drive = -1;                  // the current drive at the end
  std::string cwd;                 // its current directory at the end
  std::string crash;               // how the child died, if it did
  // The names of the screens in the order they came: "start", then the
  // scenario's name for the screen after each burst.
  std::vector<std::string> screen_names;

  // The screen of that name.  A name that no screen or more than one has,
  // or a screen the program never came to, fails the test, and a blank
  // screen stands in for it.
  const screen_shot& screen(const std::string& name) const;

 private:
  screen_shot blank_;
  friend run_result run_ziz(const scenario& s);
};

// Runs the scenario.  A child that did not end cleanly (a crash, a
// sanitizer's report, a leak, a failed set-up) fails the test that ran it,
// with what the child wrote to standard error.
run_result run_ziz(const scenario& s);
// The child looks for leaks (a build with AddressSanitizer).
bool harness_checks_leaks();
// Opens a folder and everything below it to every user (for as_nobody).
void open_to_all(const std::string& path);
// Points XDG_STATE_HOME at the tests' own state folder for the user `uid`
// (made for that user): what the program keeps between runs stays there.
// The tests' process uses its user's from the start; a child that becomes
// another user calls it first.
void use_private_state_dir(uid_t uid);

// What a person sees on a row: its glyphs as UTF-8 text.
std::string row_text(const screen_shot& s, int row);
// Part of a row: cells from col to col + n - 1.
std::string text_at(const screen_shot& s, int col, int row, int n);
// The attributes of cells col to col + n - 1 of a row, as hex pairs "1B 1B 9B".
std::string attrs_at(const screen_shot& s, int col, int row, int n);

// A run of cells on one row: n of them from col; a whole row when n < 0.
struct cells {
  int col, row, n;
};
inline cells cells_at(int col, int row, int n) { return cells{col, row, n}; }
inline cells whole_row(int row) { return cells{0, row, -1}; }
inline cells cell_at(int col, int row) { return cells{col, row, 1}; }
std::string text_at(const screen_shot& s, cells where);

// The whole screen as a person sees it, for a failure message: the cursor,
// a ruler of column numbers, and each row after its number; the rows in
// `marked` are pointed at.
std::string screen_text(const screen_shot& s, const std::vector<int>& marked = {});

// EXPECT_SHOWS(screen, where, text): the cells show `text`, blanks at their
// end not counting, as a person cannot see them.  A failure prints the
// whole screen.
//   EXPECT_SHOWS(r.screen("help"), cells_at(14, 3, 24), "< ESC > :終了   (Q or q)");
//   EXPECT_SHOWS(r.screen("start"), whole_row(24), "");
#define EXPECT_SHOWS(screen, where, text) EXPECT_PRED_FORMAT3(screen_shows, screen, where, text)
::testing::AssertionResult screen_shows(const char* screen_expr, const char* where_expr,
                                        const char* text_expr, const screen_shot& s, cells where,
                                        const std::string& text);

// EXPECT_ATTR(screen, where, attr): every cell there has that attribute.
// EXPECT_ATTR_BITS(screen, where, mask, bits): the bits of `mask` are
// `bits` in every cell there.  A failure prints the cells' attributes, the
// row's and the whole screen.
//   EXPECT_ATTR(r.screen("start"), cells_at(41, 3, 8), ATTR_ROW_CURSOR);
//   EXPECT_ATTR_BITS(s, cell_at(1, 3), 0x80, 0);  // not the cursor row
#define EXPECT_ATTR(screen, where, attr) \
  EXPECT_PRED_FORMAT4(screen_attrs_are, screen, where, 0xFF, attr)
#define EXPECT_ATTR_BITS(screen, where, mask, bits) \
  EXPECT_PRED_FORMAT4(screen_attrs_are, screen, where, mask, bits)
::testing::AssertionResult screen_attrs_are(const char* screen_expr, const char* where_expr,
                                            const char* mask_expr, const char* attr_expr,
                                            const screen_shot& s, cells where, int mask, int attr);

// EXPECT_SAME_SCREEN(a, b): both screens hold the same cells, characters and
// attributes.  A failure prints both, the rows that differ pointed at.
#define EXPECT_SAME_SCREEN(a, b) EXPECT_PRED_FORMAT2(same_screen, a, b)
::testing::AssertionResult same_screen(const char* a_expr, const char* b_expr, const screen_shot& a,
                                       const screen_shot& b);

// iconv alone, for comparison: `in` converted, "(fails)" when it cannot be,
// "(no converter)" when iconv has none for the pair.
std::string by_iconv(const char* to, const char* from, const std::string& in);

// The bytes of a host file ("" when it cannot be read).
std::string slurp(const std::string& path);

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

// The bytes of a DOS text file holding these lines: each line in CP932 and
// ended by CR LF.  The lines are UTF-8 text; a line that is no UTF-8 (the
// broken bytes a test plants) goes into the file as the bytes it is.
std::string dos_lines(const std::vector<std::string>& lines);
