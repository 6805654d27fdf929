// ziz-run: starts ziz and, after each launch, runs the launch script it
// wrote, then starts ziz again, back where the user left.
//
// ziz only writes VADUZU.BAT into the start directory and ends with status
// 1; this is the batch file that calls it.  ziz is given a state file in a
// folder of this run's own (ziz --state FILE), and beside it ziz records its
// launch: that record is what is run, since another launcher on a shared
// start directory may replace VADUZU.BAT or TMP.RUD meanwhile.

#include <dirent.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ziz-run/child.h"
#include "ziz-run/launch.h"
#include "ziz-run/launch_record.h"
#include "ziz-run/options.h"
#include "ziz-run/run_folder.h"

namespace {

bool executable_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// ziz beside this program as it was reached and as it is (installed, or a
// link to it), or in build/ of a source checkout, else on PATH.
bool find_ziz(const char* argv0, std::string* ziz) {
  std::vector<std::string> dirs;
  if (strchr(argv0, '/')) dirs.push_back(folder_of(argv0));
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    self[n] = '\0';
    dirs.push_back(folder_of(self));
  }
  for (size_t i = 0, k = dirs.size(); i < k; i++) dirs.push_back(dirs[i] + "/../build");
  for (const std::string& d : dirs)
    if (executable_file(d + "/ziz")) {
      *ziz = d + "/ziz";
      return true;
    }
  const char* path = getenv("PATH");
  std::string list = path ? path : "";
  for (size_t at = 0; at <= list.size();) {
    size_t end = list.find(':', at);
    if (end == std::string::npos) end = list.size();
    std::string d = list.substr(at, end - at);
    if (executable_file((d.empty() ? "." : d) + "/ziz")) {
      *ziz = (d.empty() ? "." : d) + "/ziz";
      return true;
    }
    at = end + 1;
  }
  return false;
}

// The launch script in the start directory, without a state file: ziz
// writes vaduzu.bat, or rewrites one of another case that is there
// already; the newest.
bool find_launch_script(std::string* found) {
  DIR* d = opendir(".");
  if (!d) return false;
  std::string best;
  struct timespec best_time = {};
  struct stat st;
  if (stat("vaduzu.bat", &st) == 0 && S_ISREG(st.st_mode)) {
    best = "vaduzu.bat";
    best_time = st.st_mtim;
  }
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, "vaduzu.bat") != 0 || stat(e->d_name, &st) != 0 ||
        !S_ISREG(st.st_mode))
      continue;
    bool newer = st.st_mtim.tv_sec > best_time.tv_sec ||
                 (st.st_mtim.tv_sec == best_time.tv_sec && st.st_mtim.tv_nsec > best_time.tv_nsec);
    if (best.empty() || newer) {
      best = e->d_name;
      best_time = st.st_mtim;
    }
  }
  closedir(d);
  *found = best;
  return !best.empty();
}

void run_launch(const std::string& script, const std::string& shown, const run_options& o,
                run_folder* folder) {
  if (o.dos == RUN_ON_HOST)
    run_on_host(script, shown, o, folder);
  else
    run_in_dos(script, o, folder);
}

run_folder folder;

// The run's folder goes however ziz-run ends.
[[noreturn]] void finish(int status) {
  remove_run_folder(folder);
  if (int sig = ending_signal()) {
    signal(sig, SIG_DFL);
    raise(sig);
  }
  exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  run_options o;
  std::string error;
  if (!read_run_options(argc, argv, &o, &error)) {
    warn(error);
    return 2;
  }
  if (o.help) {
    fputs(run_usage, stdout);
    return 0;
  }
  std::string ziz;
  if (!find_ziz(argv[0], &ziz)) {
    warn(std::string("cannot find ziz beside ") + argv[0] + " nor on PATH");
    return 127;
  }
  std::vector<std::string> args = {ziz};
  if (o.answer_only) {
    args.insert(args.end(), o.ziz_args.begin(), o.ziz_args.end());
    std::vector<char*> v;
    for (std::string& a : args) v.push_back(a.data());
    v.push_back(nullptr);
    execv(v[0], v.data());
    warn("cannot run " + ziz + ": " + strerror(errno));
    return 127;
  }
  prepare_signals();
  if (!make_run_folder(&folder) || folder.state_dir.empty())
    warn(
        "no state directory can be made: ziz starts afresh after each launch, and runs the "
        "launch script it finds");
  std::string state = folder.state_dir.empty() ? "" : folder.path + "/state";
  if (!state.empty()) args.insert(args.end(), {"--state", state});
  args.insert(args.end(), o.ziz_args.begin(), o.ziz_args.end());

  for (;;) {
    // The records of the last launch go: a later launch that records no
    // backup must not be held to the last one's.
    if (!state.empty()) {
      unlink((state + ".bat").c_str());
      unlink((state + ".files").c_str());
    }
    int status = run_program(args);
    if (status != 1 || ending_signal()) finish(status);
    if (!state.empty()) {
      struct stat st;
      held_files held;
      if (stat((state + ".bat").c_str(), &st) != 0) {
        warn("ziz left no record of its launch; nothing is run");
      } else if (hold_recorded_files(state + ".files", &held, &error)) {
        run_launch(state + ".bat", "VADUZU.BAT", o, &folder);
        release_files(&held);
      } else {
        warn(error);
        if (isatty(0)) pause_for_key();
      }
    } else if (std::string script; find_launch_script(&script)) {
      run_launch(script, script, o, &folder);
    } else {
      char cwd[PATH_MAX];
      warn(std::string("no launch script VADUZU.BAT in ") + (getcwd(cwd, sizeof cwd) ? cwd : ".") +
           "; starting ziz again");
    }
    if (ending_signal()) finish(0);
  }
}
