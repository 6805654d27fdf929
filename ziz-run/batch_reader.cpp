// The launch script as a DOS batch file, made into a /bin/sh script.

#include "ziz-run/batch_reader.h"

#include <cstring>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// Changes ASCII letters only, so bytes of UTF-8 characters pass through and the length stays the
// same: an offset found in the result fits the original.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  return s;
}

// Whether `s` begins with the ASCII word `word`, in any case.
bool starts_with_word(const std::string& s, const char* word) {
  // `word` must be given in capitals, since only `s` is raised before the comparison.
  size_t n = strlen(word);
  return s.size() >= n && upper(s.substr(0, n)) == word;
}

std::string trim_left(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && is_blank(s[i])) i++;
  return s.substr(i);
}

// The name of a %NAME% reference whose name starts at s[at]: false when no
// name there is closed by a %.
bool reference_at(const std::string& s, size_t at, std::string* name) {
  // A name cannot begin with a digit, so %1 is no reference and its % is left to the caller as
  // plain text. `*name` is written only on success.
  if (at >= s.size() || !is_name_start(s[at])) return false;
  size_t end = at + 1;
  while (end < s.size() && is_name_char(s[end])) end++;
  if (end >= s.size() || s[end] != '%') return false;
  *name = s.substr(at, end - at);
  return true;
}

bool is_shell_name(const std::string& s) {
  if (s.empty() || !is_name_start(s[0])) return false;
  for (char c : s)
    if (!is_name_char(c)) return false;
  return true;
}

// A keyword line: the word alone or followed by a blank.
bool is_keyword_line(const std::string& body, const char* word) {
  size_t n = strlen(word);
  // REMARK is therefore no REM line. The index n is in range here: the first test has shown that
  // `body` holds at least n characters, and the second that it does not hold exactly n.
  return starts_with_word(body, word) && (body.size() == n || is_blank(body[n]));
}

// "echo on" or "echo off", blanks around.
bool is_echo_switch(const std::string& body) {
  // Only a whole ON or OFF counts as a switch; "echo on the table" stays a command with output.
  if (!starts_with_word(body, "ECHO") || body.size() < 5 || !is_blank(body[4])) return false;
  std::string rest = upper(trim_left(body.substr(4)));
  while (!rest.empty() && is_blank(rest.back())) rest.pop_back();
  return rest == "ON" || rest == "OFF";
}

// The lines of a text, each without its LF and CR.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  // Empty lines are kept, so that counting the entries gives the line numbers of the file. A final
  // LF does not add an empty line after it.
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// The value of a "set zivedo=" line, or false when the line is none.
bool zivedo_value(const std::string& line, size_t* value_at) {
  std::string body = trim_left(line);
  // `skipped` counts the characters cut off the front, because the caller needs an offset into the
  // line as it was given. For "@ SET ZIVEDO=50%%" the @ and its blank make 2, "SET " makes 4 and
  // "ZIVEDO=" 7, so the value starts at 13.
  size_t skipped = line.size() - body.size();
  if (!body.empty() && body[0] == '@') {
    std::string rest = trim_left(body.substr(1));
    skipped += body.size() - rest.size();
    body = rest;
  }
  if (!starts_with_word(body, "SET") || body.size() < 4 || !is_blank(body[3])) return false;
  std::string rest = trim_left(body.substr(3));
  if (!starts_with_word(rest, "ZIVEDO=")) return false;
  *value_at = skipped + (body.size() - rest.size()) + 7;
  return true;
}

// DOS's pause in POSIX sh: a prompt, then one key (the whole of a key that
// sends several bytes, on a terminal).
const char pause_function[] =
    "ziz_run_pause() {\n"
    "  printf 'Press any key to continue . . . '\n"
    "  if [ -t 0 ]; then\n"
    "    ziz_run_tty=$(stty -g)\n"
    "    stty -icanon -echo min 1 time 0\n"
    "    dd bs=1 count=1 >/dev/null 2>&1\n"
    "    stty min 0 time 1\n"
    "    dd bs=64 count=1 >/dev/null 2>&1\n"
    "    stty \"$ziz_run_tty\"\n"
    "  else\n"
    "    dd bs=1 count=1 >/dev/null 2>&1\n"
    "  fi\n"
    "  echo\n"
    "}\n";

}  // namespace

