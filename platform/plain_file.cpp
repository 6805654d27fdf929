// Opening host files that must be plain files.

#include "platform/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int open_plain_file(const char* host_path, int flags, unsigned mode) {
  int fd = open(host_path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, (mode_t)mode);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}
