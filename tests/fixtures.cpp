/*
 * Builds throwaway DOS drives out of host folders for the scenarios, and searches captured screens
 * for text. A small_drive lays down its folders and files when constructed, and run() only records
 * where they are, so a test can still add or replace files before the scenario is played.
 */
#include "tests/fixtures.h"

#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>

const char* const one_selector =
    "C:\\ZO_DUV\n"
    "DATA\n"
    "C:\\DATA\\\n";

const char* const three_selectors =
    "C:\\ZO_DUV\n"
    "DATA\n"
    "C:\\DATA\\\n"
    "ﾃﾞｰﾀ長い名前です\n"
    "C:\\WORK\\AB\n"
    "ROOT\n"
    "C:\\\\\n";

small_drive::small_drive(const std::string& cfg_text) {
  start = root.mkdir("ZIZ");
  root.mkdir("ZO_DUV");
  root.write("ZO_DUV/ZE_RADA0.000", "", true);
  root.mkdir("DATA");
  root.mkdir("WORK");
  // With an empty text no ZIZ.CFG is written at all.
  if (!cfg_text.empty()) root.write("ZIZ/ZIZ.CFG", cfg_text);
}

scenario small_drive::run() const {
  scenario s;
  s.drives = {"C=" + root.path};
  s.start_dir = start;
  return s;
}

void set_mtime(const std::string& path, const std::string& when) {
  struct tm tm {};
  if (!strptime(when.c_str(), "%Y-%m-%d %H:%M:%S", &tm)) throw std::invalid_argument(when);
  // strptime leaves this field alone; -1 makes mktime work out daylight saving itself, where the
  // initial 0 would put summer times an hour off.
  tm.tm_isdst = -1;
  struct utimbuf t;
  t.actime = t.modtime = mktime(&tm);
  if (utime(path.c_str(), &t) != 0) throw std::runtime_error("utime " + path);
}

std::string write_drawing(const temp_dir& d, const std::string& rel, const std::string& c1,
                          const std::string& c2, const std::string& when) {
  std::string header = "RUD1";
  header += std::string(36, '\x01');
  // The last literal is split because a hex escape takes every hex digit after it: joined, \x03
  // would swallow the D and A of DATA.
  std::string body = header + to_cp932(c1) + "\r\n" + to_cp932(c2) + "\r\n" +
                     "\x02\x03"
                     "DATA";
  std::string p = d.write(rel, body, true);
  // The time is set last, since writing the file would renew it.
  if (!when.empty()) set_mtime(p, when);
  return p;
}

kanji_drive::kanji_drive() : small_drive(one_selector) {
  root.write("ZIZ/ROZERE.DAT",
             "#0% 標準で開く\n"
             "echo zero\n"
             "#1% 二番目\n"
             "echo one\n"
             "#2!電卓\n"
             "echo calc\n"
             "#3X 区切り\n"
             "echo three\n"
             "##\n");
  const char* const entries[] = {
      "C:\\DATA\\平面図平面図平面図",
      "C:\\DATA\\K平面図平面図平面",
      "平面図\\平面図平面図平面図",
  };
  std::string index = "C:\\DATA\\D01\n";
  for (int k = 2; k <= 20; k++) index += std::string(entries[(k - 1) % 3]) + "\n";
  root.write("ZO_DUV/ZE_RADA0.000", index);
  for (int k = 1; k <= 20; k++) {
    char name[32];
    snprintf(name, sizeof name, "DATA/D%02d.RUD", k);
    // The one-byte brace on even k moves the pairs one column right.
    write_drawing(root, name,
                  k % 2 ? "主打合せ主打合せ主打合せ主打" : "{主打合せ主打合せ主打合せ主", "");
  }
}

bool screen_has(const screen_shot& s, const std::string& text) {
  for (int row = 0; row < s.rows; row++)
    if (row_text(s, row).find(text) != std::string::npos) return true;
  return false;
}

::testing::AssertionResult shows_failure(const screen_shot& s, const std::string& what,
                                         const std::string& file, const std::string& why) {
  // The window's first row is at most rows - 3, row 22 of 25, so the two rows below it exist.
  for (int row = 0; row + 2 < s.rows; row++)
    if (row_text(s, row).find(what) != std::string::npos &&
        row_text(s, row + 1).find(file) != std::string::npos &&
        row_text(s, row + 2).find(why) != std::string::npos)
      return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no window says \"" << what << "\", \"" << file
                                       << "\", \"" << why << "\" on three rows:\n"
                                       << screen_text(s);
}
