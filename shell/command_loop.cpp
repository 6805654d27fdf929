// The command loop: a key at a time through the key table
// (commands/key_table.h), and the mouse's events to the panes.

#include "shell/command_loop.h"

#include <cstdint>

#include "commands/key_table.h"
#include "commands/pane_mouse.h"
#include "console/failure_message.h"
#include "console/keys.h"
#include "files/index_file.h"
#include "panes/pane_view.h"
#include "platform/bios/key_names.h"
#include "platform/platform.h"

static int carry_out_key(uint16_t key) {
  uint16_t folded = key_word_folded(key);
  int count = 0;
  const key_binding* table = key_table(&count);
  for (int i = 0; i < count; i++)
    if (key_word_of_name(table[i].key) == folded) return table[i].command();
  return GO_ON;
}

// The next key or mouse event, with the hidden text cursor on the cursor's
// row.
static uint16_t next_key(mouse_event* mouse) {
  rest_text_cursor_on_cursor_row();
  return read_key_or_mouse(mouse);
}

int run_command_loop() {
  int result = GO_ON;
  mouse_event mouse;
  uint16_t key = next_key(&mouse);
  // Keys typed ahead of the first are dropped.
  flush_keys();
  for (;;) {
    result = key == KEY_WORD_MOUSE ? pane_mouse(mouse) : carry_out_key(key);
    if (result != GO_ON) break;
    key = next_key(&mouse);
  }
  // What fails from here on is said once the terminal is given back.
  set_program_ending();
  if (index_changed() && save_index() != 0)
    tell_failure(COULD_NOT_SAVE, index_file_path(), dos_extended_error());
  return result == QUIT ? 0 : result;
}
