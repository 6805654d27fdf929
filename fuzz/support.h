// What the fuzz targets share: a drive C: over a temporary host folder, so
// that the file readers run on real files, and a model of how the DOS text
// mode reads them, to check what the readers took.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Maps C: to a temporary folder of this process (made on first use, removed
// at exit), with C:\ as the current directory.  Returns the folder.
const std::string& fuzz_drive();

// Host files below the drive; `rel` uses slashes.  Folders on the way are made.
void fuzz_write(const std::string& rel, const std::string& bytes);
std::string fuzz_read(const std::string& rel);
bool fuzz_exists(const std::string& rel);
void fuzz_remove(const std::string& rel);
// The names in a folder below the drive, hidden ones too, sorted.
std::vector<std::string> fuzz_names(const std::string& rel);

// The bytes a text-mode read delivers: CR LF as LF, nothing from a Ctrl+Z on.
std::string dos_text(const std::string& raw);
// Lines as a read delivers them: each with its LF, the last one without when
// the text does not end in one.
std::vector<std::string> lines_of(const std::string& text);

// Stops the fuzzer with a message when a check fails.
#define FUZZ_CHECK(cond, what)                               \
  do {                                                       \
    if (!(cond)) fuzz_fail(__FILE__, __LINE__, #cond, what); \
  } while (0)
[[noreturn]] void fuzz_fail(const char* file, int line, const char* cond, const std::string& what);
