// The question put when a run first meets a file that another launcher's
// write over it marked: that launcher may still be writing it, or was
// stopped half way, and only it can put the file back.
#pragma once

#include "platform/platform.h"

// Names the launcher (user and host, or the user's own on that host),
// warns that the file may be half written, and asks whether to go on with
// it as it stands: true for Enter.  False, without asking, once the program
// is ending.
bool ask_about_marked_file(const char* dos_path, const dos_mark_owner* who);
