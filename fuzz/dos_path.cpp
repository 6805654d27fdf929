// DOS paths, names and wildcards over a small host tree with names DOS
// cannot see, names that differ in case only, and links that lead back.
//
// Input: a byte of choices, then the path (up to a NUL byte).

#include "platform/dos/dos_path.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/support.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/dos_wildcard.h"
#include "platform/platform.h"

static std::string real_root;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& root = fuzz_drive();
  fuzz_write("DATA/PLAN01.RUD", "RUD");
  fuzz_write("DATA/plan01.rud", "rud");
  fuzz_write("DATA/SUB/X.BAK", "bak");
  fuzz_write("データ/図面.RUD", "rud");
  fuzz_write("not an 8.3 name/A.RUD", "rud");
  fuzz_write("ZIZ/ZIZ.CFG", "C:\\ZO_DUV\r\n");
  std::filesystem::create_directory_symlink(".", root + "/LOOP");
  std::filesystem::create_directory_symlink("..", root + "/DATA/UP");
  std::filesystem::create_symlink("nowhere", root + "/BROKEN");
  char buf[PATH_MAX];
  real_root = realpath(root.c_str(), buf);
  return 0;
}

static bool inside_root(const std::string& host) {
  const std::string& root = fuzz_drive();
  if (host.compare(0, root.size(), root) != 0) return false;
  if (host.size() > root.size() && host[root.size()] != '/') return false;
  char buf[PATH_MAX];
  if (!realpath(host.c_str(), buf)) return true;  // a new name: its folder was checked
  std::string real = buf;
  return real.compare(0, real_root.size(), real_root) == 0 &&
         (real.size() == real_root.size() || real[real_root.size()] == '/');
}

static const char* const names[] = {".",     "..",    "PLAN01.RUD", "A", "ABCDEFGH.IJK",
                                    "X.BAK", "README"};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint8_t choice = data[0];
  std::string path((const char*)data + 1, strnlen((const char*)data + 1, size - 1));
  if (path.size() > 400) path.resize(400);
  const char* s = path.c_str();

  // Names.
  bool valid = dos_name_valid(s);
  char up[401];
  snprintf(up, sizeof up, "%s", s);
  dos_upper(up);
  FUZZ_CHECK(dos_name_equal(s, up) && dos_name_equal(up, s), "a name equals its upper case");
  FUZZ_CHECK(dos_name_valid(up) == valid, "upper case keeps a name valid");
  char twice[401];
  snprintf(twice, sizeof twice, "%s", up);
  dos_upper(twice);
  FUZZ_CHECK(strcmp(twice, up) == 0, "upper case twice");

  // Wildcards.
  dos_pattern p;
  if (dos_pattern_make(s, &p)) {
    for (const char* n : names) dos_pattern_match(&p, n);
    if (valid)
      FUZZ_CHECK(dos_pattern_match(&p, s) && dos_pattern_match(&p, up), "a name matches itself");
  }
  dos_pattern all;
  if (dos_pattern_make("*", &all) && valid) FUZZ_CHECK(dos_pattern_match(&all, s), "* matches all");

  // Paths.
  std::string dir, last;
  dos_path_split_last(s, &dir, &last);
  FUZZ_CHECK(dir + last == path, "split");
  dos_resolved r;
  if (dos_path_resolve(s, (choice & 1) != 0, &r) == 0) {
    FUZZ_CHECK(inside_root(r.host), "a path led out of its drive: " + r.host);
    struct stat st;
    if (r.exists) FUZZ_CHECK(stat(r.host.c_str(), &st) == 0, "a name that exists is missing");
  }

  // The services that take a path.
  if (choice & 2) {
    dos_find f{};
    int n = 0;
    for (int rc = dos_findfirst(s, (choice & 4) ? DOS_A_SUBDIR : 0, &f); rc == 0 && n < 64;
         rc = dos_findnext(&f), n++) {
      FUZZ_CHECK(strcmp(f.name, ".") == 0 || strcmp(f.name, "..") == 0 || dos_name_valid(f.name),
                 std::string("found ") + f.name);
    }
    dos_findclose(&f);
  }
  if (choice & 8) {
    if (dos_chdir(s) == 0) {
      // Links that lead back can be followed by name: the directory's name
      // may grow past any DOS limit, but it is a name on the drive.
      char small[16], cwd[4096];
      int fits = dos_getcwd(small, sizeof small);
      FUZZ_CHECK(dos_getcwd(cwd, sizeof cwd) == 0 && strncmp(cwd, "C:\\", 3) == 0, "cwd");
      FUZZ_CHECK((fits == 0) == (strlen(cwd) < sizeof small), "cwd in a small buffer");
    }
    dos_chdir("C:\\");
  }
  if (choice & 16) {
    if (DOSFILE* f = dos_fopen(s, (choice & 32) ? "rb" : "r")) {
      char line[64];
      for (int i = 0; i < 4 && dos_fgets(line, sizeof line, f); i++) {
      }
      dos_fclose(f);
    }
  }
  return 0;
}
