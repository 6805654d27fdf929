// The command loop: it reads one key at a time and carries out the command
// the key table (commands/key_table.h) binds it to.
#pragma once

// Reads one key at a time and carries out its command until the user quits
// or a command ends the loop; the index file is written first when the
// index stack changed it.  0 when the user quit, 1 after a launch.
int run_command_loop();
