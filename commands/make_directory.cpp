// The new directory.

#include "commands/make_directory.h"

#include "commands/command_result.h"
#include "console/failure_message.h"
#include "console/window.h"
#include "panes/current_directory.h"
#include "platform/platform.h"
#include "platform/text/cp932_literal.h"
#include "platform/text/double_byte.h"

// Prompts for a name, joins it to the current directory and creates the result; success is silent,
// a failed join or creation is reported, and every path returns GO_ON.
int make_subdirectory() {
  char buffer[2 + 21];
  // A name holds no control byte: an Escape cannot begin it.
  const char* name = ask_line(26, "【作成ｻﾌﾞﾃﾞｨﾚｸﾄﾘ名の入力】"_cp932, 8, 8, buffer, 21, INPUT_NAME);
  if (name[0] == '\0') return GO_ON;
  // Comes after the empty-name return, so a cancelled prompt changes nothing, and before the join
  // reads current_directory().
  complete_bare_drive();
  char path[CURRENT_DIRECTORY_SIZE + 2 + 21];
  if (!join_dos_path(path, sizeof path, current_directory(), name)) {
    // Blames the typed name, since a failed join leaves no whole path to show.
    tell_failure(COULD_NOT_MAKE_DIRECTORY, name, DOS_ERR_BAD_NAME);
    return GO_ON;
  }
  if (dos_mkdir(path) != 0) tell_failure(COULD_NOT_MAKE_DIRECTORY, path, dos_extended_error());
  return GO_ON;
}
