// Starting programs, and the signals ziz-run is given meanwhile.

#include "ziz-run/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Starts one program at a time, waits for it, and keeps signals meant for it from ending ziz-run.
// run_program notes the child's pid in running_child; the on_ending handler reads it to pass
// SIGHUP or SIGTERM on, and ending keeps the signal for the caller to ask about later. Both are
// volatile sig_atomic_t since a handler shares them with ordinary code. prepare_signals has to
// come first for this to work.
static volatile sig_atomic_t running_child = 0;
static volatile sig_atomic_t ending = 0;

static void on_ending(int sig) {
  ending = sig;
  if (running_child > 0) kill((pid_t)running_child, sig);
}

// Caught, not ignored: a program started meanwhile has them as they were.
static void on_interrupt(int) {}

void prepare_signals() {
  // The flags stay zero, without SA_RESTART, so a signal breaks off a blocked call with EINTR;
  // run_program waits again on that, while a pause ends.
  struct sigaction sa = {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_ending;
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sa.sa_handler = on_interrupt;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGQUIT, &sa, nullptr);
}

int ending_signal() { return ending; }

int run_program(const std::vector<std::string>& argv, int out_fd, int err_fd) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Flushed before the fork, so that text printed so far comes out ahead of the child's.
  fflush(stdout);
  fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) return 127;
  if (pid == 0) {
    if (out_fd >= 0) dup2(out_fd, 1);
    if (err_fd >= 0) dup2(err_fd, 2);
    execvp(args[0], args.data());
    fprintf(stderr, "ziz-run: cannot run %s: %s\n", args[0], strerror(errno));
    // _exit, so that the parent's exit handlers do not run in the child.
    _exit(127);
  }
  running_child = pid;
  // An ending signal that came before the child was noted is passed on now.
  if (ending) kill(pid, ending);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  running_child = 0;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

bool program_on_path(const std::string& name) {
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  // <= and not <, so that an empty last entry counts: "/bin:" tries /bin, then the working
  // directory.
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(at, end - at);
    std::string file = (dir.empty() ? "." : dir) + "/" + name;
    if (access(file.c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

void pause_for_key() {
  fputs("Press any key to continue . . . ", stdout);
  fflush(stdout);
  char c;
  struct termios old;
  if (isatty(0) && tcgetattr(0, &old) == 0) {
    struct termios raw = old;
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &raw);
    if (read(0, &c, 1) == 1) {
      // The rest of a key that sends several bytes comes at once.
      char rest[64];
      struct pollfd p = {0, POLLIN, 0};
      while (poll(&p, 1, 50) == 1 && read(0, rest, sizeof rest) > 0) {
      }
    }
    tcsetattr(0, TCSANOW, &old);
  } else {
    if (read(0, &c, 1) < 0) {
    }
  }
  fputs("\n", stdout);
  fflush(stdout);
}

void warn(const std::string& text) { fprintf(stderr, "ziz-run: %s\n", text.c_str()); }
