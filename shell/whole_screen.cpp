// The whole screen drawn again from the state of the panes.

#include "shell/whole_screen.h"

#include <initializer_list>

#include "commands/launch.h"
#include "commands/menu.h"
#include "files/index_file.h"
#include "panes/current_directory.h"
#include "panes/pane_state.h"
#include "panes/pane_view.h"

void draw_whole_screen() {
  draw_frame();
  if (index_in_use() != CAD_PROGRAMS_INDEX) draw_index_name();
  if (selected_section() != '0' && selected_section_title()[0] != '\0')
    draw_menu_choice(selected_section_title());
  blank_header();
  draw_selector_in_header(directory_selector());
  draw_directory_in_header();
  draw_pattern_in_header();
  for (pane_id pane : {SELECTOR_PANE, INDEX_PANE, FILE_PANE}) {
    blank_pane(pane);
    if (pane == INDEX_PANE && !index_pane_shows_tree() && pane_scroll(INDEX_PANE) == 0) {
      // As a new index list is drawn, each row's first cells in its
      // attribute; a scrolled one as the page keys draw it.
      draw_index_list();
    } else if (pane_count(pane) > 0) {
      draw_pane_rows(pane, 1, normal_attr(pane));
    } else if (pane == FILE_PANE) {
      show_no_files_found();
    }
  }
  draw_cursor_row(true);
}

void draw_screen_for_new_size() {
  fit_panes_to_rows();
  draw_whole_screen();
}
