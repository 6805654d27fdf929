#include "tests/dosbox.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "tests/harness.h"

namespace {

std::string shell_word(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

const char headless_dosbox_conf[] =
    "[sdl]\n"
    "output=surface\n"
    "waitonerror=false\n"
    "[mixer]\n"
    "nosound=true\n"
    "[midi]\n"
    "mpu401=none\n"
    "mididevice=none\n";

dosbox_result run_in_dosbox(const std::vector<dos_drive>& drives,
                            const std::vector<std::string>& commands, unsigned seconds) {
  dosbox_result r;
  if (std::system("command -v dosbox >/dev/null 2>&1") != 0) {
    ADD_FAILURE() << "dosbox is not installed; tools/test.sh installs it (apt-get install dosbox)";
    return r;
  }
  // Given a configuration, DOSBox 0.74 reads no other and writes none; the
  // home folder is ours all the same, as it would write its default into
  // ~/.dosbox.  The working folder is ours as it would read a dosbox.conf
  // found there.  No screen (SDL's dummy drivers) and no sound or MIDI
  // device, which a machine without them would only complain about.
  temp_dir run;
  std::string conf = std::string(headless_dosbox_conf) + "[autoexec]\n";
  for (const dos_drive& d : drives)
    conf += std::string("mount ") + d.letter + " \"" + d.host_dir + "\"\n";
  for (const std::string& c : commands) conf += c + "\n";
  conf += "exit\n";
  run.write("dosbox.conf", conf, true);
  std::string cmd = "cd " + shell_word(run.path) + " && HOME=" + shell_word(run.path) +
                    " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 " +
                    std::to_string(seconds) + " dosbox -conf dosbox.conf </dev/null >log 2>&1";
  int w = std::system(cmd.c_str());
  r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  r.log = run.read("log");
  return r;
}
