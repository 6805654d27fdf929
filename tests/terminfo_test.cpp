// The terminfo reader, held to the terminal library itself: every entry of
// the database on this machine read both ways, capability by capability,
// and the parameter strings worked out both ways.

#include "platform/terminal/terminfo.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal/key_decode.h"
#include "tests/harness.h"

// The terminal library keeps parts of every entry it reads until the end:
// not ours to report.
#if defined(__SANITIZE_ADDRESS__)
#define LIBRARY_KEEPS_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIBRARY_KEEPS_MEMORY 1
#endif
#endif
#ifdef LIBRARY_KEEPS_MEMORY
#include <sanitizer/lsan_interface.h>
#endif

// Last: the library's headers name a macro for every capability, and for
// much else.
#include <curses.h>  // use_env
#include <term.h>

namespace {

// The entry read, as the front end holds it.
terminfo_entry entry;

std::string shown(const char* s) {
  if (!s) return "(none)";
  std::string out;
  for (const char* p = s; *p; p++) {
    unsigned char c = (unsigned char)*p;
    char buf[8];
    if (c < 0x20 || c >= 0x7f) {
      snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += (char)c;
    }
  }
  return out;
}

// Every entry file under the database folders, by terminal name.
std::vector<std::string> database_names() {
  std::vector<std::string> names;
  for (const char* root : {"/usr/share/terminfo", "/lib/terminfo", "/etc/terminfo"}) {
    DIR* top = opendir(root);
    if (!top) continue;
    while (dirent* letter = readdir(top)) {
      if (letter->d_name[0] == '.') continue;
      std::string dir = std::string(root) + "/" + letter->d_name;
      DIR* d = opendir(dir.c_str());
      if (!d) continue;
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      closedir(d);
    }
    closedir(top);
  }
  return names;
}

// The table's standard capabilities are the library's, in its order; its
// extended ones are none of them.
TEST(Terminfo, TheTableIsTheLibrarys) {
  struct table {
    const char* what;
    const char* const* library;
    const char* (*ours)(int);
    int standard, count;
  };
  const table tables[] = {
      {"flags", boolnames, [](int i) { return flag_cap_names[i]; }, flag_cap_standard,
       flag_cap_count},
      {"numbers", numnames, [](int i) { return number_cap_names[i]; }, number_cap_standard,
       number_cap_count},
      {"strings", strnames, [](int i) { return string_cap_names[i]; }, string_cap_standard,
       string_cap_count},
  };
  for (const table& t : tables) {
    int n = 0;
    while (t.library[n]) n++;
    EXPECT_EQ(n, t.standard) << t.what << ": run tools/terminfo_caps";
    for (int i = 0; i < n && i < t.standard; i++)
      EXPECT_STREQ(t.ours(i), t.library[i]) << t.what << " " << i;
    for (int i = t.standard; i < t.count; i++)
      for (int k = 0; k < n; k++) EXPECT_STRNE(t.ours(i), t.library[k]) << t.what;
  }
  // Each name is found again by its name.
  for (int i = 0; i < string_cap_count; i++) {
    string_cap c;
    ASSERT_TRUE(terminfo_string_named(string_cap_names[i], &c)) << string_cap_names[i];
    EXPECT_EQ((int)c, i) << string_cap_names[i];
  }
  flag_cap f;
  number_cap num;
  EXPECT_TRUE(terminfo_flag_named("AX", &f) && f == flag_cap::AX);
  EXPECT_TRUE(terminfo_number_named("colors", &num) && num == number_cap::colors);
  string_cap c;
  EXPECT_FALSE(terminfo_string_named("nosuchcap", &c));
  EXPECT_FALSE(terminfo_string_named("", &c));
}

// The names the key decoder asks for (kcuu1, kmous, kUP5, ...).
std::vector<std::string> asked_names;
const char* record_name(const char* name) {
  asked_names.push_back(name);
  return nullptr;
}

std::vector<std::string> names_the_decoder_asks() {
  key_decoder d;
  key_decode_reset(&d);
  asked_names.clear();
  key_decode_learn(&d, record_name);
  return asked_names;
}

// Every capability of every entry of the database on this machine, standard
// and extended, read both ways; an extended one missing from the table is a
// failure too (tools/terminfo_caps writes the table again).
TEST(Terminfo, EveryEntryReadsAsTheLibraryReadsIt) {
  std::vector<std::string> names = database_names();
  ASSERT_GT(names.size(), 10u) << "no terminfo database on this machine";
  std::vector<std::string> decoder_names = names_the_decoder_asks();
  ASSERT_GT(decoder_names.size(), 60u);
  ASSERT_NE(std::find(decoder_names.begin(), decoder_names.end(), "kmous"), decoder_names.end());
  int compared = 0;
#ifdef LIBRARY_KEEPS_MEMORY
  __lsan_disable();
#endif
  // The entry's lines and columns, not the window's.
  use_env(false);
  for (const std::string& name : names) {
    int err = 0;
    if (setupterm(name.c_str(), -1, &err) != 0) continue;  // the library cannot either
    ASSERT_TRUE(terminfo_load(&entry, name.c_str())) << name;
    compared++;
    for (int i = 0; i < string_cap_count; i++) {
      const char* ours = terminfo_get_string(&entry, (string_cap)i);
      const char* theirs = tigetstr(string_cap_names[i]);
      if (theirs == (const char*)-1) theirs = nullptr;
      if (!ours || !theirs || strcmp(ours, theirs) != 0) {
        EXPECT_EQ(shown(ours), shown(theirs)) << name << " " << string_cap_names[i];
      }
    }
    for (int i = 0; i < flag_cap_count; i++)
      EXPECT_EQ(terminfo_get_flag(&entry, (flag_cap)i), tigetflag(flag_cap_names[i]) > 0)
          << name << " " << flag_cap_names[i];
    for (int i = 0; i < number_cap_count; i++) {
      int theirs = tigetnum(number_cap_names[i]);
      EXPECT_EQ(terminfo_get_number(&entry, (number_cap)i), theirs < 0 ? -1 : theirs)
          << name << " " << number_cap_names[i];
    }
    // The entry's extended capabilities, each of its kind in the table.
    const TERMTYPE& t = cur_term->type;
    int k = 0;
    for (int i = 0; i < t.ext_Booleans; i++, k++) {
      flag_cap f;
      EXPECT_TRUE(terminfo_flag_named(t.ext_Names[k], &f)) << name << " " << t.ext_Names[k];
    }
    for (int i = 0; i < t.ext_Numbers; i++, k++) {
      number_cap n;
      EXPECT_TRUE(terminfo_number_named(t.ext_Names[k], &n)) << name << " " << t.ext_Names[k];
    }
    for (int i = 0; i < t.ext_Strings; i++, k++) {
      string_cap c;
      EXPECT_TRUE(terminfo_string_named(t.ext_Names[k], &c)) << name << " " << t.ext_Names[k];
    }
    // The keys, by name as the decoder asks for them: kmous too.
    for (const std::string& key : decoder_names) {
      const char* ours = terminfo_string_by_name(&entry, key.c_str());
      const char* theirs = tigetstr(key.c_str());
      if (theirs == (const char*)-1) theirs = nullptr;
      if (!ours || !theirs || strcmp(ours, theirs) != 0) {
        EXPECT_EQ(shown(ours), shown(theirs)) << name << " " << key;
      }
    }
    // The parameter language, on the strings the screen is drawn with.
    const long param_sets[][2] = {{0, 0}, {23, 79}, {5, 300}, {199, 1}};
    for (string_cap cap : {string_cap::cup, string_cap::csr, string_cap::cuf, string_cap::hpa,
                           string_cap::setaf, string_cap::setab}) {
      const char* s = terminfo_get_string(&entry, cap);
      if (!s) continue;
      for (const long* p : param_sets) {
        char ours[256];
        terminfo_format(s, p, 2, ours, sizeof ours);
        // The library's own function, not the capability macro.
        const char* theirs = (tiparm)(s, (int)p[0], (int)p[1]);
        EXPECT_EQ(shown(ours), shown(theirs))
            << name << " " << string_cap_names[(int)cap] << " " << p[0] << "," << p[1];
      }
    }
    del_curterm(cur_term);
    if (HasFailure()) break;  // one entry's faults are enough to read
  }
#ifdef LIBRARY_KEEPS_MEMORY
  __lsan_enable();
#endif
  EXPECT_GT(compared, 10);
}

TEST(Terminfo, ParameterLanguage) {
  struct format_case {
    const char* what;
    const char* s;
    long a, b;
    const char* expect;
  };
  const format_case cases[] = {
      {"the ANSI move, counting from one", "\033[%i%p1%d;%p2%dH", 4, 9, "\033[5;10H"},
      {"widths and bases", "%p1%03d %p2%x %p2%X %p1%o", 8, 255, "008 ff FF 10"},
      {"a character, a NUL sent as 0x80", "%p1%c%p2%c", 'A', 0, "A\x80"},
      {"arithmetic and constants", "%p1%{10}%*%p2%+%d", 3, 4, "34"},
      {"a character constant", "%'0'%p1%+%c", 7, 0, "7"},
      {"if, then, else", "%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;", 12, 0, "94"},
      {"else-if chains", "%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%eother%;", 2, 0, "two"},
      {"nested conditions", "%?%p1%t%?%p2%ta%eb%;%ec%;", 1, 0, "b"},
      {"variables", "%p1%Pa%p2%Pb%gb%ga%-%d", 3, 10, "7"},
      {"negative numbers, the smallest int too", "%p1%p2%-%d|%{2147483647}%{1}%+%d|%p1%s", 3, 10,
       "-7|-2147483648|3"},
      {"logic", "%p1%p2%A%d%p1%!%d%p1%p2%|%d", 1, 0, "001"},
      {"%i once only, as the library has it", "%i%i%p1%d", 1, 0, "2"},
      {"a plain percent", "100%%", 0, 0, "100%"},
      {"division by zero gives nothing", "%p1%p2%/%d", 5, 0, "0"},
      {"a width and a precision that fit", "%p1%40.30d|", 7, 0,
       "          000000000000000000000000000007|"},
      {"flags", "%p1%:-4d|%p1%:+d|%p2%#x|%p1% d", 5, 255, "5   |+5|0xff| 5"},
      // However large an entry makes them, never padded out: a start would
      // wait for a gigabyte of blanks.
      {"a width past the output", "\033[%i%p1%999999999d;%p2%dH", 1, 2, ""},
      {"a precision past the output", "%p1%.2147483648d", 1, 0, ""},
      {"a width of more digits than any int", "%p1%99999999999999999999999d", 1, 0, ""},
  };
  for (const format_case& c : cases) {
    char out[64];
    long p[2] = {c.a, c.b};
    terminfo_format(c.s, p, 2, out, sizeof out);
    EXPECT_EQ(shown(out), shown(c.expect)) << c.what;
  }
  // What does not fit is nothing, never half a code.
  char small[4];
  long p[2] = {123, 456};
  EXPECT_EQ(terminfo_format("\033[%p1%d;%p2%dH", p, 2, small, sizeof small), 0u);
  EXPECT_STREQ(small, "");
}

// Sets an environment variable for the scope, and puts the old value back.
struct env_guard {
  std::string name, old;
  bool had;
  env_guard(const char* n, const char* value) : name(n) {
    const char* o = getenv(n);
    had = o != nullptr;
    if (had) old = o;
    setenv(n, value, 1);
  }
  ~env_guard() {
    if (had)
      setenv(name.c_str(), old.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

// An entry compiled into a folder of our own, told apart by its colours.
void compile_entry(const std::string& dir, const char* name, int colours) {
  std::string src = dir + "/src.ti";
  FILE* f = fopen(src.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fprintf(f, "%s|a test terminal,\n\tam, colors#%d, cup=\\E[%%i%%p1%%d;%%p2%%dH, kUP5=\\E[1;5A,\n",
          name, colours);
  fclose(f);
  std::string cmd = "tic -x -o '" + dir + "' '" + src + "' 2>/dev/null";
  ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
}

TEST(Terminfo, FoundWhereTheLibraryLooks) {
  temp_dir tmp;
  std::string env_dir = tmp.path + "/env", home = tmp.path + "/home", list = tmp.path + "/list";
  for (const std::string& d : {env_dir, home, home + "/.terminfo", list}) mkdir(d.c_str(), 0755);
  compile_entry(env_dir, "ziz-test", 8);
  compile_entry(home + "/.terminfo", "ziz-test", 16);
  compile_entry(list, "ziz-test", 256);
  compile_entry(list, "ziz-test-direct", 0x1000000);  // the 32-bit form

  env_guard terminfo("TERMINFO", env_dir.c_str()), home_var("HOME", home.c_str()),
      dirs("TERMINFO_DIRS", (":" + list).c_str());
  ASSERT_TRUE(terminfo_load(&entry, "ziz-test"));
  EXPECT_EQ(terminfo_get_number(&entry, number_cap::colors), 8) << "$TERMINFO first";
  unsetenv("TERMINFO");
  ASSERT_TRUE(terminfo_load(&entry, "ziz-test"));
  EXPECT_EQ(terminfo_get_number(&entry, number_cap::colors), 16) << "then ~/.terminfo";
  setenv("HOME", tmp.path.c_str(), 1);
  ASSERT_TRUE(terminfo_load(&entry, "ziz-test"));
  EXPECT_EQ(terminfo_get_number(&entry, number_cap::colors), 256) << "then $TERMINFO_DIRS";
  ASSERT_TRUE(terminfo_load(&entry, "ziz-test-direct"));
  EXPECT_EQ(terminfo_get_number(&entry, number_cap::colors), 0x1000000);
  EXPECT_TRUE(terminfo_get_flag(&entry, flag_cap::am));
  EXPECT_EQ(shown(terminfo_get_string(&entry, string_cap::kUP5)), "\\x1b[1;5A");
  ASSERT_TRUE(terminfo_load(&entry, "xterm")) << "then the system's";

  // Names that would leave the database, and unknown ones, load nothing.
  for (const char* bad : {"../ziz-test", "x/../../etc/passwd", "", ".", "nosuchterm"}) {
    EXPECT_FALSE(terminfo_load(&entry, bad)) << bad;
    EXPECT_EQ(terminfo_get_string(&entry, string_cap::cup), nullptr) << bad;
  }
}

// A terminal type with a / is no name in the database, as the library has
// it, even where a file lies at the path it would spell.
TEST(Terminfo, ATypeWithASlashIsRefused) {
  temp_dir tmp;
  std::string db = tmp.path + "/db";
  mkdir(db.c_str(), 0755);
  compile_entry(db, "ziz-test", 8);
  std::string below = db + "/z/zz";
  mkdir(below.c_str(), 0755);
  std::string cmd = "cp '" + db + "/z/ziz-test' '" + below + "/ziz-test'";
  ASSERT_EQ(system(cmd.c_str()), 0);
  env_guard terminfo("TERMINFO", db.c_str());
  ASSERT_TRUE(terminfo_load(&entry, "ziz-test"));
#ifdef LIBRARY_KEEPS_MEMORY
  __lsan_disable();
#endif
  int err = 0;
  EXPECT_NE(setupterm("zz/ziz-test", -1, &err), 0) << "the library refuses it";
#ifdef LIBRARY_KEEPS_MEMORY
  __lsan_enable();
#endif
  EXPECT_FALSE(terminfo_load(&entry, "zz/ziz-test"));
  EXPECT_EQ(terminfo_get_string(&entry, string_cap::cup), nullptr);
}

}  // namespace
