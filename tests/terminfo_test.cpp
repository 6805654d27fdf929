// The terminfo reader, held to the terminal library itself: every entry of
// the database on this machine read both ways, capability by capability,
// and the parameter strings worked out both ways.

#include "platform/terminal/terminfo.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// Last: the library's header names a macro for every capability.
#include <term.h>

namespace {

// The names the front end asks for, and the extended ones that entries
// carry for modified keys and the like.
const char* const strings_asked[] = {
    "bel",   "csr",   "clear", "el",    "hpa",   "cup",   "civis", "cnorm", "cuf1",  "smacs",
    "bold",  "smcup", "rev",   "smul",  "rmacs", "sgr0",  "rmcup", "rmir",  "flash", "kbs",
    "kdch1", "kcud1", "kf1",   "kf2",   "kf9",   "kf10",  "kf11",  "kf12",  "kf24",  "kf63",
    "khome", "kich1", "kcub1", "knp",   "kpp",   "kcuf1", "kind",  "kri",   "kcuu1", "rmkx",
    "smkx",  "cuf",   "ka1",   "ka3",   "kc1",   "kc3",   "acsc",  "kcbt",  "smam",  "enacs",
    "kend",  "kent",  "kfnd",  "kDC",   "kslt",  "kEND",  "kHOM",  "kIC",   "kLFT",  "kNXT",
    "kPRV",  "kRIT",  "u7",    "setaf", "setab", "kUP",   "kDN",   "kUP3",  "kUP5",  "kDN5",
    "kLFT5", "kRIT6", "kHOM5", "kEND3", "kDC5",  "kNXT5", "kPRV3", "Ms",    "Se",    "Ss",
};
const char* const flags_asked[] = {"am", "xenl", "bce", "AX", "XT", "Tc"};
const char* const numbers_asked[] = {"colors", "RGB", "U8"};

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

std::string library_string(const char* name) {
  const char* s = tigetstr(name);
  return shown(s == (const char*)-1 ? nullptr : s);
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

TEST(Terminfo, EveryEntryReadsAsTheLibraryReadsIt) {
  std::vector<std::string> names = database_names();
  ASSERT_GT(names.size(), 10u) << "no terminfo database on this machine";
  int compared = 0;
#ifdef LIBRARY_KEEPS_MEMORY
  __lsan_disable();
#endif
  for (const std::string& name : names) {
    int err = 0;
    if (setupterm(name.c_str(), -1, &err) != 0) continue;  // the library cannot either
    ASSERT_TRUE(terminfo_load(name.c_str())) << name;
    compared++;
    for (const char* cap : strings_asked)
      EXPECT_EQ(shown(terminfo_get_string(cap)), library_string(cap)) << name << " " << cap;
    for (const char* cap : flags_asked)
      EXPECT_EQ(terminfo_get_flag(cap), tigetflag(cap) > 0) << name << " " << cap;
    for (const char* cap : numbers_asked) {
      int theirs = tigetnum(cap);
      EXPECT_EQ(terminfo_get_number(cap), theirs < 0 ? -1 : theirs) << name << " " << cap;
    }
    // The parameter language, on the strings the screen is drawn with.
    const long param_sets[][2] = {{0, 0}, {23, 79}, {5, 300}, {199, 1}};
    for (const char* cap : {"cup", "csr", "cuf", "hpa", "setaf", "setab"}) {
      const char* s = terminfo_get_string(cap);
      if (!s) continue;
      for (const long* p : param_sets) {
        char ours[256];
        terminfo_format(s, p, 2, ours, sizeof ours);
        // The library's own function, not the capability macro.
        const char* theirs = (tiparm)(s, (int)p[0], (int)p[1]);
        EXPECT_EQ(shown(ours), shown(theirs)) << name << " " << cap << " " << p[0] << "," << p[1];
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
      {"logic", "%p1%p2%A%d%p1%!%d%p1%p2%|%d", 1, 0, "001"},
      {"%i once only, as the library has it", "%i%i%p1%d", 1, 0, "2"},
      {"a plain percent", "100%%", 0, 0, "100%"},
      {"division by zero gives nothing", "%p1%p2%/%d", 5, 0, "0"},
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
  ASSERT_TRUE(terminfo_load("ziz-test"));
  EXPECT_EQ(terminfo_get_number("colors"), 8) << "$TERMINFO first";
  unsetenv("TERMINFO");
  ASSERT_TRUE(terminfo_load("ziz-test"));
  EXPECT_EQ(terminfo_get_number("colors"), 16) << "then ~/.terminfo";
  setenv("HOME", tmp.path.c_str(), 1);
  ASSERT_TRUE(terminfo_load("ziz-test"));
  EXPECT_EQ(terminfo_get_number("colors"), 256) << "then $TERMINFO_DIRS";
  ASSERT_TRUE(terminfo_load("ziz-test-direct"));
  EXPECT_EQ(terminfo_get_number("colors"), 0x1000000);
  EXPECT_TRUE(terminfo_get_flag("am"));
  EXPECT_EQ(shown(terminfo_get_string("kUP5")), "\\x1b[1;5A");
  ASSERT_TRUE(terminfo_load("xterm")) << "then the system's";

  // Names that would leave the database, and unknown ones, load nothing.
  for (const char* bad : {"../ziz-test", "x/../../etc/passwd", "", ".", "nosuchterm"}) {
    EXPECT_FALSE(terminfo_load(bad)) << bad;
    EXPECT_EQ(terminfo_get_string("cup"), nullptr) << bad;
  }
}

}  // namespace
