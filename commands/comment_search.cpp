// The comment search.

#include "commands/comment_search.h"

#include <cstring>

#include "commands/command_result.h"
#include "console/window.h"
#include "files/drawing_comments.h"
#include "panes/file_filter.h"
#include "panes/file_list.h"
#include "panes/pane_state.h"
#include "panes/pane_view.h"
#include "platform/text/cp932_literal.h"

struct search_text {
  const char* bytes;
  int len;
};

// Bytes as they are: case and character boundaries play no part.
static bool holds(const char* line, const void* with) {
  const search_text* text = static_cast<const search_text*>(with);
  int line_len = 0;
  while (line_len < COMMENT_LINE_LEN && line[line_len]) line_len++;
  for (int i = 0; i + text->len <= line_len; i++)
    if (memcmp(line + i, text->bytes, (size_t)text->len) == 0) return true;
  return false;
}

int search_comments() {
  char buffer[2 + 20];
  const char* typed = ask_line(24, "【検索キーワードの入力】"_cp932, 2, 19, buffer, 20, INPUT_TEXT);
  search_text text = {typed, (int)strlen(typed)};
  if (text.len == 0) return GO_ON;

  keep_files(holds, &text);
  blank_pane(FILE_PANE);
  // Nothing kept: the cursor keeps its pane and row, no row lit, and the
  // file pane its scroll, as the moves read it.
  if (file_count() == 0) {
    show_no_files_found();
    set_file_list_usable(false);
    return GO_ON;
  }
  // The file pane was blanked and is drawn whole below; another pane's
  // cursor row loses its highlight.
  unlight_cursor_outside_files();
  put_cursor_on_first_file();
  draw_files_from_top();
  return GO_ON;
}
