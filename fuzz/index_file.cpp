// The index file: what the list takes from it, and the write back, which
// must give the same list again, or leave a file it cannot hold untouched.

#include "files/index_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "panes/pane.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file((const char*)data, size);
  fuzz_write("ZO_DUV/ZE_RADA0.000", file);
  fuzz_remove("ZO_DUV/ZE_RADA0.$$$");
  memset(index_path, 0, sizeof index_path);
  int n = read_index_file("C:\\ZO_DUV");

  // The model: each line's first piece, without its LF and up to a NUL;
  // empty ones are no entries.  Anything the list cannot hold as it is
  // keeps the file from being written back.
  std::vector<std::string> want;
  bool cut = false;
  for (const std::string& line : lines_of(dos_text(file))) {
    std::string piece = line.substr(0, INDEX_LINE_SIZE - 1);
    bool ends = !piece.empty() && piece.back() == '\n';
    if (!ends && piece.size() == INDEX_LINE_SIZE - 1) cut = true;
    if (ends) piece.pop_back();
    if (piece.find('\0') != std::string::npos) {
      piece.resize(piece.find('\0'));
      cut = true;
    }
    if (piece.empty()) continue;
    if (want.size() == INDEX_MAX) {
      cut = true;
      break;
    }
    want.push_back(piece);
  }
  FUZZ_CHECK(n == (int)want.size(), "entries: " + std::to_string(n));
  for (int i = 1; i <= n; i++)
    FUZZ_CHECK(index_path[i] == want[i - 1], "entry " + std::to_string(i));

  dir_index_flag = 0;
  g_f_max[2] = n;
  save_index_file();
  std::string now = fuzz_read("ZO_DUV/ZE_RADA0.000");
  if (cut) {
    FUZZ_CHECK(now == file, "a file the list could not hold was rewritten");
  } else {
    std::string expected;
    for (const std::string& e : want) expected += e + "\r\n";
    FUZZ_CHECK(now == expected, "written back");
  }
  FUZZ_CHECK(!fuzz_exists("ZO_DUV/ZE_RADA0.$$$"), "temporary file left");
  return 0;
}
