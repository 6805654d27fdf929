// The DOS extended error: why the last failed DOS service failed.

#include "platform/dos/dos_error.h"

#include <cerrno>

// Keeps one reason for the whole process, the last one recorded. Failing services store it through
// dos_fail, or through dos_fail_errno when the host gave an errno, and pass on the -1 these
// return. Nothing here clears it on success, so it means something only after a failure.
static dos_error last_error = DOS_ERR_NONE;

int dos_fail(dos_error code) {
  last_error = code;
  return -1;
}

// Even 0 falls to the default and gives DOS_ERR_GENERAL, not DOS_ERR_NONE.
dos_error dos_error_of_errno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return DOS_ERR_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return DOS_ERR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DOS_ERR_DISK_FULL;
    case EEXIST:
    case ENOTEMPTY:
      return DOS_ERR_EXISTS;
    case ENAMETOOLONG:
    case EINVAL:
      return DOS_ERR_BAD_NAME;
    case EIO:
    case ENXIO:
    case EUCLEAN:
      return DOS_ERR_IO;
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNRESET:
    case ECONNREFUSED:
    case ENOLINK:
    case EREMOTEIO:
      return DOS_ERR_NETWORK;
    case EBUSY:
      return DOS_ERR_BUSY;
    default:
      return DOS_ERR_GENERAL;
  }
}

int dos_fail_errno(int err) { return dos_fail(dos_error_of_errno(err)); }

dos_error dos_extended_error() { return last_error; }

void dos_set_extended_error(dos_error code) { last_error = code; }
