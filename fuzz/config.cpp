// ZIZ.CFG: the reading into the selector table, and the rewrite that deletes
// or inserts a selector, which must keep every other byte of the file.
//
// Input: an operation byte (read, delete, insert), a selector number, then
// the file.

#include <cstring>
#include <string>
#include <vector>

#include "files/config_file.h"
#include "files/start_directory.h"
#include "fuzz/support.h"

// Row text as the table holds it: the first piece of the line, without its
// line feed, up to a NUL byte.
static std::string stored(const std::string& line) {
  std::string piece = line.substr(0, CONFIG_LINE_SIZE - 1);
  if (!piece.empty() && piece.back() == '\n') piece.pop_back();
  return piece.substr(0, piece.find('\0'));
}

static std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l;
  return s;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int op = data[0] % 3, k = data[1] % (SELECTOR_MAX + 2);
  std::string file((const char*)data + 2, size - 2);
  fuzz_write("ZIZ/ZIZ.CFG", file);

  set_start_directory("C:\\ZIZ");
  int n = read_config();

  std::vector<std::string> rows = lines_of(dos_text(file));
  int want = rows.empty() ? 0 : (int)(rows.size() - 1) / 2;
  if (want > SELECTOR_MAX) want = SELECTOR_MAX;
  FUZZ_CHECK(n == want, "selectors: " + std::to_string(n) + " for " + std::to_string(want));
  if (!rows.empty()) FUZZ_CHECK(cad_directory() == stored(rows[0]), "line 1");
  for (size_t r = 1; r < rows.size() && r <= 2 * (size_t)n + 1 && r <= 2 * SELECTOR_MAX; r++) {
    int k = (int)(r + 1) / 2;
    if (k > n) break;
    const char* held = r % 2 ? selector_name(k) : selector_path(k);
    FUZZ_CHECK(held == stored(rows[r]), "row " + std::to_string(r));
  }

  // The rewrite works on the bytes as they are, lines split at LF alone.
  // Selector k is found at its place: its lines are the ones the table holds.
  // (Only where no Ctrl+Z hides the rest of the file from the reader.)
  std::vector<std::string> raw = lines_of(file);
  if (file.find('\x1a') != std::string::npos) return 0;
  bool shown = k >= 1 && k <= n;
  std::string name = shown ? selector_name(k) : "", path = shown ? selector_path(k) : "";
  if (op == 1 && n > 1 && k >= 1 && k <= n) {
    FUZZ_CHECK(delete_selector_from_config(k, name.c_str(), path.c_str()) == 0, "delete failed");
    std::vector<std::string> kept;
    for (size_t i = 0; i < raw.size(); i++)
      if (i + 1 != (size_t)(2 * k) && i + 1 != (size_t)(2 * k + 1)) kept.push_back(raw[i]);
    FUZZ_CHECK(fuzz_read("ZIZ/ZIZ.CFG") == joined(kept), "delete " + std::to_string(k));
  } else if (op == 2 && n >= 1 && n < SELECTOR_MAX && k >= 1 && k <= n) {
    FUZZ_CHECK(insert_selector_into_config(k, name.c_str(), path.c_str(), "NEW", "C:\\NEW") == 0,
               "insert failed");
    std::vector<std::string> lines = raw;
    std::string added = "NEW\r\nC:\\NEW\\\r\n";
    if (lines.size() >= (size_t)(2 * k + 2)) {
      lines.insert(lines.begin() + 2 * k + 1, added);
    } else {
      if (!lines.empty() && lines.back().back() != '\n') lines.back() += "\r\n";
      lines.push_back(added);
    }
    FUZZ_CHECK(fuzz_read("ZIZ/ZIZ.CFG") == joined(lines), "insert " + std::to_string(k));
  }
  FUZZ_CHECK(fuzz_names("ZIZ") == std::vector<std::string>{"ZIZ.CFG"}, "a file left beside it");
  return 0;
}
