// The launch script read as a DOS batch file, for the host: its lines made
// into one /bin/sh script in which every value is data.  Pure text work, so
// that it can be held to its rules line by line and fuzzed.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// The variables a launch script sees, name -> value, and the names it set,
// newest last, for the case-blind lookup DOS users are used to.
struct batch_variables {
  std::map<std::string, std::string> values;
  std::vector<std::string> set_names;
};

// The variables of the environment `envp` (NAME=VALUE texts).
batch_variables variables_of_environment(char* const* envp);

// The spelling under which %name% is defined: the exact name, else one the
// script set that differs in case only, else such a name of the
// environment.  False when it is undefined (DOS then puts in nothing).
bool resolve_variable(const batch_variables& vars, const std::string& name, std::string* spelled);

// The value of a set line: each %NAME% replaced by NAME's value (nothing
// when it is not set), %% by %, everything else as it is.
std::string expand_set_value(const batch_variables& vars, const std::string& value);

// One command line for the shell: each %NAME% an expansion of NAME quoted
// for where it stands (outside quotes, inside "..." or '...'), %% a %.  The
// quoting is followed only as far as needed to pick the form; where it is
// misread, a value may be split into words, but it is never shell code.
std::string shell_command_of(const batch_variables& vars, const std::string& line);

// `s` in single quotes, for the shell.
std::string shell_quoted(const std::string& s);

// The host path of a DOS path (UTF-8), through the drive table: false when
// it leads nowhere.
using host_path_lookup = std::function<bool(const std::string& dos, std::string* host)>;

struct host_script {
  std::string text;                   // the /bin/sh script
  std::vector<std::string> warnings;  // lines that could not be taken, said
};

// The launch script `utf8` (decoded from CP932; CR LF or LF line ends; a
// Ctrl+Z ends it) as one /bin/sh script.  Each command line is evaluated on its own, so that
// one line's syntax error leaves the others running, while a cd holds for
// the lines after it, as in a batch file; a line that fails is reported
// with its number, naming the script `shown`, and the script then ends
// with status 1.  After a set zivedo= line, zivedo_host holds the drawing's
// host path.  `vars` is what the environment holds; it ends as the script
// left it.
host_script host_script_of(const std::string& utf8, const std::string& shown, batch_variables& vars,
                           const host_path_lookup& host_path);

// The drawing that a launch script names in its last set zivedo= line, as
// DOS will have it (%% is %); empty when there is none.
std::string drawing_of_script(const std::string& text);

// The launch script as DOSBox needs it: its own SET expands a value once
// more after the batch file has, so each %% of the set zivedo= line (a %
// of the drawing's name) goes in as %%%%.  Every other byte as it is.
std::string script_for_dosbox(const std::string& bytes);
