// Writes the table of terminfo capabilities that the front end reads
// (platform/terminal/terminfo_caps.h) from the terminal library's own names:
// the standard flags, numbers and strings in their order in a compiled entry
// (libtinfo's boolnames, numnames, strnames), then the extended ones that the
// entries of this machine's database carry (kUP5, AX, Ms, ...), each kind
// sorted by name.  Run once when the library or the database gains names;
// the table is committed, so that ziz builds without the library, and a test
// holds it to the library's.
//
//   terminfo_caps > platform/terminal/terminfo_caps.h

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

// Last: the library's header names a macro for every capability.
#include <term.h>

namespace {

struct kind {
  const char* type;  // the enum's name
  const char* what;  // in its comment
  const char* const* standard;
  std::set<std::string> extended;
};

std::vector<std::string> standard_names(const char* const* names) {
  std::vector<std::string> out;
  for (int i = 0; names[i]; i++) out.push_back(names[i]);
  return out;
}

// A name as a C++ enumerator as it is: terminfo names are letters and
// digits; a keyword among them takes a _ behind it.
bool identifier(const std::string& s) {
  static const char* const keywords[] = {"and", "bitand", "bitor", "compl", "not", "or", "xor",
                                         "if",  "do",     "for",   "int",   "new", "try"};
  for (const char* k : keywords)
    if (s == k) return false;
  return true;
}

// The extended capabilities of every entry in the database folders.
void collect_extended(kind* kinds) {
  for (const char* root : {"/usr/share/terminfo", "/lib/terminfo", "/etc/terminfo"}) {
    DIR* top = opendir(root);
    if (!top) continue;
    while (dirent* letter = readdir(top)) {
      if (letter->d_name[0] == '.') continue;
      std::string dir = std::string(root) + "/" + letter->d_name;
      DIR* d = opendir(dir.c_str());
      if (!d) continue;
      while (dirent* e = readdir(d)) {
        int err = 0;
        if (e->d_name[0] == '.' || setupterm(e->d_name, -1, &err) != 0) continue;
        const TERMTYPE& t = cur_term->type;
        int counts[3] = {t.ext_Booleans, t.ext_Numbers, t.ext_Strings};
        int k = 0;
        for (int part = 0; part < 3; part++)
          for (int i = 0; i < counts[part]; i++, k++) kinds[part].extended.insert(t.ext_Names[k]);
        del_curterm(cur_term);
      }
      closedir(d);
    }
    closedir(top);
  }
}

void write_kind(const kind& k) {
  std::vector<std::string> standard = standard_names(k.standard);
  std::vector<std::string> extended;
  for (const std::string& s : k.extended)
    if (std::find(standard.begin(), standard.end(), s) == standard.end()) extended.push_back(s);
  printf("// The %s: the %zu standard ones in their order in an entry, then the\n", k.what,
         standard.size());
  printf("// %zu extended ones, by name.\n", extended.size());
  printf("enum class %s : short {\n", k.type);
  std::vector<std::string> all = standard;
  all.insert(all.end(), extended.begin(), extended.end());
  for (size_t i = 0; i < all.size(); i++) {
    if (identifier(all[i]))
      printf("  %s,\n", all[i].c_str());
    else
      printf("  %s_,\n", all[i].c_str());  // a keyword: init_file's "if"
  }
  printf("};\n");
  printf("inline constexpr int %s_standard = %zu;\n", k.type, standard.size());
  printf("inline constexpr int %s_count = %zu;\n", k.type, all.size());
  size_t width = 0;
  for (const std::string& s : all) width = std::max(width, s.size() + 1);
  printf("inline constexpr cap_name_table<%zu, %zu> %s_names = {{\n", all.size(), width, k.type);
  for (const std::string& s : all) printf("    \"%s\",\n", s.c_str());
  printf("}};\n");
  // For a lookup by name: the places in the order of their names.
  std::vector<size_t> order(all.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return all[a] < all[b]; });
  printf("inline constexpr short %s_by_name[%zu] = {\n", k.type, all.size());
  for (size_t i : order) printf("    %zu,\n", i);
  printf("};\n\n");
}

}  // namespace

int main() {
  kind kinds[3] = {{"flag_cap", "flags", boolnames, {}},
                   {"number_cap", "numbers", numnames, {}},
                   {"string_cap", "strings", strnames, {}}};
  collect_extended(kinds);
  printf("// The terminfo capabilities, written by tools/terminfo_caps.cpp from the\n");
  printf("// terminal library's names and this machine's database: not to be edited\n");
  printf("// by hand.  Each enumerator's value is its place: a standard capability's\n");
  printf("// in the compiled entry, an extended one's past the standard ones (found\n");
  printf("// by its name in the entry).\n");
  printf("#pragma once\n\n");
  // clang-format would lay the long lists out in columns of its own.
  printf("// clang-format off\n\n");
  printf("// The names, each in a field of the same width: a table that holds no\n");
  printf("// pointer, which a position-independent program need not relocate, and\n");
  printf("// whose pages it need not copy, at each start.\n");
  printf("template <int count, int width>\n");
  printf("struct cap_name_table {\n");
  printf("  char names[count][width];\n");
  printf("  constexpr const char* operator[](int i) const { return names[i]; }\n");
  printf("};\n\n");
  for (const kind& k : kinds) write_kind(k);
  printf("// clang-format on\n");
  return 0;
}
