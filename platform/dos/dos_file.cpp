// Files as the DOS C runtime gives them, over host stdio streams.  Text mode
// reads CR LF as LF and stops at a Ctrl+Z, and writes LF as CR LF; the host
// stream itself is always binary.

#include "platform/dos/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_time.h"
#include "platform/dos/plain_file.h"
#include "platform/platform.h"
#include "platform/saves/drive_bounds.h"

enum last_access { ACCESS_NONE, ACCESS_READ, ACCESS_WRITE };

// A file opened only to be read is read by the DOSFILE itself, into its
// buffer (fp is then nullptr): the C library's stream would ask the host
// for the descriptor's flags when it takes it over, and read once more
// after a short read only to find the end.
struct DOSFILE {
  FILE* fp;
  bool text;
  bool at_ctrl_z;    // a text read met Ctrl+Z: the file ends there
  last_access last;  // a stream must be flushed or positioned between reads and writes
  bool failed;       // something could not be written or read
  int error;         // the host's reason for the first failure
  bool time_set;
  struct timespec mtime;
  // Of a file read by the DOSFILE itself: its descriptor, what the buffer
  // holds, where the file stands behind it, and the size the check of the
  // plain file saw (-1 when none was seen).
  int fd;
  size_t pos, len;
  long long offset;
  long long size_seen;
  bool at_end;
  // The stream's buffer: given to it, so that the C library does not ask the
  // host for the file's block size at the first read.
  char buffer[4096];
};

enum { CTRL_Z = 0x1A };

// Remembers the first failure of the file and why the host gave it.
static void mark_failed(DOSFILE* f) {
  if (!f->failed) f->error = errno;
  f->failed = true;
  dos_fail_errno(f->error);
}

static int fd_of(const DOSFILE* f) { return f->fp ? fileno(f->fp) : f->fd; }

// The next byte of a file read by the DOSFILE itself, or EOF (at its end,
// or when the read failed: `failed` is set).  A read that gives less than it asked for, of a plain
// file, and brings the file to the size its check saw, is the end: the host
// is not asked again only to say so.
static int next_byte(DOSFILE* f) {
  if (f->pos < f->len) return (unsigned char)f->buffer[f->pos++];
  if (f->at_end) return EOF;
  ssize_t n;
  do n = read(f->fd, f->buffer, sizeof f->buffer);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    mark_failed(f);  // not the end: the rest is unknown
    return EOF;
  }
  f->pos = 0;
  f->len = (size_t)n;
  if (n == 0) {
    f->at_end = true;
    return EOF;
  }
  f->offset += n;
  if ((size_t)n < sizeof f->buffer && f->size_seen >= 0 && f->offset >= f->size_seen)
    f->at_end = true;
  return (unsigned char)f->buffer[f->pos++];
}

// A byte of the stream: the C library's, or the DOSFILE's own reader.
static int get_byte(DOSFILE* f) { return f->fp ? getc(f->fp) : next_byte(f); }
// Puts back the byte `c` that get_byte has just given.
static void unget_byte(DOSFILE* f, int c) {
  if (f->fp)
    ungetc(c, f->fp);
  else
    f->pos--;
}

