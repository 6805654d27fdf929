// A plain main for a fuzz target, without libFuzzer: runs the target's entry
// point once on each file of the folders and files named on the command
// line, as libFuzzer runs it on its seeds, so that the tests build every
// target with GCC or clang and fail when a seed no longer passes its checks.
//
// Usage: replay_NAME PATH...  A folder is read with its subfolders.  Exits
// non-zero when a path is missing or a folder holds no file: a target
// without seeds must not pass unnoticed.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Only some targets set up a fixture of their own first.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace fs = std::filesystem;

// The regular files below `dir`, sorted, so that every run takes them in
// the same order.
static std::vector<fs::path> files_below(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Runs the target on the bytes of `file`, in a buffer of exactly their size,
// as libFuzzer gives them, so that the sanitizers see a read past the end.
static bool run_on(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    fprintf(stderr, "%s: cannot be read\n", file.c_str());
    return false;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), data.get());
  // Named before it runs: a failed check aborts, and the last name is the seed.
  fprintf(stderr, "running %s\n", file.c_str());
  LLVMFuzzerTestOneInput(data.get(), bytes.size());
  return true;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s FOLDER_OR_FILE...\n", argv[0]);
    return 2;
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  int failed = 0;
  for (int i = 1; i < argc; i++) {
    fs::path path = argv[i];
    std::error_code ec;
    std::vector<fs::path> files;
    if (fs::is_directory(path, ec)) {
      files = files_below(path);
      if (files.empty()) {
        fprintf(stderr, "%s: no inputs\n", argv[i]);
        failed = 1;
      }
    } else if (fs::is_regular_file(path, ec)) {
      files.push_back(path);
    } else {
      fprintf(stderr, "%s: no such folder or file\n", argv[i]);
      failed = 1;
    }
    int ran = 0;
    for (const fs::path& f : files) {
      if (run_on(f))
        ran++;
      else
        failed = 1;
    }
    if (!files.empty()) printf("%s: ran %d inputs\n", argv[i], ran);
  }
  return failed;
}
