// The state file of a run of ziz-run (ziz --state FILE): the place the user
// left, for the next start, and the record of a launch beside it (FILE.bat,
// the launch script as written; FILE.files, the files the launch needs as
// they were left), so that ziz-run runs exactly what this launcher wrote.
// The process entry names it; the system reaches it through platform.h.
#pragma once

// Names the state file, a host path.  Without a call there is none.
void state_file_use(const char* host_path);

// Used only inside platform/: the new contents of a launch script, `len`
// bytes from offset `from` of the open file `fd`, become FILE.bat, whole or
// not at all.  True when done or when no state file is in use.
bool state_file_record_script(int fd, long long from, long long len);
