// The question about a marked file, in a window of five rows: the file, whose
// launcher marked it, the warning, the question and its answers.

#include "console/mark_question.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "console/attributes.h"
#include "console/draw.h"
#include "console/failure_message.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/window.h"
#include "platform/bios/key_names.h"
#include "platform/text/cp932_literal.h"
#include "platform/text/double_byte.h"

// Words the question, sizes a window to it and turns the one key read there into the answer. The
// width comes first because the box is centred by it; opening sets the inside corner the rows are
// drawn from.
bool ask_about_marked_file(const char* dos_path, const dos_mark_owner* who) {
  if (program_is_ending() || con_closing()) return false;
  char whose[200];
  if (who->own)
    snprintf(whose, sizeof whose, "%s%s%s", "あなたのランチャー（ホスト "_cp932, who->host,
             "）が"_cp932);
  else
    snprintf(whose, sizeof whose, "%s%s%s%s%s", "利用者 "_cp932, who->user, "（ホスト "_cp932,
             who->host, "）のランチャーが"_cp932);
  const char* warning = "書き込み中なら、ファイルは書きかけです。"_cp932;
  const char* question = "このまま使いますか？"_cp932;
  const char* answers = "    OK > RET  NO >AnyKey";
  // On 80 columns this is 76: the frame then runs from column 1 to 78, within the screen.
  int widest = screen_cols() - 4;
  const char* path = last_whole_chars(dos_path, widest - 2);
  // The question and the answers, 20 and 24 columns, fit in 30 and need no measuring.
  int cols = 30;
  // Bytes serve as columns: a CP932 double-byte character takes two of both.
  for (int w : {(int)strlen(path) + 2, (int)strlen(whose), (int)strlen(warning)})
    if (w > cols) cols = w;
  if (cols > widest) cols = widest;
  open_window(5, cols, ATTR_WINDOW);
  int col = window_left(), row = window_top();
  draw_field(col + 2, row, ATTR_QUESTION, path, cols - 2);
  draw_field(col, row + 1, ATTR_QUESTION, whose, cols);
  draw_field(col, row + 2, ATTR_QUESTION, warning, cols);
  draw_text(col, row + 3, ATTR_QUESTION, question);
  draw_text(col, row + 4, ATTR_ANSWERS, answers);
  uint16_t key = read_key();
  close_window();
  return key == KEY_WORD_ENTER;
}
