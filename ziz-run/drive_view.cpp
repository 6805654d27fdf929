// The drive table of the platform, as ziz-run reads it.

#include "ziz-run/drive_view.h"

#include <unistd.h>

#include <cstring>

#include "platform/dos/drives.h"
#include "platform/platform.h"
#include "platform/text/cp932.h"

// Fills the platform's drive table and answers questions from it in UTF-8. load_drive_table comes
// first, as the other functions read the table it leaves behind. It starts from a reset table, and
// stops at the first drive that cannot be mapped.
bool load_drive_table(const std::vector<std::string>& drives) {
  char err[512], cwd[4096];
  drives_reset();
  bool c_mapped = false;
  const char* here = getcwd(cwd, sizeof cwd);
  for (const std::string& d : drives) {
    if (d.size() < 3 || d[1] != '=') return false;
    if (drive_map_near(d[0], d.c_str() + 2, here, err, sizeof err) != 0) return false;
    if (d[0] == 'C' || d[0] == 'c') c_mapped = true;
  }
  // cwd holds a path only when getcwd succeeded, so this test must stand before its uses below.
  if (!here) return false;
  if (!c_mapped && drive_map_near('C', cwd, cwd, err, sizeof err) != 0) return false;
  return drive_start_in_cwd(cwd, err, sizeof err) == 0;
}

std::vector<dos_mount> drive_table() {
  std::vector<dos_mount> table;
  for (char letter = 'A'; letter <= 'Z'; letter++)
    if (const char* host = drive_host_folder(letter)) table.push_back({letter, host});
  return table;
}

bool start_directory_name(std::string* dos) {
  char cwd[256], utf8[1024];
  if (dos_getcwd(cwd, sizeof cwd) != 0 || cp932_to_utf8(cwd, strlen(cwd), utf8, sizeof utf8) < 0)
    return false;
  *dos = utf8;
  return true;
}

bool host_path_of(const std::string& dos, std::string* host) {
  char path[1024], out[4096];
  // The platform takes CP932, so a name with no CP932 form fails here; host is then left as it
  // was.
  if (dos.empty() || utf8_to_cp932(dos.data(), dos.size(), path, sizeof path) < 0 ||
      dos_to_host_path(path, out, sizeof out) != 0)
    return false;
  *host = out;
  return true;
}
