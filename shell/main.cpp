// The process entry: the command line, the drive table and the console, then
// the system's own main.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/dos/drives.h"
#include "platform/platform.h"
#include "platform/saves/state_file.h"
#include "platform/terminal/size_message.h"
#include "platform/terminal/terminal.h"
#include "platform/text/cp932.h"
#include "shell/startup.h"

#ifndef ZIZ_VERSION
#error "ZIZ_VERSION is the release, from the build"
#endif

// The option loop in main and this text are not tied together, so an option added or changed there
// has to be changed here by hand as well.
static void usage(FILE* out) {
  // The whole text is the format string of fprintf, so a percent sign added to it has to be
  // written twice.
  fprintf(out,
          "usage: ziz [--drive X=DIR]... [--ambiguous-width=narrow|wide]\n"
          "           [--frame=unicode|dec|ascii] [--no-mouse] [--colours=readable|pc]\n"
          "           [--state FILE] [--]\n"
          "       ziz --host-path DOSPATH [--drive X=DIR]...\n"
          "       ziz --start-dir | --drives [--drive X=DIR]...\n"
          "       ziz --help | --version\n"
          "\n"
          "A keyboard-driven launcher and file selector for the drawing files (*.rud) of\n"
          "the zo_duv CAD program.\n"
          "\n"
          "  --drive X=DIR  map drive X: to the folder DIR (repeatable); without\n"
          "                 --drive C=..., drive C: is the folder ziz starts in\n"
          "  --ambiguous-width=narrow|wide\n"
          "                 the terminal draws box-drawing lines, stars and the other\n"
          "                 characters of ambiguous width in one cell or in two (a CJK\n"
          "                 setting); without it ziz asks the terminal\n"
          "  --frame=unicode|dec|ascii\n"
          "                 draw the frames' lines with box-drawing characters, the\n"
          "                 terminal's line-drawing set, or + - |; without it ziz\n"
          "                 uses what the terminal shows in one cell (ASCII with\n"
          "                 --ambiguous-width=wide)\n"
          "  --no-mouse     leave the mouse to the terminal (its selection and paste);\n"
          "                 without it a click moves the cursor, a double click is\n"
          "                 Enter, and Shift with the mouse is the terminal's\n"
          "  --colours=readable|pc\n"
          "                 readable (the default): every text reads at 3:1 or better;\n"
          "                 pc: the PC's palette as it is.  --colors= is the same\n"
          "  --state FILE   ziz-run's state file: ziz comes back where the last launch\n"
          "                 left, and records each launch beside it\n"
          "  --host-path DOSPATH\n"
          "                 print the host path of DOSPATH through the drive table\n"
          "                 and exit (status 1 when it leads nowhere)\n"
          "  --start-dir    print the DOS name of the start directory and exit\n"
          "  --drives       print the drive table, a line X=DIR for each drive, and exit\n"
          "  --help         show this text\n"
          "  --version      show the version\n"
          "  --             end of the options\n"
          "\n"
          "ziz starts in the working directory, named through the drive table, and reads\n"
          "ZIZ.CFG there.  Esc or q quits; End shows the keys.  ziz-run(1) starts ziz and\n"
          "runs what a launch leaves.  Exit status: 1 after a launch script was written,\n"
          "2 for a wrong argument, else 0.\n");
}

// A wrong command line: one line that says what is wrong, status 2.
static int bad_usage(const char* what, const char* arg) {
  // The status is returned rather than exited with, so that main can end with "return
  // bad_usage(...)".
  fprintf(stderr, "ziz: %s '%s' (see ziz --help)\n", what, arg);
  return 2;
}

// The helpers below hold large buffers and are kept out of main, whose frame
// stays on the stack under the whole run: the start then touches fewer
// pages of stack.

// The working directory as getcwd names it (the C library's allocation, as
// long as the path is, kept for the run), read once: at the first mapping,
// which it may spare a look at its folder, or at the drive table's start.
// nullptr, with errno, when it cannot be read.
static const char* working_directory() {
  static char* cwd = nullptr;
  static int error = -1;  // 0 once read
  if (error < 0) {
    cwd = getcwd(nullptr, 0);
    error = cwd ? 0 : errno;
  }
  errno = error;
  return cwd;
}

