// ziz-run's command line: its own options, and the arguments that go on to
// ziz.
#pragma once

#include <string>
#include <vector>

enum dos_kind { RUN_ON_HOST, RUN_IN_DOSBOX, RUN_BY_TEMPLATE };

struct run_options {
  dos_kind dos = RUN_ON_HOST;
  std::string dos_conf;     // --dos-conf FILE
  std::string dos_command;  // --dos-command TEMPLATE
  // The --drive values, X=DIR, which ziz gets too.
  std::vector<std::string> drives;
  std::vector<std::string> ziz_args;
  // ziz only answers (--host-path, --version): run once, its status passed on.
  bool answer_only = false;
  bool help = false;
};

// Reads argv[1..argc): true, or false with the one line to say in `error`.
bool read_run_options(int argc, char** argv, run_options* o, std::string* error);

// The usage text of --help.
extern const char run_usage[];
