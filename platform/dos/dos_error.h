// The DOS extended error behind dos_extended_error(): the reason of the last
// DOS service that failed.  Used only inside platform/.
#pragma once

#include "platform/platform.h"

// Records `code` as the reason of the failure being returned.  Returns -1,
// so that a failing service can end with `return dos_fail(...)`.
int dos_fail(dos_error code);
// The reason that a host errno stands for.
dos_error dos_error_of_errno(int err);
// dos_fail(dos_error_of_errno(err)).
int dos_fail_errno(int err);