// The drive table's start: drive C: is the working directory unless mapped,
// and the working directory names the start directory.  0, or 2 when it
// cannot be read or lies outside the drives (said on standard error).
__attribute__((noinline)) static int start_in_working_directory(bool c_mapped) {
  char err[512];
  const char* cwd = working_directory();
  if (!cwd) {
    fprintf(stderr, "ziz: cannot read the working directory: %s\n", strerror(errno));
    return 2;
  }
  if ((!c_mapped && drive_map_near('C', cwd, cwd, err, sizeof err) != 0) ||
      drive_start_in_cwd(cwd, err, sizeof err) != 0) {
    fprintf(stderr, "ziz: %s\n", err);
    return 2;
  }
  return 0;
}

__attribute__((noinline)) static int print_host_path(const char* dos_name) {
  char dos_path[1024];
  char host[4096];
  if (dos_name[0] == '\0' ||
      utf8_to_cp932(dos_name, strlen(dos_name), dos_path, sizeof dos_path) < 0 ||
      dos_to_host_path(dos_path, host, sizeof host) != 0) {
    fprintf(stderr, "ziz: %s leads to no host path\n", dos_name);
    return 1;
  }
  printf("%s\n", host);
  return 0;
}

__attribute__((noinline)) static int print_start_directory() {
  char dos_cwd[256], utf8[1024];
  if (dos_getcwd(dos_cwd, sizeof dos_cwd) != 0 ||
      cp932_to_utf8(dos_cwd, strlen(dos_cwd), utf8, sizeof utf8) < 0) {
    fprintf(stderr, "ziz: the start directory has no DOS name\n");
    return 1;
  }
  printf("%s\n", utf8);
  return 0;
}

