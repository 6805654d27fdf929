// The launch script in DOS: DOSBox, or the DOS of a --dos-command template.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/text/cp932.h"
#include "ziz-run/batch_reader.h"
#include "ziz-run/child.h"
#include "ziz-run/dosbox_words.h"
#include "ziz-run/drive_view.h"
#include "ziz-run/launch.h"

namespace {

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return !out.fail();
}

// A drive letter that ziz does not map, for the launch script's folder.
char free_letter(const std::vector<dos_mount>& table) {
  for (char l = 'Y'; l >= 'D'; l--) {
    bool used = false;
    for (const dos_mount& m : table) used = used || m.letter == l;
    if (!used) return l;
  }
  return 0;
}

// Said before DOS starts: a host name on the way to `dos` (below its
// drive's folder) that is not ASCII, which DOSBox shows as its UTF-8 bytes
// where ziz shows CP932.
void warn_of_names(const std::string& dos, const std::vector<dos_mount>& table) {
  std::string host;
  if (dos.empty() || !host_path_of(dos, &host)) return;
  char letter = (char)(dos[0] & ~0x20);
  std::string root;
  for (const dos_mount& m : table)
    if (m.letter == letter) root = m.folder;
  std::string rest = host.compare(0, root.size(), root) == 0 ? host.substr(root.size()) : host;
  for (size_t at = 0; at < rest.size();) {
    size_t end = rest.find('/', at);
    if (end == std::string::npos) end = rest.size();
    std::string part = rest.substr(at, end - at);
    for (unsigned char c : part)
      if (c < 0x20 || c > 0x7e) {
        warn("DOSBox cannot open " + dos + ": the host name \"" + part +
             "\" is not ASCII, and DOSBox shows host names as their UTF-8 bytes, not as ziz does");
        return;
      }
    at = end + 1;
  }
}

// Each folder reached through a link of the run's own whose path DOS takes
// whatever the folder's name holds: the mounts, or false, said, when a
// link cannot be made.
bool link_folders(run_folder* f, const std::vector<dos_mount>& folders,
                  std::vector<dos_mount>* mounts) {
  if (!mounts_folder(f)) {
    warn("cannot make a folder for DOS's drives; the launch is not run");
    return false;
  }
  for (const dos_mount& m : folders) {
    std::string link = f->mounts + "/" + m.letter;
    unlink(link.c_str());
    if (symlink(m.folder.c_str(), link.c_str()) != 0) {
      warn("cannot mount " + m.folder + " in DOS (no link to it in " + f->mounts +
           "); the launch is not run");
      return false;
    }
    mounts->push_back({m.letter, link});
  }
  return true;
}

// The last lines of DOSBox's log, after it failed.
void show_log_end(const std::string& log) {
  enum { LAST_LINES = 12 };
  std::string text;
  if (!read_whole_file(log, &text)) return;
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  size_t from = lines.size() > LAST_LINES ? lines.size() - LAST_LINES : 0;
  for (size_t i = from; i < lines.size(); i++) fprintf(stderr, "  %s\n", lines[i].c_str());
}

// SDL's drivers that draw DOS in the terminal, on DOSBox's standard output.
bool video_in_terminal() {
  const char* v = getenv("SDL_VIDEODRIVER");
  return v && (strcmp(v, "caca") == 0 || strcmp(v, "aalib") == 0);
}

void run_dosbox(const std::string& conf, const run_options& o, const run_folder& f) {
  if (!program_on_path("dosbox")) {
    warn(
        "DOSBox is not installed: sudo apt install dosbox (Debian, Ubuntu), or name another DOS "
        "with --dos-command");
    if (isatty(0)) pause_for_key();
    return;
  }
  if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY") && !getenv("SDL_VIDEODRIVER"))
    warn(
        "no display for DOSBox's window (DISPLAY is not set): for DOS in this terminal set "
        "SDL_VIDEODRIVER=caca (libcaca) or SDL_VIDEODRIVER=aalib");
  struct stat st;
  std::vector<std::string> cmd = {"dosbox"};
  for (const std::string& a : dosbox_arguments(o.dos_conf, stat("dosbox.conf", &st) == 0, conf))
    cmd.push_back(a);
  // DOSBox's own messages go to the last run's log, kept in the state
  // directory, not over the user's terminal.
  std::string log = (f.state_dir.empty() ? f.path : f.state_dir) + "/dosbox.log";
  int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  int status = run_program(cmd, video_in_terminal() ? -1 : fd, fd);
  if (fd >= 0) close(fd);
  if (status != 0) {
    if (status > 128)
      warn("dosbox was ended by signal " + std::to_string(status - 128) + "; its log " + log +
           " ends:");
    else
      warn("dosbox ended with status " + std::to_string(status) + "; its log " + log + " ends:");
    show_log_end(log);
    if (isatty(0)) pause_for_key();
  }
}

void run_template(const template_values& v, const run_options& o) {
  std::vector<std::string> words;
  std::string why;
  if (!split_command_template(o.dos_command, &words, &why) || words.empty()) {
    warn("--dos-command is not a command line (" + (why.empty() ? "no words" : why) +
         "): " + o.dos_command);
    return;
  }
  std::vector<std::string> cmd = fill_command_template(words, v);
  int status = run_program(cmd);
  if (status != 0) {
    warn(cmd[0] + " ended with status " + std::to_string(status));
    if (isatty(0)) pause_for_key();
  }
}

}  // namespace

void run_in_dos(const std::string& script, const run_options& o, run_folder* f) {
  std::string start;
  if (!load_drive_table(o.drives) || !start_directory_name(&start)) {
    warn("the start directory has no DOS name; the launch is not run");
    return;
  }
  std::vector<dos_mount> table = drive_table();
  char letter = free_letter(table);
  if (letter == 0) {
    warn("no drive letter is free for the launch script; the launch is not run");
    return;
  }
  std::string folder = f->path + "/dos", bytes;
  if (!f->path.empty()) mkdir(folder.c_str(), 0700);
  // DOSBox's SET takes the drawing's % away once more: its copy has them
  // doubled again.  Another DOS gets the script as ziz wrote it.
  if (f->path.empty() || !read_whole_file(script, &bytes) ||
      !write_file(folder + "/VADUZU.BAT",
                  o.dos == RUN_IN_DOSBOX ? script_for_dosbox(bytes) : bytes)) {
    warn("cannot copy the launch script into " + folder + "; the launch is not run");
    return;
  }
  std::string utf8(bytes.size() * 3 + 1, '\0');
  int n = cp932_to_utf8(bytes.data(), bytes.size(), utf8.data(), utf8.size());
  if (n >= 0) warn_of_names(drawing_of_script(utf8.substr(0, (size_t)n)), table);
  warn_of_names(start, table);

  std::vector<dos_mount> folders = table, mounts;
  folders.push_back({letter, folder});
  if (!link_folders(f, folders, &mounts)) return;
  std::vector<std::string> commands = launch_commands(start, letter);
  if (o.dos == RUN_IN_DOSBOX) {
    std::string conf = folder + "/ziz-run.conf";
    if (!write_file(conf, dosbox_run_conf(mounts, commands))) {
      warn("cannot write DOSBox's configuration " + conf + "; the launch is not run");
      return;
    }
    run_dosbox(conf, o, *f);
  } else {
    run_template({table, mounts, commands, start, folder + "/VADUZU.BAT", folder, letter}, o);
  }
}
