// Checking and holding the files of a launch.

#include "ziz-run/launch_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/dos/dos_error.h"
#include "platform/platform.h"
#include "platform/saves/file_lock.h"

// A file's identity, size and times, as ziz records them.
static std::string identity(const struct stat& st) {
  // Room for the widest values: five 20-digit numbers, two 9-digit fractions, four colons and two
  // points make 122 characters.
  char text[160];
  // Identities are compared as text, so the layout must match the recorded one exactly.
  // Nanoseconds are zero-padded: 5 ns past second 12 gives 12.000000005.
  snprintf(text, sizeof text, "%llu:%llu:%lld:%lld.%09ld:%lld.%09ld", (unsigned long long)st.st_dev,
           (unsigned long long)st.st_ino, (long long)st.st_size, (long long)st.st_mtim.tv_sec,
           st.st_mtim.tv_nsec, (long long)st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  return text;
}

bool hold_recorded_files(const std::string& files_record, held_files* held, std::string* why) {
  std::ifstream in(files_record, std::ios::binary);
  if (!in) return true;
  std::string line;
  while (std::getline(in, line)) {
    // The last tab splits the line, since a path may hold tabs itself and the identity holds none.
    size_t tab = line.rfind('\t');
    if (tab == std::string::npos) continue;
    std::string path = line.substr(0, tab), want = line.substr(tab + 1);
    // A shared lock: ziz's copy over the file takes the lock for writing,
    // and waits for it.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat opened, named;
    bool same = false;
    if (fd >= 0) {
      int r = lock_file_shared(fd, LOCK_WAIT_MS);
      if (r < 0 && dos_extended_error() == DOS_ERR_LOCKED) {
        // This descriptor is not in `held` yet, so release_files would miss it; that call closes
        // those of earlier lines.
        close(fd);
        release_files(held);
        *why = path + " is being written by another launcher; the launch is not run";
        return false;
      }
      // Compared only once locked, so a copy that finished during the wait shows. The open
      // descriptor and the name must both match: a rename over the path leaves the descriptor on
      // the old file.
      same = r >= 0 && fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
             identity(opened) == want && identity(named) == want;
    }
    if (!same) {
      if (fd >= 0) close(fd);
      release_files(held);
      *why =
          path + " was replaced after ziz wrote it (by another launcher?); the launch is not run";
      return false;
    }
    held->fds.push_back(fd);
  }
  return true;
}

void release_files(held_files* held) {
  for (int fd : held->fds) close(fd);
  // Emptied so that a second call cannot close descriptor numbers since reused.
  held->fds.clear();
}