int main(int argc, char** argv) {
  // No locale is set: the terminal's check reads the codeset from the
  // locale's name where it can (platform/terminal/locale_codeset.h), and the
  // widths of characters are the program's own (platform/text/glyph_widths.h).
  // Nothing else of ziz's depends on the locale, so the process stays in C.
  char err[512];
  bool c_mapped = false;
  const char* first_mapping[26] = {};  // the --drive argument of each letter
  bool options = true;
  const char* host_path_of = nullptr;
  const char* state_file = nullptr;
  bool print_start = false, print_drives = false;
  ambiguous_width widths = AMBIGUOUS_ASK;
  frame_choice frame = FRAME_AS_SHOWN;
  bool mouse = true;
  colour_scheme colours = COLOURS_READABLE;
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    if (!options || arg[0] != '-' || arg[1] == '\0') return bad_usage("unexpected argument", arg);
    if (strcmp(arg, "--") == 0) {
      options = false;
      continue;
    }
    if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
      usage(stdout);
      return 0;
    }
    if (strcmp(arg, "--version") == 0) {
      printf("ziz " ZIZ_VERSION "\n");
      return 0;
    }
    if (strncmp(arg, "--ambiguous-width=", 18) == 0) {
      if (strcmp(arg + 18, "narrow") == 0) {
        widths = AMBIGUOUS_NARROW;
      } else if (strcmp(arg + 18, "wide") == 0) {
        widths = AMBIGUOUS_WIDE;
      } else {
        fprintf(stderr, "ziz: --ambiguous-width takes narrow or wide: '%s'\n", arg + 18);
        return 2;
      }
      continue;
    }
    if (strncmp(arg, "--frame=", 8) == 0) {
      static const struct {
        const char* name;
        frame_choice choice;
      } frames[] = {{"unicode", FRAME_BOX_DRAWING},
                    {"dec", FRAME_LINE_DRAWING_SET},
                    {"ascii", FRAME_PLAIN_ASCII}};
      bool known = false;
      for (const auto& f : frames)
        if (strcmp(arg + 8, f.name) == 0) {
          frame = f.choice;
          known = true;
        }
      if (!known) {
        fprintf(stderr, "ziz: --frame takes unicode, dec or ascii: '%s'\n", arg + 8);
        return 2;
      }
      continue;
    }
    if (strncmp(arg, "--colours=", 10) == 0 || strncmp(arg, "--colors=", 9) == 0) {
      const char* value = strchr(arg, '=') + 1;
      if (strcmp(value, "readable") == 0) {
        colours = COLOURS_READABLE;
      } else if (strcmp(value, "pc") == 0) {
        colours = COLOURS_PC;
      } else {
        fprintf(stderr, "ziz: %.*s takes readable or pc: '%s'\n", (int)(value - 1 - arg), arg,
                value);
        return 2;
      }
      continue;
    }
    if (strcmp(arg, "--no-mouse") == 0) {
      mouse = false;
      continue;
    }
    if (strcmp(arg, "--start-dir") == 0) {
      print_start = true;
      continue;
    }
    if (strcmp(arg, "--drives") == 0) {
      print_drives = true;
      continue;
    }
    if (strcmp(arg, "--state") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        fprintf(stderr, "ziz: --state needs FILE\n");
        return 2;
      }
      state_file = argv[++i];
      continue;
    }
    if (strcmp(arg, "--host-path") == 0) {
      if (i + 1 >= argc) {
        fprintf(stderr, "ziz: --host-path needs DOSPATH\n");
        return 2;
      }
      host_path_of = argv[++i];
      continue;
    }
    const char* mapping = nullptr;
    if (strcmp(arg, "--drive") == 0) {
      if (i + 1 >= argc) {
        fprintf(stderr, "ziz: --drive needs X=DIR\n");
        return 2;
      }
      mapping = argv[++i];
    } else if (strncmp(arg, "--drive=", 8) == 0) {
      mapping = arg + 8;
    } else {
      return bad_usage("unknown option", arg);
    }
    char letter = mapping[0];
    bool is_letter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (!is_letter || mapping[1] != '=' || mapping[2] == '\0') {
      fprintf(stderr, "ziz: --drive needs X=DIR, X a drive letter: '%s'\n", mapping);
      return 2;
    }
    // A letter mapped twice would leave one folder silently unused.
    int up = letter & ~0x20;
    if (first_mapping[up - 'A']) {
      fprintf(stderr, "ziz: --drive %c= is given twice: '%s' and '%s'\n", up,
              first_mapping[up - 'A'], mapping);
      return 2;
    }
    first_mapping[up - 'A'] = mapping;
    if (drive_map_near(letter, mapping + 2, working_directory(), err, sizeof err) != 0) {
      fprintf(stderr, "ziz: %s\n", err);
      return 2;
    }
    if (letter == 'C' || letter == 'c') c_mapped = true;
  }

  if (start_in_working_directory(c_mapped) != 0) return 2;
  // For ziz-run: programs that run on the host want the drawing's host path.
  if (host_path_of != nullptr) return print_host_path(host_path_of);
  // For ziz-run: the start directory and the drives, as DOS shows them.
  if (print_start) return print_start_directory();
  if (print_drives) {
    // A line a drive: a folder whose name holds a line end (or any control
    // character) would read as more drives than there are, so the table is
    // refused whole rather than printed so.
    for (char letter = 'A'; letter <= 'Z'; letter++) {
      const char* host = drive_host_folder(letter);
      if (host == nullptr) continue;
      for (const char* c = host; *c; c++)
        if ((unsigned char)*c < 0x20 || *c == 0x7f) {
          fprintf(stderr,
                  "ziz: the folder of drive %c: has a control character in its name; "
                  "--drives prints no table that it would break\n",
                  letter);
          return 1;
        }
    }
    for (char letter = 'A'; letter <= 'Z'; letter++)
      if (const char* host = drive_host_folder(letter)) printf("%c=%s\n", letter, host);
    return 0;
  }
  if (state_file != nullptr) state_file_use(state_file);

  // Without a DOS/V console the system says so itself; the reason follows
  // on standard error.
  char why[256];
  bool usable = terminal_usable(why, sizeof why);
  if (usable) {
    int cols = 0, rows = 0;
    if (!terminal_size(&cols, &rows) || cols < SCREEN_MIN_COLS || rows < SCREEN_MIN_ROWS) {
      char message[200];
      terminal_size_message(SCREEN_MIN_COLS, SCREEN_MIN_ROWS, cols, rows, message, sizeof message);
      printf("%s\n", message);
      return 0;
    }
    console_frontend* fe = terminal_open({widths, frame, mouse, colours});
    if (fe)
      console_attach(fe, cols, rows);
    else
      snprintf(why, sizeof why, "the terminal (TERM=%.64s) cannot be driven", getenv("TERM"));
  }
  int status = run_launcher();
  if (console_attached()) {
    console_detach();
    terminal_close();
  }
  // What could not be saved as the program ended, now that the shell shows it.
  console_write_held_errors();
  if (why[0]) {
    // The system's line ends here, and the reason takes the next.
    printf("\n");
    fflush(stdout);
    fprintf(stderr, "ziz: %s\n", why);
  }
  return status;
}
