// Small drives for the scenarios.
#pragma once

#include <string>

#include "tests/harness.h"

// A drive with a start directory ZIZ holding ZIZ.CFG with the given text
// (UTF-8, one line per "\n", CR LF in the file), and the folders it names.
struct small_drive {
  temp_dir root;
  std::string start;  // host path of the start directory
  explicit small_drive(const std::string& cfg_text);
  scenario run() const;  // a scenario starting there, drive C: = root
};

// A drawing: 40 header bytes, then comment 1 and comment 2 (UTF-8 here,
// CP932 in the file), each with CR LF, then a little more; its time is set
// to `when` ("1995-03-01 10:00:00", local time) when given.
std::string write_drawing(const temp_dir& d, const std::string& rel, const std::string& c1,
                          const std::string& c2, const std::string& when = "");
// Sets a file's modification time ("YYYY-MM-DD HH:MM:SS", local time).
void set_mtime(const std::string& path, const std::string& when);

// The CAD program in C:\ZO_DUV and one selector, DATA (C:\DATA\).
extern const char* const one_selector;
// Selectors: DATA (C:\DATA\), a long Japanese name (C:\WORK\AB) and the root.
extern const char* const three_selectors;

// The index pane (text from column 13) and the file pane (comments from
// column 50) full of kanji on both parities of column, so that every window's
// frame cuts some of them in two: index entries with pairs from column 21,
// 22 or 13 in turn, the first one naming drawing D01; drawings D01 to D20
// whose comments, in the order by name (A), hold pairs from column 50 on odd
// rows and from 51 on even ones; and a batch template of four sections.
struct kanji_drive : small_drive {
  kanji_drive();
};

// Whether a row of the screen holds `text` (UTF-8).
bool screen_has(const screen_shot& s, const std::string& text);

// The window that says a file could not be saved, read or changed: `what`
// failed on one row, the file's DOS path on the next, and why on the row
// after, in the program's words.  A failure prints the screen.
//   EXPECT_TRUE(shows_failure(r.screen("after Del"), "次のファイルを保存できませんでした。",
//                             "C:\\ZIZ\\ZIZ.CFG", "（ディスクがいっぱいです）"));
::testing::AssertionResult shows_failure(const screen_shot& s, const std::string& what,
                                         const std::string& file, const std::string& why);