// Mode letters as the C runtime takes them: r, w or a, then + and b or t.
static bool parse_mode(const char* mode, char* kind, bool* update, bool* text) {
  if (mode == nullptr || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return false;
  *kind = mode[0];
  *update = false;
  *text = true;
  for (const char* p = mode + 1; *p != '\0'; p++) {
    if (*p == '+')
      *update = true;
    else if (*p == 'b')
      *text = false;
    else if (*p != 't')
      return false;
  }
  return true;
}

// A DOSFILE over the open host file `fd`; nullptr, with `fd` closed, when it
// cannot be had.
static DOSFILE* adopt(int fd, const char* host_mode, bool text) {
  FILE* fp = fdopen(fd, host_mode);
  if (fp == nullptr) {
    close(fd);
    return nullptr;
  }
  DOSFILE* f = new (std::nothrow)
      DOSFILE{fp, text, false, ACCESS_NONE, false, 0, false, {}, -1, 0, 0, 0, -1, false, {}};
  if (f == nullptr) {
    fclose(fp);
    return nullptr;
  }
  setvbuf(fp, f->buffer, _IOFBF, sizeof f->buffer);
  return f;
}

// A DOSFILE that reads the open host file `fd` from where it stands;
// `size_seen` is the size its check saw when it was a plain file, the file
// then read from its start, else -1.
static DOSFILE* adopt_reader(int fd, bool text, long long size_seen) {
  DOSFILE* f = new (std::nothrow) DOSFILE{
      nullptr, text, false, ACCESS_NONE, false, 0, false, {}, fd, 0, 0, 0, size_seen, false, {}};
  if (f == nullptr) close(fd);
  return f;
}

DOSFILE* dos_fopen(const char* path, const char* mode) {
  char kind;
  bool update, text;
  if (!parse_mode(mode, &kind, &update, &text)) {
    dos_fail(DOS_ERR_GENERAL);
    return nullptr;
  }
  // The file the check for a half-written file has just opened.
  if (kind == 'r' && !update && path != nullptr) {
    long long size;
    int fd = take_checked_file(path, &size);
    if (fd >= 0) {
      DOSFILE* f = adopt_reader(fd, text, size);
      if (f == nullptr) dos_fail(DOS_ERR_GENERAL);
      return f;
    }
  }
  dos_resolved r;
  if (dos_path_resolve(path, kind != 'r', &r) != 0 || (kind == 'r' && !r.exists)) {
    dos_fail(DOS_ERR_NOT_FOUND);
    return nullptr;
  }
  if (r.is_dir || r.host_name.empty()) {
    dos_fail(DOS_ERR_NOT_PLAIN);
    return nullptr;
  }
  int flags = update ? O_RDWR : kind == 'r' ? O_RDONLY : O_WRONLY;
  if (kind != 'r') flags |= O_CREAT;
  if (kind == 'a') flags |= O_APPEND;
  // A file that is written must lie in a mapped folder; one that is only
  // read may be anywhere a link leads.
  long long size = -1;
  int fd = flags == O_RDONLY ? open_plain_file(r.host.c_str(), flags, 0666, &size)
                             : open_plain_file_to_change(r.host_parent, r.host_name, flags);
  if (fd < 0) return nullptr;
  if (flags == O_RDONLY) {
    DOSFILE* f = adopt_reader(fd, text, size);
    if (f == nullptr) dos_fail(DOS_ERR_GENERAL);
    return f;
  }
  // "w" empties the file only now that it is known to be a plain one.
  if (kind == 'w' && ftruncate(fd, 0) != 0) {
    dos_fail_errno(errno);
    close(fd);
    return nullptr;
  }
  char host_mode[3] = {kind, update ? '+' : '\0', '\0'};
  DOSFILE* f = adopt(fd, host_mode, text);
  if (f == nullptr) dos_fail(DOS_ERR_GENERAL);
  return f;
}

// The file `path` open for reading: where the folder's last read holds it,
// by its name in the open folder (one open; the fstat that tells a plain
// file only where the folder's entry did not give the type itself: see
// open_plain_file_at), else by its whole path.  -1 with the DOS error set.
static int open_to_read(const char* path) {
  dos_resolved r;
  std::string name;
  bool typed = false;
  if (dos_path_kept_file(path, &r, &name, &typed)) {
    int dir_fd = dos_path_folder_fd(r.host);
    if (dir_fd >= 0) {
      int fd = open_plain_file_at(dir_fd, name.c_str(), O_RDONLY, typed);
      // A link, or a file gone or replaced since the read: the whole path.
      if (fd >= 0 || (errno != ELOOP && errno != ENOENT)) return fd;
    }
  }
  if (dos_path_resolve(path, false, &r) != 0 || !r.exists) return dos_fail(DOS_ERR_NOT_FOUND);
  if (r.is_dir || r.host_name.empty()) return dos_fail(DOS_ERR_NOT_PLAIN);
  return open_plain_file(r.host.c_str(), O_RDONLY);
}

long dos_read_start(const char* path, void* buf, size_t size) {
  int fd = open_to_read(path);
  if (fd < 0) return -1;
  // A positioned read: refused by anything that is no file (open_to_read).
  ssize_t n;
  do n = pread(fd, buf, size, 0);
  while (n < 0 && errno == EINTR);
  int error = errno;
  close(fd);
  if (n < 0) return open_plain_error(error);
  return (long)n;
}

// Stores what is buffered for writing.  Only after a write: flushing after
// a read would drop a byte put back by the CR LF or Ctrl+Z look-ahead.
static bool flush_file_buffer(DOSFILE* f) {
  if (f->last != ACCESS_WRITE) return true;
  f->last = ACCESS_NONE;
  if (fflush(f->fp) == 0) return true;
  mark_failed(f);
  return false;
}

int dos_fclose(DOSFILE* f) {
  if (f == nullptr) return -1;
  bool ok = flush_file_buffer(f) && !f->failed;
  // After the last write, so that closing does not move the time again.
  if (f->time_set) {
    struct timespec times[2] = {{0, UTIME_OMIT}, f->mtime};
    futimens(fd_of(f), times);
  }
  if ((f->fp ? fclose(f->fp) : close(f->fd)) != 0 && ok) {
    f->failed = true;
    f->error = errno;
    ok = false;
  }
  int error = f->error;
  delete f;
  if (!ok) return dos_fail_errno(error);
  return 0;
}

int dos_ferror(DOSFILE* f) {
  if (f == nullptr) return -1;
  if (!f->failed) return 0;
  return dos_fail_errno(f->error);
}

// The line read of dos_fgets and dos_fgetl: the number of bytes stored, -1
// when nothing could be read.
static int read_line(char* buf, int n, DOSFILE* f) {
  if (f == nullptr || buf == nullptr || n <= 0) return -1;
  if (!flush_file_buffer(f)) return -1;
  f->last = ACCESS_READ;
  int i = 0;
  while (i < n - 1 && !f->at_ctrl_z) {
    int c = get_byte(f);
    if (c == EOF) {
      if (f->fp && ferror(f->fp)) mark_failed(f);  // not the end: the rest is unknown
      break;
    }
    if (f->text && c == CTRL_Z) {
      unget_byte(f, c);  // the position stays on it, as it does in DOS
      f->at_ctrl_z = true;
      break;
    }
    if (f->text && c == '\r') {
      int next = get_byte(f);
      if (next == '\n')
        c = '\n';
      else if (next != EOF)
        unget_byte(f, next);  // a lone CR stays
    }
    buf[i++] = (char)c;
    if (c == '\n') break;
  }
  buf[i] = '\0';
  if (i == 0 && n > 1) return -1;
  return i;
}

char* dos_fgets(char* buf, int n, DOSFILE* f) { return read_line(buf, n, f) < 0 ? nullptr : buf; }

int dos_fgetl(char* buf, int n, DOSFILE* f) { return read_line(buf, n, f); }

static bool write_bytes(DOSFILE* f, const char* s, size_t len) {
  if (len > 0 && fwrite(s, 1, len, f->fp) != len) {
    mark_failed(f);
    return false;
  }
  return true;
}

int dos_fwrite(const char* s, size_t len, DOSFILE* f) {
  if (f == nullptr || (s == nullptr && len > 0)) return -1;
  if (f->fp == nullptr) {
    // Opened to be read only, as a stream in mode "r" refuses a write.
    errno = EBADF;
    mark_failed(f);
    return -1;
  }
  if (f->last == ACCESS_READ && fseek(f->fp, 0, SEEK_CUR) != 0) return -1;
  f->last = ACCESS_WRITE;
  f->at_ctrl_z = false;
  if (!f->text) return write_bytes(f, s, len) ? 0 : -1;
  const char* end = s + len;
  for (const char* p = s;;) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', (size_t)(end - p)));
    if (lf == nullptr) return write_bytes(f, p, (size_t)(end - p)) ? 0 : -1;
    if (!write_bytes(f, p, (size_t)(lf - p)) || !write_bytes(f, "\r\n", 2)) return -1;
    p = lf + 1;
  }
}

