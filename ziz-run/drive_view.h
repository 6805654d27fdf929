// The drive table as ziz makes it from the same --drive arguments, in this
// process: the drives never pass between the programs as text, which a
// folder's name could break.
#pragma once

#include <string>
#include <vector>

#include "ziz-run/dosbox_words.h"

// Maps the drives of `drives` (X=DIR texts), C: the working directory's
// folder unless one of them names it, and starts in the working directory.
// False when ziz would not start there either.
bool load_drive_table(const std::vector<std::string>& drives);

// The drives, A: to Z:, with their host folders.
std::vector<dos_mount> drive_table();

// The start directory's DOS name in UTF-8 (C:\ZIZ): false when it has none.
bool start_directory_name(std::string* dos);

// The host path of a DOS path in UTF-8: false when it leads nowhere.
bool host_path_of(const std::string& dos, std::string* host);
