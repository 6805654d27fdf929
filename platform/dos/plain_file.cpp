// Opening host files that must be plain files.

#include "platform/dos/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_table.h"
#include "platform/saves/drive_bounds.h"

// Keeps `fd` when it is a plain file; its size to `size` when asked.
static int plain_only(int fd, long long* size = nullptr) {
  if (fd < 0) return dos_fail_errno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return dos_fail(DOS_ERR_NOT_PLAIN);
  }
  if (size) *size = (long long)st.st_size;
  return fd;
}

int open_plain_file(const char* host_path, int flags, unsigned mode, long long* size) {
  return plain_only(open(host_path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, (mode_t)mode), size);
}

// Where the folder's entry said "plain file" (d_type), the open needs no
// fstat to keep the promise that a FIFO or a device is never read as a
// file: the open neither follows a link (O_NOFOLLOW, so no link to
// /dev/zero) nor waits (O_NONBLOCK: a FIFO opens at once), and the read
// that follows is a pread, which a FIFO, a socket or a terminal refuses
// with ESPIPE before any byte is taken.  What is left is a device node put
// in the file's place after the folder was read, which only the superuser
// (CAP_MKNOD) can make, and who could as well write any bytes into the
// file.  A type that the folder did not give (DT_UNKNOWN, as some network
// file systems answer) came from a look at the name, and is checked again.
int open_plain_file_at(int dir_fd, const char* name, int flags, bool seen_plain) {
  int fd = openat(dir_fd, name, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    dos_fail_errno(error);
    errno = error;
    return -1;
  }
  return seen_plain ? fd : plain_only(fd);
}

int open_plain_error(int error) {
  if (error == ESPIPE || error == EISDIR) return dos_fail(DOS_ERR_NOT_PLAIN);
  return dos_fail_errno(error);
}

int open_plain_file_to_change(const std::string& dir, const std::string& name, int flags,
                              unsigned mode) {
  int dfd = open_dir_within_drives(dir);
  if (dfd < 0) return -1;
  const int common = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = openat(dfd, name.c_str(), flags | common | O_NOFOLLOW, (mode_t)mode);
  if (fd < 0 && errno == ELOOP) {
    // A host link: followed to a file that is there already, and kept only
    // when that file lies in the drives too.
    fd = plain_only(openat(dfd, name.c_str(), (flags & ~(O_CREAT | O_EXCL)) | common));
    std::string real_name;
    int real_dir = fd >= 0 ? locate_within_drives(fd, dir + "/" + name, &real_name) : -1;
    if (real_dir >= 0) {
      close(real_dir);
    } else if (fd >= 0) {
      close(fd);
      fd = -1;
    }
  } else {
    fd = plain_only(fd);
  }
  close(dfd);
  return fd;
}

static struct {
  std::string key;
  int fd = -1;
  long long size = -1;
  unsigned long keys = 0;
} checked;

// The path with what a relative one is relative to: its drive's current
// directory, and the current drive.
static std::string checked_key(const char* dos_path) {
  int drive = drive_table_current();
  if (((dos_path[0] | 0x20) >= 'a' && (dos_path[0] | 0x20) <= 'z') && dos_path[1] == ':')
    drive = (dos_path[0] | 0x20) - 'a';
  std::string key(dos_path);
  key += '\0';
  key += (char)('A' + drive_table_current());
  key += drive_table_cwd(drive);
  return key;
}

void keep_checked_file(const char* dos_path, int fd, long long size) {
  if (checked.fd >= 0) close(checked.fd);
  checked.key = checked_key(dos_path);
  checked.fd = fd;
  checked.size = size;
  checked.keys = dos_path_key_count();
}

int take_checked_file(const char* dos_path, long long* size) {
  int fd = checked.fd;
  checked.fd = -1;
  *size = checked.size;
  if (fd >= 0 && (checked.key != checked_key(dos_path) || checked.keys != dos_path_key_count())) {
    close(fd);
    fd = -1;
  }
  return fd;
}
