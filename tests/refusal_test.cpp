// Where no DOS/V console can be had, the program says "This is not dos/v"
// as the system does, ends with status 0, and names on standard error what
// is missing and how to mend it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/terminal/locale_codeset.h"
#include "tests/fixtures.h"
#include "tests/vterm_terminal.h"

#ifndef ZIZ_BINARY
#error "ZIZ_BINARY names the program under test"
#endif

namespace {

// Starts the real binary under conditions it must refuse and compares its exit status, its
// standard output and its standard error with exact texts. One test runs a table of environments
// on a virtual terminal; the other forks a child whose standard streams are no terminal. The
// patterns here take one %s, the offending value, which with() fills in to build the expected
// message.
const char* const locale_fix = "ziz: the locale's codeset is %s, not UTF-8: try LANG=C.UTF-8\n";
const char* const term_fix =
    "ziz: the terminal cannot place the cursor (%s): set TERM to the terminal's type, such as "
    "xterm-256color\n";
const char* const unknown_term_fix =
    "ziz: the terminal type %s is unknown (no terminfo entry): set TERM to the terminal's "
    "type, such as xterm-256color, or install its entry (Debian: ncurses-term)\n";

std::string with(const char* pattern, const std::string& what) {
  char out[512];
  snprintf(out, sizeof out, pattern, what.c_str());
  return out;
}

// A Japanese locale in EUC-JP, built for the test where the tools are there.
std::string euc_locale_dir(const temp_dir& d) {
  std::string dir = d.mkdir("locales");
  std::string cmd = "localedef -i ja_JP -f EUC-JP '" + dir + "/ja_JP.EUC-JP' >/dev/null 2>&1";
  // A non-zero status from localedef is tolerated if the locale was written all the same, since it
  // may report mere warnings that way. "" tells the caller that there is no locale to test with.
  if (system(cmd.c_str()) != 0 && !std::filesystem::exists(dir + "/ja_JP.EUC-JP")) return "";
  return dir;
}

TEST(Refusal, EachCauseIsNamedOnStandardError) {
  small_drive d(three_selectors);
  std::string locales = euc_locale_dir(d.root);
  struct refusal_case {
    const char* what;
    std::vector<std::string> env;
    std::string err;
  };
  // Each row breaks one thing and leaves the other setting good, so the message can name just that
  // cause. ANSI_X3.4-1968 is the name glibc gives the codeset of the C and POSIX locales; LC_ALL
  // outranks LANG, hence the row that sets both.
  std::vector<refusal_case> cases = {
      {"LANG unset", {"TERM=xterm-256color"}, with(locale_fix, "ANSI_X3.4-1968")},
      {"LANG=C", {"TERM=xterm-256color", "LANG=C"}, with(locale_fix, "ANSI_X3.4-1968")},
      {"LANG=POSIX", {"TERM=xterm-256color", "LANG=POSIX"}, with(locale_fix, "ANSI_X3.4-1968")},
      {"LC_ALL=C over a UTF-8 LANG",
       {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C"},
       with(locale_fix, "ANSI_X3.4-1968")},
      {"TERM=dumb", {"TERM=dumb", "LANG=C.UTF-8"}, with(term_fix, "TERM=dumb")},
      {"TERM unknown",
       {"TERM=no-such-terminal", "LANG=C.UTF-8"},
       with(unknown_term_fix, "no-such-terminal")},
      {"TERM unset", {"LANG=C.UTF-8"}, with(term_fix, "TERM is not set")},
  };
  // LOCPATH points the C library at the freshly built locale. Without localedef the test is marked
  // as failed, yet the other cases still run.
  if (!locales.empty())
    cases.push_back({"an EUC-JP locale",
                     {"TERM=xterm-256color", "LANG=ja_JP.EUC-JP", "LOCPATH=" + locales},
                     with(locale_fix, "EUC-JP")});
  else
    ADD_FAILURE() << "localedef could not build ja_JP.EUC-JP";
  for (const refusal_case& c : cases) {
    std::string err_path = d.root.path + "/stderr";
    vterm_terminal t(25, 80, ambiguous_cells::one);
    t.start(d.start, {ZIZ_BINARY, "--drive", "C=" + d.root.path}, c.env, err_path);
    EXPECT_EQ(t.wait_end(), 0) << c.what;
    // The line ends in CR LF because the terminal turns the line feed into both; written to a
    // plain file in the next test, it stays a bare LF.
    EXPECT_EQ(t.written, "This is not dos/v\r\n") << c.what;
    EXPECT_EQ(slurp(err_path), c.err) << c.what;
  }
}

// The codeset from the first of LC_ALL, LC_CTYPE and LANG that is set and not
// empty, where its name tells it; else nullptr, for the C library to tell.
TEST(LocaleCodeset, FromTheFirstNameSet) {
  const char* const utf8 = "UTF-8";
  const char* const ascii = "ANSI_X3.4-1968";
  const struct {
    const char *lc_all, *lc_ctype, *lang, *codeset;
  } cases[] = {
      {nullptr, nullptr, nullptr, ascii},
      {"", "", "", ascii},
      {nullptr, nullptr, "C", ascii},
      {nullptr, nullptr, "POSIX", ascii},
      {nullptr, nullptr, "C.UTF-8", utf8},
      {nullptr, nullptr, "ja_JP.utf8", utf8},
      {nullptr, nullptr, "de_DE.Utf-8@euro", utf8},
      {nullptr, nullptr, "xx_YY.UTF8", utf8},
      {"C", nullptr, "C.UTF-8", ascii},
      {"", nullptr, "C.UTF-8", utf8},
      {nullptr, "POSIX", "C.UTF-8", ascii},
      {nullptr, "", "C.UTF-8", utf8},
      {"en_US.UTF-8", "C", "C", utf8},
      {nullptr, "C.UTF-8", "C", utf8},
      // Only the locale knows these.
      {nullptr, nullptr, "ja_JP", nullptr},
      {nullptr, nullptr, "ja_JP.EUC-JP", nullptr},
      {nullptr, nullptr, "en_US.UTF-16", nullptr},
      {nullptr, nullptr, "en_US.UTF-8x", nullptr},
      {nullptr, nullptr, "C.", nullptr},
      {nullptr, nullptr, "c", nullptr},
      {"ja_JP.eucJP", nullptr, "C.UTF-8", nullptr},
  };
  for (const auto& c : cases) {
    const char* got = codeset_named(c.lc_all, c.lc_ctype, c.lang);
    std::string label = std::string("LC_ALL=") + (c.lc_all ? c.lc_all : "(unset)") +
                        " LC_CTYPE=" + (c.lc_ctype ? c.lc_ctype : "(unset)") +
                        " LANG=" + (c.lang ? c.lang : "(unset)");
    if (!c.codeset)
      EXPECT_EQ(got, nullptr) << label;
    else
      EXPECT_STREQ(got, c.codeset) << label;
  }
}

// A name that says UTF-8 needs no locale installed for it: ziz draws its
// screen under one this machine does not have.
TEST(LocaleCodeset, AUtf8NameWithoutItsLocaleRuns) {
  small_drive d(three_selectors);
  locale_t missing = newlocale(LC_CTYPE_MASK, "xx_YY.UTF-8", (locale_t)0);
  if (missing) freelocale(missing);
  ASSERT_EQ(missing, (locale_t)0) << "this machine has a locale xx_YY.UTF-8";
  std::string err_path = d.root.path + "/stderr";
  vterm_terminal t(25, 80, ambiguous_cells::one);
  t.start(d.start, {ZIZ_BINARY, "--drive", "C=" + d.root.path},
          {"TERM=xterm-256color", "LANG=xx_YY.UTF-8"}, err_path);
  EXPECT_TRUE(t.wait_for([&] { return t.row_text(0).find("Vantro") != std::string::npos; }))
      << t.written;
  t.type('q');
  EXPECT_EQ(t.wait_end(), 0);
  EXPECT_EQ(slurp(err_path), "");
}

// Standard input or output is not a terminal: a pipe, or nothing at all.
TEST(Refusal, WithoutATerminal) {
  small_drive d(three_selectors);
  std::string out = d.root.path + "/stdout", err = d.root.path + "/stderr";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child leaves through _exit, so that it never returns into the test runner or flushes its
  // copied buffers. 126 and 127 mark a failed chdir or exec and show up below as a wrong status.
  if (pid == 0) {
    if (chdir(d.start.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    std::string drive = "C=" + d.root.path;
    execl(ZIZ_BINARY, ZIZ_BINARY, "--drive", drive.c_str(), (char*)nullptr);
    _exit(127);
  }
  int ws = 0;
  waitpid(pid, &ws, 0);
  // The exit status means something only after a normal exit, so death by a signal has to stop the
  // test here.
  ASSERT_TRUE(WIFEXITED(ws));
  EXPECT_EQ(WEXITSTATUS(ws), 0);
  EXPECT_EQ(slurp(out), "This is not dos/v\n");
  EXPECT_EQ(slurp(err), "ziz: standard input or output is not a terminal: run ziz in a terminal\n");
}

}  // namespace
