// ziz-run's words: a launch script read as a batch file for the shell, its
// copy for DOSBox, and a --dos-command template with its placeholders.
//
// Input: the text, read as each of the three.

#include <string>
#include <vector>

#include "fuzz/support.h"
#include "ziz-run/batch_reader.h"
#include "ziz-run/dosbox_words.h"

// Whether `text` names the drawing in a set line, in any case.
static bool mentions_zivedo(const std::string& text) {
  std::string up;
  for (char c : text) up += (c >= 'a' && c <= 'z') ? (char)(c - 32) : c;
  return up.find("ZIVEDO=") != std::string::npos;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text((const char*)data, size);

  batch_variables vars;
  vars.values["zivedo"] = "C:\\$(x)'\".RUD";
  host_script hs =
      host_script_of(text, "VADUZU.BAT", vars, [](const std::string& d, std::string* h) {
        *h = "/host/" + d;
        return true;
      });
  const std::string end = "exit \"$ziz_run_failed\"\n";
  FUZZ_CHECK(hs.text.size() >= end.size() &&
                 hs.text.compare(hs.text.size() - end.size(), end.size(), end) == 0,
             "the script's end");
  // A line without a % is the command as it is.
  std::string line = text.substr(0, text.find('\n'));
  if (line.find('%') == std::string::npos)
    FUZZ_CHECK(shell_command_of(vars, line) == line, "a line without references");

  std::string copy = script_for_dosbox(text);
  if (!mentions_zivedo(text)) FUZZ_CHECK(copy == text, "only the drawing's line changes");
  FUZZ_CHECK(copy.size() >= text.size(), "nothing taken away");

  std::vector<std::string> words;
  std::string why;
  if (split_command_template(text, &words, &why)) {
    template_values v;
    v.drives = {{'C', "/a\nC=/b"}};
    v.mounts = {{'C', "/l/C"}};
    v.commands = {"C:"};
    v.batch_drive = 'Y';
    std::vector<std::string> cmd = fill_command_template(words, v);
    bool placeholders = false;
    for (const std::string& w : words) placeholders = placeholders || w.find('{') != w.npos;
    if (!placeholders) FUZZ_CHECK(cmd == words, "words without placeholders stay");
  } else {
    FUZZ_CHECK(!why.empty(), "a refusal says why");
  }
  return 0;
}
