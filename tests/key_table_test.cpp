// The keys of the command loop's table are the keys its documents name: the
// README's key table, the manual page's KEYS and the help pages.

#include "commands/key_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "commands/help.h"
#include "platform/bios/key_names.h"
#include "tests/harness.h"

#ifndef ZIZ_SOURCE_DIR
#error "ZIZ_SOURCE_DIR is the source tree"
#endif

namespace {

std::string file_text(const std::string& rel) {
  std::ifstream in(std::string(ZIZ_SOURCE_DIR) + "/" + rel);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names of the keys as the documents write them, each a key word.
std::set<uint16_t> key_words(const std::vector<std::string>& names) {
  std::set<uint16_t> words;
  for (std::string name : names) {
    if (name == "ESC") name = "Escape";
    if (name == "RET") name = "Enter";
    uint16_t word = key_word_folded(key_word_of_name(name.c_str()));
    EXPECT_NE(word, 0) << "no key is called " << name;
    words.insert(word);
  }
  return words;
}

std::vector<std::string> split(const std::string& s, const std::string& by) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = s.find(by, from)) != std::string::npos; from = at + by.size())
    out.push_back(s.substr(from, at - from));
  out.push_back(s.substr(from));
  return out;
}

std::set<uint16_t> table_keys() {
  int count = 0;
  const key_binding* table = key_table(&count);
  std::vector<std::string> names;
  for (int i = 0; i < count; i++) names.push_back(table[i].key);
  return key_words(names);
}

std::set<uint16_t> named_keys(std::initializer_list<const char*> names) {
  return key_words(std::vector<std::string>(names.begin(), names.end()));
}

// The first column of the README's table under "## Keys".
std::set<uint16_t> readme_keys() {
  std::string text = file_text("README.md");
  std::string section = text.substr(text.find("## Keys"));
  section = section.substr(0, section.find("\n## ", 1));
  std::vector<std::string> names;
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| ", 0) != 0 || line.rfind("| Key |", 0) == 0) continue;
    std::string keys = line.substr(2, line.find(" |", 2) - 2);
    for (const std::string& k : split(keys, ", ")) names.push_back(k);
  }
  return key_words(names);
}

// The tags of the manual page's KEYS: the line after each .TP.
std::set<uint16_t> manual_keys() {
  std::string text = file_text("docs/ziz.1.in");
  std::string section = text.substr(text.find(".SH KEYS"));
  section = section.substr(0, section.find("\n.SH ", 1));
  std::vector<std::string> names;
  std::istringstream lines(section);
  bool tag = false;
  for (std::string line; std::getline(lines, line);) {
    if (tag) {
      // .B Enter, or .BR Esc ", " q ", " Q
      std::string keys = line.substr(line.find(' ') + 1);
      for (std::string k : split(keys, " \", \" ")) names.push_back(k);
    }
    tag = line == ".TP";
  }
  return key_words(names);
}

// The keys that begin the help lines, "<Z or z>:" and "< RET > :", and the
// quit keys in "(Q or q)".
std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::set<uint16_t> help_keys() {
  std::vector<std::string> names;
  for (int page = 1; page <= 2; page++) {
    int count = 0;
    const char* const* lines = help_page(page, &count);
    for (int i = 0; i < count; i++) {
      std::string line = to_utf8(lines[i]);
      size_t close = line.find('>');
      if (line[0] == '<' && close != std::string::npos &&
          trimmed(line.substr(close + 1)).rfind(':', 0) == 0)
        for (const std::string& k : split(trimmed(line.substr(1, close - 1)), " or "))
          names.push_back(k);
      size_t open = line.find('('), end = line.find(')');
      if (open != std::string::npos && end != std::string::npos && end > open)
        for (const std::string& k : split(line.substr(open + 1, end - open - 1), " or "))
          names.push_back(k);
    }
  }
  return key_words(names);
}

TEST(KeyTable, TheReadmeAndTheManualPageNameEveryKeyOfTheTableAndNoOther) {
  std::set<uint16_t> table = table_keys();
  EXPECT_EQ(readme_keys(), table);
  EXPECT_EQ(manual_keys(), table);
}

// The help pages are the system's own text: they name the commands, not the
// keys that move the cursor, the help key itself or Ctrl+Z.
TEST(KeyTable, TheHelpPagesNameEveryCommandOfTheTable) {
  std::set<uint16_t> named = help_keys(), table = table_keys();
  std::set<uint16_t> unnamed =
      named_keys({"Up", "Down", "Left", "Right", "PgUp", "PgDn", "End", "Ctrl+Z"});
  for (uint16_t k : named) EXPECT_TRUE(table.count(k)) << std::hex << k << " is in no table";
  for (uint16_t k : table) EXPECT_EQ(named.count(k) + unnamed.count(k), 1u) << std::hex << k;
}

}  // namespace
