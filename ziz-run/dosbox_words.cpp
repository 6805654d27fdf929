// DOSBox's configuration of a run and the words of a DOS's command.

#include "ziz-run/dosbox_words.h"

#include <cstdlib>

// Builds the words and the configuration text that tell a DOS what to mount and run. For DOSBox,
// the lines of launch_commands go with the mounts into the text of dosbox_run_conf, and
// dosbox_arguments names that file last. For a template, split_command_template must cut the
// user's text into words before fill_command_template puts values in, so that a blank or quote in
// a folder's name cannot split a word. The result is an argument list, not a line for a shell.
bool dosbox_takes_path(const std::string& path) {
  if (path.empty()) return false;
  for (char c : path) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '/' || c == '.' || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

std::vector<std::string> launch_commands(const std::string& start, char batch_letter) {
  // With start C:\ZIZ and letter Y: "C:", "CD \ZIZ", "CALL Y:\VADUZU.BAT". CALL makes DOS come
  // back to the caller when the batch file ends, so that the exit after it is reached. start must
  // hold at least its drive and colon, or substr throws.
  return {start.substr(0, 2), "CD " + start.substr(2),
          std::string("CALL ") + batch_letter + ":\\VADUZU.BAT"};
}

std::string dosbox_run_conf(const std::vector<dos_mount>& mounts,
                            const std::vector<std::string>& commands) {
  std::string conf = "[autoexec]\r\n";
  for (const dos_mount& m : mounts) {
    // A drive the user's configuration mounts is given to this folder.
    conf += std::string("mount -u ") + m.letter + "\r\n";
    conf += std::string("mount ") + m.letter + " \"" + m.folder + "\"\r\n";
  }
  for (const std::string& c : commands) conf += c + "\r\n";
  return conf + "exit\r\n";
}

std::vector<std::string> dosbox_arguments(const std::string& user_conf, bool conf_here,
                                          const std::string& run_conf) {
  // Any -conf keeps DOSBox from its own choice of configuration: without the
  // user's, it is given what it would have read.
  std::vector<std::string> args;
  // With no user_conf and conf_here set, the arguments are -userconf -conf dosbox.conf -conf
  // RUN_CONF.
  if (!user_conf.empty()) {
    args = {"-conf", user_conf};
  } else {
    args = {"-userconf"};
    if (conf_here) args.insert(args.end(), {"-conf", "dosbox.conf"});
  }
  args.insert(args.end(), {"-conf", run_conf});
  return args;
}

namespace {

bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// A $NAME or ${NAME} at text[i] (the $): its value added to `word`, i past
// it.  False when the $ starts no name (it is then a $ of the word).
bool expand_variable(const std::string& text, size_t* i, std::string* word) {
  size_t at = *i + 1;
  bool braced = at < text.size() && text[at] == '{';
  if (braced) at++;
  size_t end = at;
  while (end < text.size() && is_name_char(text[end])) end++;
  // $5 and ${} end here, before i or word has changed, so the caller can take the $ as a plain
  // character.
  if (end == at || !is_name_start(text[at])) return false;
  if (braced && (end >= text.size() || text[end] != '}')) return false;
  const char* value = getenv(text.substr(at, end - at).c_str());
  // An unset variable adds nothing but still counts as expanded. A value goes in whole and is not
  // scanned again: its blanks do not split the word, and a $ or quote in it means nothing.
  if (value) *word += value;
  *i = braced ? end + 1 : end;
  return true;
}

}  // namespace

bool split_command_template(const std::string& text, std::vector<std::string>* words,
                            std::string* why) {
  words->clear();
  std::string word;
  // Tells an empty quoted word from no word at all: a '' b gives three words, the middle one
  // empty.
  bool in_word = false;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (in_word) words->push_back(word);
      word.clear();
      in_word = false;
      i++;
      continue;
    }
    in_word = true;
    if (c == '`' || (c == '$' && i + 1 < text.size() && text[i + 1] == '(')) {
      *why = "a command inside the template would run";
      return false;
    }
    // A backslash before a line end joins the lines, and one that ends the text adds nothing; i
    // may then pass the end, which the loop's test allows for.
    if (c == '\\') {
      if (i + 1 < text.size() && text[i + 1] != '\n') word += text[i + 1];
      i += 2;
      continue;
    }
    if (c == '\'') {
      size_t end = text.find('\'', i + 1);
      if (end == std::string::npos) {
        *why = "a ' is not closed";
        return false;
      }
      // The word stays open after a closing quote, so pieces that touch make one word: a'b c'd
      // gives "ab cd".
      word += text.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    if (c == '"') {
      i++;
      for (;;) {
        if (i >= text.size()) {
          *why = "a \" is not closed";
          return false;
        }
        char d = text[i];
        if (d == '"') break;
        if (d == '`' || (d == '$' && i + 1 < text.size() && text[i + 1] == '(')) {
          *why = "a command inside the template would run";
          return false;
        }
        // Before other characters the backslash stays: "C:\ZIZ" in double quotes keeps it, where
        // unquoted text would give C:ZIZ.
        if (d == '\\' && i + 1 < text.size() &&
            (text[i + 1] == '$' || text[i + 1] == '`' || text[i + 1] == '"' ||
             text[i + 1] == '\\' || text[i + 1] == '\n')) {
          if (text[i + 1] != '\n') word += text[i + 1];
          i += 2;
          continue;
        }
        // expand_variable has already moved i past the name, so i is not stepped again.
        if (d == '$' && expand_variable(text, &i, &word)) continue;
        word += d;
        i++;
      }
      i++;
      continue;
    }
    if (c == '$' && expand_variable(text, &i, &word)) continue;
    word += c;
    i++;
  }
  if (in_word) words->push_back(word);
  return true;
}

std::vector<std::string> fill_command_template(const std::vector<std::string>& words,
                                               const template_values& v) {
  std::vector<std::string> cmd;
  for (std::string w : words) {
    // The list placeholders count only as a whole word; inside a longer word they stay as text. An
    // empty drive or command list leaves no word behind, not an empty one.
    if (w == "{drives}") {
      for (const dos_mount& d : v.drives) cmd.push_back(std::string(1, d.letter) + "=" + d.folder);
    } else if (w == "{commands}") {
      cmd.insert(cmd.end(), v.commands.begin(), v.commands.end());
    } else if (w == "{dosbox_mounts}") {
      for (const dos_mount& m : v.mounts) {
        cmd.push_back("-c");
        cmd.push_back(std::string("mount ") + m.letter + " \"" + m.folder + "\"");
      }
    } else if (w == "{dosbox_commands}") {
      for (const std::string& c : v.commands) {
        cmd.push_back("-c");
        cmd.push_back(c);
      }
      cmd.push_back("-c");
      cmd.push_back("exit");
    } else {
      // One pass over the word, so that a value is never read as a
      // placeholder.
      std::string out;
      for (size_t i = 0; i < w.size();) {
        struct {
          const char* name;
          std::string value;
        } fields[] = {{"{start}", v.start},
                      {"{batch_dir}", v.batch_dir},
                      {"{batch_drive}", std::string(1, v.batch_drive)},
                      {"{batch}", v.batch}};
        bool hit = false;
        for (const auto& f : fields) {
          std::string name = f.name;
          // The closing brace is part of each name, so {batch} cannot match the front of
          // {batch_dir}. With drive Y, "{batch_drive}:" becomes "Y:".
          if (w.compare(i, name.size(), name) == 0) {
            out += f.value;
            i += name.size();
            hit = true;
            break;
          }
        }
        if (!hit) out += w[i++];
      }
      cmd.push_back(out);
    }
  }
  return cmd;
}
