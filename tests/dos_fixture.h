// A real temporary host folder for the DOS file service tests, with the
// drive table forgotten before and after each test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/platform.h"

class DosFixture : public ::testing::Test {
 protected:
  std::string root;

  void SetUp() override {
    char tmpl[] = "/tmp/ziz-dos-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    drives_reset();
  }
  void TearDown() override {
    drives_reset();
    std::filesystem::remove_all(root);
  }

  std::string host(const std::string& rel) const { return root + "/" + rel; }

  // Writes raw bytes, making the folders on the way.
  void put(const std::string& rel, const std::string& bytes) {
    std::filesystem::path p = host(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string get(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void dir(const std::string& rel) { std::filesystem::create_directories(host(rel)); }
  bool exists(const std::string& rel) const {
    struct stat st;
    return lstat(host(rel).c_str(), &st) == 0;
  }

  // Maps `letter` to a folder below the temporary one and makes it current.
  void map(char letter, const std::string& rel = "") {
    dir(rel);
    char err[256];
    ASSERT_EQ(drive_map(letter, host(rel).c_str(), err, sizeof err), 0) << err;
    dos_set_drive((letter & ~0x20) - 'A');
  }

  static std::string cwd() {
    char buf[256];
    if (dos_getcwd(buf, sizeof buf) != 0) return "(failed)";
    return buf;
  }

  // Every name a search yields, in its order.
  static std::vector<std::string> find_all(const char* pattern, unsigned attrib) {
    std::vector<std::string> names;
    dos_find f{};
    for (int r = dos_findfirst(pattern, attrib, &f); r == 0; r = dos_findnext(&f))
      names.push_back(f.name);
    return names;
  }
  static std::set<std::string> find_set(const char* pattern, unsigned attrib) {
    std::vector<std::string> v = find_all(pattern, attrib);
    return std::set<std::string>(v.begin(), v.end());
  }

  // The whole text of a DOS file read through dos_fgets.
  static std::string read_dos(const char* path, const char* mode = "r") {
    DOSFILE* f = dos_fopen(path, mode);
    if (f == nullptr) return "(no file)";
    std::string all;
    char buf[64];
    while (dos_fgets(buf, sizeof buf, f) != nullptr) all += buf;
    dos_fclose(f);
    return all;
  }
};
