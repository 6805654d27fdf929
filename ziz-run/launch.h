// Running a launch script: on the host, or in DOS.
#pragma once

#include <string>

#include "ziz-run/options.h"
#include "ziz-run/run_folder.h"

// Reads a whole file: false when it cannot be read.
bool read_whole_file(const std::string& path, std::string* bytes);

// The launch script `script`, called `shown` in reports, read as a batch
// file and run by /bin/sh.
void run_on_host(const std::string& script, const std::string& shown, const run_options& o,
                 run_folder* folder);

// The launch script run in DOSBox or the DOS of the template.
void run_in_dos(const std::string& script, const run_options& o, run_folder* folder);