batch_variables variables_of_environment(char* const* envp) {
  batch_variables vars;
  for (char* const* e = envp; e && *e; e++) {
    const char* eq = strchr(*e, '=');
    // The split is at the first =, so a value may hold more of them; an entry that has no = or no
    // name before it is left out.
    if (eq && eq != *e) vars.values[std::string(*e, (size_t)(eq - *e))] = eq + 1;
  }
  return vars;
}

bool resolve_variable(const batch_variables& vars, const std::string& name, std::string* spelled) {
  // The exact spelling wins over any other. The shell tells a from A while batch references do
  // not, so the caller gets the spelling that the variable really has.
  if (vars.values.count(name)) {
    *spelled = name;
    return true;
  }
  std::string want = upper(name);
  // Among names that differ only in case, the one the script set last comes first. A name stays in
  // set_names after its variable is removed, hence the look into `values` as well.
  for (auto k = vars.set_names.rbegin(); k != vars.set_names.rend(); ++k)
    if (upper(*k) == want && vars.values.count(*k)) {
      *spelled = *k;
      return true;
    }
  for (const auto& [k, v] : vars.values)
    if (upper(k) == want) {
      *spelled = k;
      return true;
    }
  return false;
}

std::string expand_set_value(const batch_variables& vars, const std::string& s) {
  std::string out, name, spelled;
  // One pass over the source text: an inserted value is not scanned again, so a % within it stays
  // as it is. An unknown name gives nothing, and a % that begins neither a pair nor a reference is
  // copied.
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '%') {
      if (i + 1 < s.size() && s[i + 1] == '%') {
        out += '%';
        i += 2;
        continue;
      }
      if (reference_at(s, i + 1, &name)) {
        if (resolve_variable(vars, name, &spelled)) out += vars.values.at(spelled);
        // The 2 are the % signs on both sides of the name.
        i += name.size() + 2;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

// Puts expansions, not values, into the command: the shell reads each value as it runs the line,
// so quotes, blanks or $ in a value cannot change how the command is parsed. `state` and `escaped`
// follow the shell's own quoting up to the current character, which decides the form each
// expansion takes.
std::string shell_command_of(const batch_variables& vars, const std::string& s) {
  enum { OUTSIDE, DOUBLE_QUOTED, SINGLE_QUOTED } state = OUTSIDE;
  bool escaped = false;
  std::string out, name, spelled;
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '%') {
      if (i + 1 < s.size() && s[i + 1] == '%') {
        out += '%';
        escaped = false;
        i += 2;
        continue;
      }
      if (reference_at(s, i + 1, &name)) {
        // A backslash just before stays a backslash instead of escaping the
        // expansion's first quote.
        if (escaped) out += '\\';
        escaped = false;
        // Within single quotes the shell expands nothing, so the quote is closed, the expansion
        // put in double quotes, and the quote opened again; `state` therefore need not change. The
        // braces keep a letter that follows from joining the name. An unknown name leaves nothing
        // behind.
        if (resolve_variable(vars, name, &spelled)) {
          if (state == OUTSIDE) out += "\"${" + spelled + "}\"";
          if (state == DOUBLE_QUOTED) out += "${" + spelled + "}";
          if (state == SINGLE_QUOTED) out += "'\"${" + spelled + "}\"'";
        }
        i += name.size() + 2;
        continue;
      }
    }
    out += c;
    i++;
    // An escaped character neither opens nor closes a quotation: after \' the state is still
    // OUTSIDE.
    if (escaped) {
      escaped = false;
      continue;
    }
    if (c == '\\' && state != SINGLE_QUOTED) escaped = true;
    if (state == OUTSIDE && c == '\'')
      state = SINGLE_QUOTED;
    else if (state == OUTSIDE && c == '"')
      state = DOUBLE_QUOTED;
    else if ((state == SINGLE_QUOTED && c == '\'') || (state == DOUBLE_QUOTED && c == '"'))
      state = OUTSIDE;
  }
  return out;
}

