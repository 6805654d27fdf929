// The Debian package: the same source built in two folders gives the same
// .deb byte for byte, its members dated by the changelog, and it suggests
// DOSBox for ziz-run's DOS mode.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/fixtures.h"

#ifndef ZIZ_SOURCE_DIR
#error "ZIZ_SOURCE_DIR names the source folder"
#endif

namespace {

// What the shell command prints on standard output, and whether it ended
// with status 0.
bool run_command(const std::string& cmd, std::string* out) {
  out->clear();
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool have(const char* program) {
  std::string out;
  return run_command(std::string("command -v ") + program + " >/dev/null 2>&1", &out);
}

TEST(Package, TwoBuildsInTwoFoldersGiveTheSameDeb) {
  for (const char* p : {"cmake", "cpack", "dpkg-deb", "dpkg-shlibdeps", "file"})
    if (!have(p)) GTEST_SKIP() << p << " is not installed (cmake, dpkg-dev, file)";
  temp_dir top;
  const std::string folders[] = {top.path + "/build-deb", top.path + "/another/build"};
  std::string out, debs[2];
  for (int i = 0; i < 2; i++) {
    const std::string& b = folders[i];
    // The caller's SOURCE_DATE_EPOCH would stand for the changelog's date.
    std::string cmd = "unset SOURCE_DATE_EPOCH; cmake -S '" ZIZ_SOURCE_DIR "' -B '" + b +
                      "' -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >'" + top.path +
                      "/log' 2>&1 && cmake --build '" + b + "' -j4 >>'" + top.path +
                      "/log' 2>&1 && cd '" + b + "' && cpack -G DEB >>'" + top.path + "/log' 2>&1";
    ASSERT_TRUE(run_command(cmd, &out)) << "build " << i + 1 << ":\n" << slurp(top.path + "/log");
    if (!run_command("ls '" + b + "'/ziz_*.deb", &out)) FAIL() << "no package in " << b;
    debs[i] = out.substr(0, out.find('\n'));
  }
  std::string a = slurp(debs[0]), b = slurp(debs[1]);
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << debs[0] << " and " << debs[1] << " differ";

  ASSERT_TRUE(run_command("dpkg-deb -f '" + debs[0] + "' Suggests", &out));
  EXPECT_EQ(out, "dosbox\n");
  // Every member bears the changelog's newest date.
  std::string date;
  ASSERT_TRUE(run_command("date -u -d \"$(sed -n 's/^ -- .*>  //p' '" ZIZ_SOURCE_DIR
                          "/packaging/changelog' | head -n 1)\" '+%Y-%m-%d %H:%M:%S'",
                          &date));
  ASSERT_TRUE(run_command("dpkg-deb --fsys-tarfile '" + debs[0] +
                              "' | TZ=UTC tar -tv --full-time | awk '{print $4, $5}' | sort -u",
                          &out));
  EXPECT_EQ(out, date);
}

}  // namespace
