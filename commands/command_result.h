// What a command leaves the command loop: go on, quit, or, after a launch,
// the status of the launch (1).
#pragma once

enum command_result { GO_ON = 0, QUIT = -1, LAUNCH_WRITTEN = 1 };