std::string shell_quoted(const std::string& s) {
  std::string out = "'";
  // A single quote cannot stand within single quotes, so each one closes the quotation, adds an
  // escaped quote and opens it again.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

host_script host_script_of(const std::string& utf8, const std::string& shown, batch_variables& vars,
                           const host_path_lookup& host_path) {
  // `vars` changes as the lines are read, so each line is resolved against what the lines above it
  // have set; the caller finds the final values in it.
  host_script hs;
  std::string& script = hs.text;
  script =
      "ziz_run_failed=0\n"
      "ziz_run_line_failed() {\n"
      "  printf '%s: %s, line %s failed (status %s)\\n' 'ziz-run' " +
      shell_quoted(shown) +
      " \"$1\" \"$2\" >&2\n"
      "  ziz_run_failed=1\n"
      "}\n" +
      pause_function;
  // A Ctrl+Z ends a batch file for DOS: what follows it is never run.
  std::string text;
  for (char c : utf8) {
    if (c == '\x1a') break;
    if (c != '\0') text += c;  // no shell word can hold one
  }
  int no = 0;
  for (const std::string& line : lines_of(text)) {
    // Counted before any line is skipped, so that a failure is reported with the line's number in
    // the batch file.
    no++;
    std::string body = trim_left(line);
    if (!body.empty() && body[0] == '@') body = trim_left(body.substr(1));
    if (body.empty() || body.compare(0, 2, "::") == 0 || is_keyword_line(body, "REM") ||
        is_echo_switch(body))
      continue;
    if (is_keyword_line(body, "PAUSE")) {
      script += "ziz_run_pause\n";
      continue;
    }
    if (starts_with_word(body, "SET") && body.size() > 3 && is_blank(body[3])) {
      std::string rest = trim_left(body.substr(3));
      size_t eq = rest.find('=');
      // A set line without = falls through and goes to the shell like any other command.
      if (eq != std::string::npos) {
        std::string name = rest.substr(0, eq);
        // The name is taken up to the = as it stands, so "set a =1" is refused for its blank.
        if (!is_shell_name(name)) {
          hs.warnings.push_back("cannot set \"" + name + "\": not a variable name for the shell");
          continue;
        }
        // Expanded before the variable is changed, so with a at 1, "set a=%a%x" gives 1x.
        std::string value = expand_set_value(vars, rest.substr(eq + 1));
        if (!value.empty()) {
          vars.values[name] = value;
          vars.set_names.push_back(name);
          script += "export " + name + "=" + shell_quoted(value) + "\n";
        } else {
          // As in DOS, an empty value removes the variable.
          vars.values.erase(name);
          script += "unset " + name + "\n";
        }
        // zivedo_host follows every change of the drawing. It is removed when there is no value or
        // no host path, or later lines would still see the path of the drawing before.
        if (upper(name) == "ZIVEDO") {
          std::string host;
          if (!value.empty() && host_path(value, &host)) {
            vars.values["zivedo_host"] = host;
            vars.set_names.push_back("zivedo_host");
            script += "export zivedo_host=" + shell_quoted(host) + "\n";
          } else {
            vars.values.erase("zivedo_host");
            script += "unset zivedo_host\n";
          }
        }
        continue;
      }
    }
    // `command` takes from eval its standing as a special builtin, whose errors would end a POSIX
    // shell; a line with a syntax error is thus reported and the next one still runs.
    script += "command eval " + shell_quoted(shell_command_of(vars, body)) +
              " || ziz_run_line_failed " + std::to_string(no) + " $?\n";
  }
  // The status is 1 if any line failed, even when later ones succeeded.
  script += "exit \"$ziz_run_failed\"\n";
  return hs;
}

std::string drawing_of_script(const std::string& text) {
  std::string value;
  size_t at;
  for (const std::string& line : lines_of(text))
    if (zivedo_value(line, &at)) value = line.substr(at);
  std::string out;
  for (size_t i = 0; i < value.size(); i++) {
    out += value[i];
    // Each pair gives one %, so 50%% becomes 50%. References are not expanded here.
    if (value[i] == '%' && i + 1 < value.size() && value[i + 1] == '%') i++;
  }
  return out;
}

std::string script_for_dosbox(const std::string& bytes) {
  std::string out;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    // The line keeps its LF and any CR, unlike in lines_of, so that all but the doubled signs is
    // copied byte for byte.
    end = end == std::string::npos ? bytes.size() : end + 1;
    std::string line = bytes.substr(at, end - at);
    size_t value_at;
    if (zivedo_value(line, &value_at)) {
      std::string made = line.substr(0, value_at);
      for (size_t i = value_at; i < line.size(); i++) {
        if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == '%') {
          // The batch reader halves the four to %%, and SET halves those to the single % that is
          // meant. Both signs of the pair are consumed here; a lone % is copied unchanged.
          made += "%%%%";
          i++;
        } else {
          made += line[i];
        }
      }
      line = made;
    }
    out += line;
    at = end;
  }
  return out;
}
