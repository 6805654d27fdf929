// The launch script on the host.

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/text/cp932.h"
#include "ziz-run/batch_reader.h"
#include "ziz-run/child.h"
#include "ziz-run/drive_view.h"
#include "ziz-run/launch.h"

// Runs the launch script through /bin/sh, once its CP932 batch text has been decoded and rewritten
// as shell text. Drive paths in it are looked up in the table loaded just before. If that table
// cannot be loaded the script still runs, but each path lookup fails.
extern char** environ;

bool read_whole_file(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *bytes = s.str();
  return !in.bad();
}

void run_on_host(const std::string& script, const std::string& shown, const run_options& o,
                 run_folder* folder) {
  std::string bytes;
  if (!read_whole_file(script, &bytes)) {
    warn("cannot read " + shown + "; not run");
    return;
  }
  // A CP932 byte needs at most three bytes of UTF-8, as half-width katakana do; one more is for an
  // end mark.
  std::string utf8(bytes.size() * 3 + 1, '\0');
  int n = cp932_to_utf8(bytes.data(), bytes.size(), utf8.data(), utf8.size());
  if (n < 0) {
    warn(shown + " is not CP932 text; not run");
    return;
  }
  utf8.resize((size_t)n);
  bool drives = load_drive_table(o.drives);
  batch_variables vars = variables_of_environment(environ);
  host_script hs = host_script_of(utf8, shown, vars, [&](const std::string& dos, std::string* h) {
    return drives && host_path_of(dos, h);
  });
  for (const std::string& w : hs.warnings) warn(w);
  int status;
  std::string file = folder->path.empty() ? "" : folder->path + "/launch.sh";
  std::ofstream out;
  if (!file.empty()) out.open(file, std::ios::binary | std::ios::trunc);
  // Closing is part of the test, so that a write failing only at the last flush counts too. A file
  // not opened or not fully written sends the text through -c instead.
  if (out && (out << hs.text) && (out.close(), !out.fail()))
    status = run_program({"/bin/sh", file});
  else
    status = run_program({"/bin/sh", "-c", hs.text});
  if (status != 0) {
    warn("the launch script " + shown + " failed (status " + std::to_string(status) + ")");
    // ziz would take the screen at once: first let the report be read.
    if (isatty(0)) pause_for_key();
  }
}
