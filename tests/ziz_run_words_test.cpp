// ziz-run's readers and writers of words, as text: the batch reader's
// quoting for the shell, the copy of the launch script DOSBox is given, its
// configuration and arguments, and the --dos-command template.  What the
// shell and DOSBox then make of them is held by ziz_run_test.cpp.

#include <gtest/gtest.h>

#include <cstdlib>

#include "ziz-run/batch_reader.h"
#include "ziz-run/dosbox_words.h"

namespace {

batch_variables some_variables() {
  batch_variables v;
  v.values = {{"zivedo", "C:\\A B.RUD"}, {"Path", "/bin"}};
  return v;
}

// Each reference becomes an expansion quoted for where it stands; what is
// not a reference stays as it is.
TEST(BatchReader, ReferencesBecomeQuotedExpansions) {
  struct {
    const char* line;
    const char* shell;
  } cases[] = {
      {"show %zivedo%", "show \"${zivedo}\""},
      {"show \"<%zivedo%>\"", "show \"<${zivedo}>\""},
      {"show '<%zivedo%>'", "show '<'\"${zivedo}\"'>'"},
      {"show %ZIVEDO% %path%", "show \"${zivedo}\" \"${Path}\""},
      {"show x%nosuch%y 100%% 5% %1", "show xy 100% 5% %1"},
      {"show \\%zivedo%", "show \\\\\"${zivedo}\""},
      {"show \"it's\" %zivedo%", "show \"it's\" \"${zivedo}\""},
      {"show 'a\"b' %zivedo%", "show 'a\"b' \"${zivedo}\""},
      {"show \\' %zivedo%", "show \\' \"${zivedo}\""},
  };
  batch_variables v = some_variables();
  for (const auto& c : cases) EXPECT_EQ(shell_command_of(v, c.line), c.shell) << c.line;
  EXPECT_EQ(expand_set_value(v, "[%zivedo%] %% %nosuch%x %PATH% 5%"), "[C:\\A B.RUD] % x /bin 5%");
  EXPECT_EQ(shell_quoted("it's"), "'it'\\''s'");
}

// The script: lines skipped, set lines as data, a failing line numbered.
TEST(BatchReader, ScriptOfTheLines) {
  batch_variables v;
  host_script hs = host_script_of(
      "@echo off\r\nrem x\r\n:: x\r\n\r\nset zivedo=C:\\$(x).RUD\r\n  @ pause\r\nset a=\r\n"
      "set bad name=1\r\nshow %zivedo_host%\r\n",
      "VADUZU.BAT", v, [](const std::string& dos, std::string* host) {
        *host = "/h/" + dos;
        return true;
      });
  std::string body = hs.text.substr(hs.text.find("}\n", hs.text.find("ziz_run_pause")) + 2);
  EXPECT_EQ(body,
            "export zivedo='C:\\$(x).RUD'\n"
            "export zivedo_host='/h/C:\\$(x).RUD'\n"
            "ziz_run_pause\n"
            "unset a\n"
            "command eval 'show \"${zivedo_host}\"' || ziz_run_line_failed 9 $?\n"
            "exit \"$ziz_run_failed\"\n");
  EXPECT_EQ(hs.warnings,
            std::vector<std::string>{"cannot set \"bad name\": not a variable name for the shell"});
  EXPECT_EQ(v.values.at("zivedo"), "C:\\$(x).RUD");
}

// DOSBox's SET expands the value once more: only the drawing's line gets
// its % doubled again.
TEST(BatchReader, TheCopyForDosBox) {
  const std::string script =
      "set zivedo=C:\\D\\%%X%%.RUD\r\n@ SET ZIVEDO=50%%\r\necho %zivedo% 100%%\r\nset other=%%\r\n";
  EXPECT_EQ(script_for_dosbox(script),
            "set zivedo=C:\\D\\%%%%X%%%%.RUD\r\n@ SET ZIVEDO=50%%%%\r\necho %zivedo% 100%%\r\n"
            "set other=%%\r\n");
  EXPECT_EQ(drawing_of_script(script), "50%");
  EXPECT_EQ(drawing_of_script("echo\n"), "");
}

TEST(DosBoxWords, ConfigurationAndArguments) {
  EXPECT_EQ(dosbox_run_conf({{'C', "/l/C"}, {'Y', "/l/Y"}}, launch_commands("D:\\ZIZ\\A", 'Y')),
            "[autoexec]\r\nmount -u C\r\nmount C \"/l/C\"\r\nmount -u Y\r\nmount Y \"/l/Y\"\r\n"
            "D:\r\nCD \\ZIZ\\A\r\nCALL Y:\\VADUZU.BAT\r\nexit\r\n");
  using v = std::vector<std::string>;
  EXPECT_EQ(dosbox_arguments("my.conf", true, "/r.conf"),
            (v{"-conf", "my.conf", "-conf", "/r.conf"}));
  EXPECT_EQ(dosbox_arguments("", true, "/r.conf"),
            (v{"-userconf", "-conf", "dosbox.conf", "-conf", "/r.conf"}));
  EXPECT_EQ(dosbox_arguments("", false, "/r.conf"), (v{"-userconf", "-conf", "/r.conf"}));
  for (const char* plain : {"/tmp/ziz-run-Ab09/C", "/a_b.c-d"})
    EXPECT_TRUE(dosbox_takes_path(plain));
  for (const char* odd : {"", "/a b", "/a%b", "/a\"b", "/a;b", "/a\nb", "/ｱ"})
    EXPECT_FALSE(dosbox_takes_path(odd)) << odd;
}

TEST(DosBoxWords, TemplatesSplitAsTheShellSplits) {
  setenv("ZIZ_TEST_WORD", "a b", 1);
  struct {
    const char* text;
    std::vector<std::string> words;  // empty: refused
  } cases[] = {
      {"  dosbox-x  -fastlaunch\t{drives} ", {"dosbox-x", "-fastlaunch", "{drives}"}},
      {"'a b'\"c d\"e\\ f", {"a bc de f"}},
      {"\"$ZIZ_TEST_WORD\" ${ZIZ_TEST_WORD}x '$ZIZ_TEST_WORD'", {"a b", "a bx", "$ZIZ_TEST_WORD"}},
      {"\"a\\\"b\\\\c\\d\" $ $1x", {"a\"b\\c\\d", "$", "$1x"}},
      {"run $(touch x)", {}},
      {"run \"`touch x`\"", {}},
      {"run 'open", {}},
      {"run \"open", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words;
    std::string why;
    EXPECT_EQ(split_command_template(c.text, &words, &why), !c.words.empty()) << c.text;
    if (!c.words.empty()) {
      EXPECT_EQ(words, c.words) << c.text;
    }
  }
  unsetenv("ZIZ_TEST_WORD");
}

// Placeholders become their values, once: a value that reads as a
// placeholder stays as it is.
TEST(DosBoxWords, TemplatePlaceholders) {
  template_values v;
  v.drives = {{'C', "/a\nC=/b"}};
  v.mounts = {{'C', "/l/C"}, {'Y', "/l/Y"}};
  v.commands = {"C:", "CD \\ZIZ"};
  v.start = "C:\\{batch}";
  v.batch = "/r/VADUZU.BAT";
  v.batch_dir = "/r";
  v.batch_drive = 'Y';
  using w = std::vector<std::string>;
  EXPECT_EQ(
      fill_command_template({"x", "{drives}", "{commands}", "s={start}", "{batch_drive}:{batch}",
                             "{batch_dir}{drives}"},
                            v),
      (w{"x", "C=/a\nC=/b", "C:", "CD \\ZIZ", "s=C:\\{batch}", "Y:/r/VADUZU.BAT", "/r{drives}"}));
  EXPECT_EQ(fill_command_template({"{dosbox_mounts}", "{dosbox_commands}"}, v),
            (w{"-c", "mount C \"/l/C\"", "-c", "mount Y \"/l/Y\"", "-c", "C:", "-c", "CD \\ZIZ",
               "-c", "exit"}));
}

}  // namespace
