// The index file: what the list takes from it, and the save, which carries
// the list's edits into the file and keeps every other byte.
//
// Input: the file.  The list's first entry, if any, is taken out and the
// save must give the file less that entry's line, and nothing else changed.

#include "files/index_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file((const char*)data, size);
  fuzz_write("ZO_DUV/ZE_RADA0.000", file);
  int n = read_index("C:\\ZO_DUV", CAD_PROGRAMS_INDEX);

  // The model: each line without its LF, up to a NUL; empty ones and ones
  // longer than an entry holds are no entries.
  std::string text = dos_text(file);
  std::vector<std::string> want;
  size_t first_line = std::string::npos;  // of the first entry, counted in lines
  std::vector<std::string> text_lines = lines_of(text);
  for (size_t i = 0; i < text_lines.size() && want.size() < INDEX_MAX; i++) {
    std::string line = text_lines[i];
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.size() > INDEX_LINE_SIZE - 2) continue;
    line.resize(strnlen(line.c_str(), line.size()));
    if (line.empty()) continue;
    if (want.empty()) first_line = i;
    want.push_back(line);
  }
  FUZZ_CHECK(n == (int)want.size(), "entries: " + std::to_string(n));
  for (int i = 1; i <= n; i++)
    FUZZ_CHECK(index_entry(i) == want[i - 1], "entry " + std::to_string(i));

  // Unchanged, the file is not touched.
  save_index();
  FUZZ_CHECK(fuzz_read("ZO_DUV/ZE_RADA0.000") == file, "an unchanged list rewrote the file");
  if (n == 0 || file.find('\x1a') != std::string::npos) return 0;

  char taken[INDEX_LINE_SIZE];
  take_index_entry(1, taken, sizeof taken);
  save_index();
  std::vector<std::string> raw = lines_of(file);
  std::string expected;
  for (size_t i = 0; i < raw.size(); i++)
    if (i != first_line) expected += raw[i];
  FUZZ_CHECK(fuzz_read("ZO_DUV/ZE_RADA0.000") == expected, "the save changed another line");
  FUZZ_CHECK(fuzz_names("ZO_DUV") == std::vector<std::string>{"ZE_RADA0.000"},
             "a file left beside it");
  return 0;
}
