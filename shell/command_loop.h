// The command loop and its key table: the one place where keys meet
// commands.
#pragma once

// Reads one key at a time and carries out its command until the user quits
// or a command ends the loop; the index file is written first when the
// index stack changed it.  0 when the user quit, 1 after a launch.
int run_command_loop();

// The keys of the key table, by the names of the platform's key table: a
// letter once, for both cases.
struct key_binding {
  const char* key;
  int (*command)();
};
const key_binding* key_table(int* count);
