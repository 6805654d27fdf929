// The key table: the one place where keys meet commands.  Each row names a
// key, the command it runs and what that does; each command is a function of
// commands/ that acts on what the panes hold and draws what it changed.
// Adding a key is one row here and one function.
#pragma once

#include "commands/command_result.h"

// A key by the name of the platform's key table (a letter once, for both
// cases), its command, and a short description.
struct key_binding {
  const char* key;
  int (*command)();
  const char* description;
};

// The rows, in the order the keys are looked up.
const key_binding* key_table(int* count);
