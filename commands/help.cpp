// The two help pages, shown by the End key.

#include "commands/help.h"

#include "commands/command_result.h"
#include "console/attributes.h"
#include "console/draw.h"
#include "console/keys.h"
#include "console/window.h"
#include "platform/bios/key_names.h"
#include "platform/text/cp932_literal.h"

// U+3000 is the ideographic space.
static const char* const first_page[] = {
    "    【コマンドの解説 ＜Hit anykey to EXIT＞】"_cp932,
    "< ESC > :終了   (Q or q)"_cp932,
    "< RET > :ファイルの選択・zo_duv起動。"_cp932,
    "\u3000\u3000\u3000\u3000:セレクタ／ディレクトリの選択。"_cp932,
    "<Z or z>:検索ファイルを”*.RUD”に戻す。"_cp932,
    "<X or x>:検索ファイル名を指定する。"_cp932,
    "         拡張子及び ”.”は不要 "_cp932,
    "<B or b>:拡張子を<rud><bak>にするスイッチ。"_cp932,
    "<S or s>:新しい物から表示する。"_cp932,
    "<A or a>:ファイル名順に表示する。"_cp932,
    "<D or d>:タイムスタンプを現在に更新する。"_cp932,
    "<R or r>:現在の表示を逆順表示する。"_cp932,
    "<T or t>:ディレクトリ・ツリー表示"_cp932,
    "        :ツリー表示中で検索ファイル有のみ表示"_cp932,
    "<I or i>:表示をインデックスファイル表示に戻す。"_cp932,
    "<E or e>:ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘとkzｶﾚﾝﾄのｲﾝﾃﾞｯｸｽﾌｧｲﾙの切り替え"_cp932,
    "<F or f>:コメントの検索。"_cp932,
    "<M or m>:アプリケーションメニュー"_cp932,
    "<Ctrl+M>:起動バッチの選択"_cp932,
    "<P or p>:タイムスタンプの表示"_cp932,
};
// The rule of dashes and the empty line are plain ASCII, the same bytes in CP932, so they go
// without the suffix.
static const char* const second_page[] = {
    "    【コマンドの解説 2 ＜Hit anykey to EXIT＞】"_cp932,
    "<K or k>:ｻﾌﾞﾃﾞｨﾚｸﾄﾘの作成"_cp932,
    "  ------------------------------------------",
    " **  < Del/Ins > の使い方について。 **"_cp932,
    "< Del > :ファイルウィンドゥで押す"_cp932,
    " \u3000\u3000\u3000\u3000ファイル名をスタックにコピーします。"_cp932,
    "\u3000\u3000\u3000\u3000:インデックファイルウィンドゥで押す"_cp932,
    " \u3000\u3000\u3000\u3000該当ファイル名をスタックに待避します。"_cp932,
    " \u3000\u3000\u3000 :セレクタウィンドゥで押す"_cp932,
    " \u3000\u3000\u3000\u3000セレクタの消去（確認入力付）"_cp932,
    "",
    "< Ins > :インデックスファイルウィンドゥで押す"_cp932,
    " \u3000\u3000\u3000\u3000スタックのファイル名をインデックスにコピー"_cp932,
    " \u3000\u3000\u3000 :セレクタウィンドゥで押す"_cp932,
    " \u3000\u3000\u3000\u3000現カレントディレクトリをセレクタへ追加"_cp932,
};

// The first page has exactly 20 lines, so it fills the window: a 21st would land on window_top() +
// 20, the bottom border row where the pointer to the second page is drawn.
enum { HELP_ROWS = 20, HELP_COLS = 52 };

// Any `page` other than 1 gives the second page. The count follows the array's size, and the lines
// are static, so the caller frees nothing.
const char* const* help_page(int page, int* lines) {
  if (page == 1) {
    *lines = (int)(sizeof first_page / sizeof first_page[0]);
    return first_page;
  }
  *lines = (int)(sizeof second_page / sizeof second_page[0]);
  return second_page;
}

// Leaves the window open, so that show_help can still draw on its border; closing it is the
// caller's part.
static void show_page(const char* const* lines, int count) {
  open_window(HELP_ROWS, HELP_COLS, ATTR_WINDOW);
  for (int n = 0; n < count; n++)
    draw_text(window_left(), window_top() + n, n == 0 ? ATTR_WINDOW_TITLE : ATTR_WINDOW_TEXT,
              lines[n]);
}

int show_help() {
  int lines;
  const char* const* page = help_page(1, &lines);
  show_page(page, lines);
  // The pointer to the second page stands in the window's bottom border.
  draw_text(window_left() + 25, window_top() + HELP_ROWS, ATTR_WINDOW_TEXT,
            "NEXT PAGE →<PageDown>"_cp932);
  // Any other key ends the help at once and is not passed on to the command loop.
  if (read_key() == KEY_WORD_PGDN) {
    // The first window closes before the second opens, so one close_window at the end serves both
    // paths.
    close_window();
    page = help_page(2, &lines);
    show_page(page, lines);
    // Which key it is does not matter here: PageUp closes the help too.
    read_key();
  }
  close_window();
  return GO_ON;
}
