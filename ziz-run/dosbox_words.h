// What a DOS is told to do for a launch: DOSBox's own configuration of the
// run, with its mounts and commands in an [autoexec] section (DOSBox obeys
// only its first few -c words), and the words of a --dos-command template.
// Pure text work, held to its rules by unit tests and a fuzz target.
#pragma once

#include <string>
#include <vector>

// A drive as DOS is given it: its letter and the host folder it mounts.
struct dos_mount {
  char letter;
  std::string folder;
};

// Whether DOSBox's mount takes `path` as it is: only letters, digits and
// / . _ - (DOSBox reads a % as a variable, a " ends the name, and its shell
// cuts at other characters).
bool dosbox_takes_path(const std::string& path);

// The DOS commands of a launch: the start drive, CD to the start directory
// (C:\ZIZ), CALL of the launch script on drive `batch_letter`.
std::vector<std::string> launch_commands(const std::string& start, char batch_letter);

// The configuration file of a run: an [autoexec] section that gives up any
// mount of each drive's letter, mounts each folder there, runs `commands`
// and ends DOSBox.  CR LF line ends, as DOSBox writes its own.
std::string dosbox_run_conf(const std::vector<dos_mount>& mounts,
                            const std::vector<std::string>& commands);

// DOSBox's arguments: the user's configuration (`user_conf`; else DOSBox's
// own, its user configuration and the dosbox.conf of the working directory
// when `conf_here`), then the run's own (`run_conf`), whose [autoexec]
// comes after the user's.
std::vector<std::string> dosbox_arguments(const std::string& user_conf, bool conf_here,
                                          const std::string& run_conf);

// A --dos-command template split into words as the shell splits them:
// blanks between words, '...', "..." (\ before $ ` " \ and a line end) and
// \ outside quotes; $NAME and ${NAME} of `getenv` in words outside single
// quotes.  False, with the reason, when a quote is not closed or a $(...)
// or `...` would run a command.
bool split_command_template(const std::string& text, std::vector<std::string>* words,
                            std::string* why);

// What a template's placeholders stand for.
struct template_values {
  std::vector<dos_mount> drives;  // as the drive table has them: {drives}
  std::vector<dos_mount> mounts;  // the folders as DOS mounts them, batch's too
  std::vector<std::string> commands;
  std::string start, batch, batch_dir;
  char batch_drive;
};

// The command: {drives}, {commands}, {dosbox_mounts} and {dosbox_commands}
// as words of their own become the words they stand for; {start}, {batch},
// {batch_dir} and {batch_drive} inside any word become their text.
std::vector<std::string> fill_command_template(const std::vector<std::string>& words,
                                               const template_values& v);
