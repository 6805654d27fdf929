// ziz-run's command line.

#include "ziz-run/options.h"

#include <cstring>

// Sorts the command line into ziz-run's own settings and the words handed on to ziz. One pass over
// the arguments fills the options, and words it does not know are kept in their order for ziz to
// judge. Only after that pass are the DOS choices weighed against each other and the kind of run
// settled, so the order in which they were given does not matter. A failure leaves its reason in
// `error`, with the options possibly half filled.
const char run_usage[] =
    "usage: ziz-run [--dos=dosbox [--dos-conf FILE] | --dos-command TEMPLATE]\n"
    "               [--drive X=DIR]... [--]\n"
    "       ziz-run --help | --version\n"
    "\n"
    "Starts ziz with these arguments and, each time ziz ends with status 1 after a\n"
    "launch, runs the launch script that ziz wrote, then starts ziz again there,\n"
    "back where the user left.  Ends with the first status of ziz other than 1.\n"
    "\n"
    "  --dos=dosbox   run the launch script in DOSBox's COMMAND.COM, each drive\n"
    "                 of ziz mounted at its letter; without it the script's\n"
    "                 lines run on the host (/bin/sh)\n"
    "  --dos-conf FILE\n"
    "                 DOSBox's configuration (else DOSBox's own default)\n"
    "  --dos-command TEMPLATE\n"
    "                 run the launch script in another DOS: the command, in which\n"
    "                 {drives} stands for one word X=DIR per drive, {start} for the\n"
    "                 start directory (C:\\ZIZ), {batch} for the host path of the\n"
    "                 launch script, {batch_dir} for its folder, {batch_drive} for\n"
    "                 a free drive letter to mount that folder at, {commands} for\n"
    "                 one word per DOS command to run (drive, CD, CALL);\n"
    "                 {dosbox_mounts} and {dosbox_commands} give them as the\n"
    "                 -c \"mount X DIR\" and -c COMMAND words of DOSBox and DOSBox-X\n"
    "  --drive X=DIR  passed on to ziz, and used for %zivedo_host%\n"
    "  --help         show this text\n"
    "  --version      show the version of ziz\n"
    "\n"
    "Any other argument goes to ziz, which says what it makes of it (ziz --help).\n"
    "The launch script is read as a DOS batch file: see ziz-run(1).\n";

bool read_run_options(int argc, char** argv, run_options* o, std::string* error) {
  bool dosbox = false;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--") {
      // The -- goes along with all that follows it: after `-- --help`, ziz gets both words and
      // `help` stays false.
      o->ziz_args.insert(o->ziz_args.end(), argv + i, argv + argc);
      break;
    }
    if (a == "--dos=dosbox") {
      dosbox = true;
    } else if (a.rfind("--dos=", 0) == 0) {
      *error = "--dos takes dosbox (or use --dos-command TEMPLATE): '" + a.substr(6) + "'";
      return false;
    } else if (a == "--dos-conf" || a == "--dos-command") {
      // The next word is the value whatever it looks like: `--dos-conf --help` names a file called
      // --help. When an option is repeated, the last value wins.
      if (i + 1 >= argc) {
        *error = a + " needs a value";
        return false;
      }
      (a == "--dos-conf" ? o->dos_conf : o->dos_command) = argv[++i];
    } else if (a.rfind("--dos-conf=", 0) == 0) {
      // 11 is the length of "--dos-conf=", so a later = stays in the value: `--dos-conf=a=b` gives
      // a=b.
      o->dos_conf = a.substr(11);
    } else if (a.rfind("--dos-command=", 0) == 0) {
      o->dos_command = a.substr(14);
    } else if (a == "--drive") {
      o->ziz_args.push_back(a);
      // A --drive at the very end is no error here: it goes on alone, and ziz has the say on it.
      if (i + 1 < argc) {
        o->drives.push_back(argv[i + 1]);
        o->ziz_args.push_back(argv[++i]);
      }
    } else if (a.rfind("--drive=", 0) == 0) {
      o->drives.push_back(a.substr(8));
      o->ziz_args.push_back(a);
    } else if (a == "--help" || a == "-h") {
      // Returns at once, so later words are not read and the checks below the loop are skipped; an
      // error in an earlier word still comes first.
      o->help = true;
      return true;
    } else if (a == "--host-path") {
      o->answer_only = true;
      o->ziz_args.push_back(a);
      // The value is taken along here, else a path spelled like an option would be read as one on
      // the next turn.
      if (i + 1 < argc) o->ziz_args.push_back(argv[++i]);
    } else if (a == "--version") {
      o->answer_only = true;
      o->ziz_args.push_back(a);
    } else {
      o->ziz_args.push_back(a);
    }
  }
  if (!o->dos_command.empty()) {
    if (dosbox) {
      *error = "--dos=dosbox and --dos-command name two DOSes: give one";
      return false;
    }
    o->dos = RUN_BY_TEMPLATE;
  } else if (dosbox) {
    o->dos = RUN_IN_DOSBOX;
  }
  // Tested once the kind is settled, so `--dos-conf F --dos=dosbox` passes in either order, while
  // a configuration with a template or with a run on the host is refused.
  if (!o->dos_conf.empty() && o->dos != RUN_IN_DOSBOX) {
    *error = "--dos-conf is DOSBox's configuration: it needs --dos=dosbox";
    return false;
  }
  return true;
}