int dos_fputs(const char* s, DOSFILE* f) {
  if (s == nullptr) return -1;
  return dos_fwrite(s, std::strlen(s), f);
}

int dos_fseek(DOSFILE* f, long offset) {
  if (f == nullptr || offset < 0) return -1;
  if (!flush_file_buffer(f)) return -1;
  if (f->fp == nullptr) {
    if (lseek(f->fd, offset, SEEK_SET) != offset) return -1;
    f->pos = f->len = 0;
    f->offset = offset;
    f->at_end = false;
  } else if (fseek(f->fp, offset, SEEK_SET) != 0) {
    return -1;
  }
  f->last = ACCESS_NONE;
  f->at_ctrl_z = false;
  return 0;
}

int dos_fcommit(DOSFILE* f) {
  if (f == nullptr) return -1;
  // Data that an earlier write could not store is not committed either.
  if (!flush_file_buffer(f) || f->failed) return dos_fail_errno(f->error);
  if (fsync(fd_of(f)) == 0) return 0;
  mark_failed(f);
  return dos_fail_errno(f->error);
}

int dos_setftime(DOSFILE* f, uint16_t write_date, uint16_t write_time) {
  time_t t;
  if (f == nullptr || dos_unpack_time(write_date, write_time, &t) != 0)
    return dos_fail(DOS_ERR_BAD_NAME);
  if (!flush_file_buffer(f)) return dos_fail_errno(f->error);
  // A file reached through a host link may lie outside the drives: its time
  // is not ours to change.
  if (!fd_within_drives(fd_of(f))) return dos_fail(DOS_ERR_OUTSIDE_DRIVES);
  struct timespec times[2] = {{0, UTIME_OMIT}, {t, 0}};
  if (futimens(fd_of(f), times) != 0) return dos_fail_errno(errno);
  f->time_set = true;
  f->mtime = times[1];
  return 0;
}

DOSFILE* dos_file_adopt(int fd, bool text) { return adopt(fd, "w", text); }

DOSFILE* dos_file_adopt_reader(int fd) { return adopt_reader(fd, false, -1); }

void dos_file_set_time(DOSFILE* f, const struct timespec& mtime) {
  f->time_set = true;
  f->mtime = mtime;
}

bool dos_file_time(DOSFILE* f, struct timespec* mtime) {
  if (!f->time_set) return false;
  *mtime = f->mtime;
  return true;
}
