#include "tests/fixtures.h"

#include <sys/stat.h>
#include <utime.h>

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
  tm.tm_isdst = -1;
  struct utimbuf t;
  t.actime = t.modtime = mktime(&tm);
  if (utime(path.c_str(), &t) != 0) throw std::runtime_error("utime " + path);
}

std::string write_drawing(const temp_dir& d, const std::string& rel, const std::string& c1,
                          const std::string& c2, const std::string& when) {
  std::string header = "RUD1";
  header += std::string(36, '\x01');
  std::string body = header + to_cp932(c1) + "\r\n" + to_cp932(c2) + "\r\n" +
                     "\x02\x03"
                     "DATA";
  std::string p = d.write(rel, body, true);
  if (!when.empty()) set_mtime(p, when);
  return p;
}

bool screen_has(const screen_shot& s, const std::string& text) {
  for (int row = 0; row < s.rows; row++)
    if (row_text(s, row).find(text) != std::string::npos) return true;
  return false;
}

::testing::AssertionResult shows_failure(const screen_shot& s, const std::string& what,
                                         const std::string& file, const std::string& why) {
  for (int row = 0; row + 2 < s.rows; row++)
    if (row_text(s, row).find(what) != std::string::npos &&
        row_text(s, row + 1).find(file) != std::string::npos &&
        row_text(s, row + 2).find(why) != std::string::npos)
      return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no window says \"" << what << "\", \"" << file
                                       << "\", \"" << why << "\" on three rows:\n"
                                       << screen_text(s);
}
