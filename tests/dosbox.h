// DOS commands run by a real COMMAND.COM: DOSBox's, with no window and no
// sound, for what DOS itself makes of the scripts the system writes.
#pragma once

#include <string>
#include <vector>

// A DOS drive letter and the host folder DOSBox mounts as that drive.
struct dos_drive {
  char letter;
  std::string host_dir;
};

struct dosbox_result {
  int status = -1;  // dosbox's exit status; 124 when the time limit ended it
  std::string log;  // what it wrote to standard output and standard error
};

// Mounts `drives`, runs `commands` one after the other as the lines of
// DOSBox's AUTOEXEC.BAT (a batch file: %NAME% is expanded in them), then
// ends DOSBox.  It runs under a time limit of `seconds`, since a command
// that waits for a key would wait for ever, with a configuration, a home
// and a working folder of its own, so that it reads and writes nothing of
// the user's.  Without dosbox installed the test that called it fails.
// The lines of a DOSBox configuration that run it with no window, sound or
// MIDI device (with SDL's dummy drivers), which a machine without them would
// only complain about.
extern const char headless_dosbox_conf[];

dosbox_result run_in_dosbox(const std::vector<dos_drive>& drives,
                            const std::vector<std::string>& commands, unsigned seconds = 30);
