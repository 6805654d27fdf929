// The two help pages, shown by the End key.

#include "console/help.h"

#include "console/draw.h"
#include "console/keys.h"
#include "console/window.h"

// U+3000 is the ideographic space.
static const char* const page1[] = {
    "    【コマンドの解説 ＜Hit anykey to EXIT＞】",
    "< ESC > :終了   (Q or q)",
    "< RET > :ファイルの選択・zo_duv起動。",
    "\u3000\u3000\u3000\u3000:セレクタ／ディレクトリの選択。",
    "<Z or z>:検索ファイルを”*.RUD”に戻す。",
    "<X or x>:検索ファイル名を指定する。",
    "         拡張子及び ”.”は不要 ",
    "<B or b>:拡張子を<rud><bak>にするスイッチ。",
    "<S or s>:新しい物から表示する。",
    "<A or a>:ファイル名順に表示する。",
    "<D or d>:タイムスタンプを現在に更新する。",
    "<R or r>:現在の表示を逆順表示する。",
    "<T or t>:ディレクトリ・ツリー表示",
    "        :ツリー表示中で検索ファイル有のみ表示",
    "<I or i>:表示をインデックスファイル表示に戻す。",
    "<E or e>:ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘとkzｶﾚﾝﾄのｲﾝﾃﾞｯｸｽﾌｧｲﾙの切り替え",
    "<F or f>:コメントの検索。",
    "<M or m>:アプリケーションメニュー",
    "<Ctrl+M>:起動バッチの選択",
    "<P or p>:タイムスタンプの表示",
};
// Fifteen of the window's 20 rows are used here, so five more lines fit; the first page already
// fills all 20, and a 21st would land on the border row.
static const char* const page2[] = {
    "    【コマンドの解説 2 ＜Hit anykey to EXIT＞】",
    "<K or k>:ｻﾌﾞﾃﾞｨﾚｸﾄﾘの作成",
    "  ------------------------------------------",
    " **  < Del/Ins > の使い方について。 **",
    "< Del > :ファイルウィンドゥで押す",
    " \u3000\u3000\u3000\u3000ファイル名をスタックにコピーします。",
    "\u3000\u3000\u3000\u3000:インデックファイルウィンドゥで押す",
    " \u3000\u3000\u3000\u3000該当ファイル名をスタックに待避します。",
    " \u3000\u3000\u3000 :セレクタウィンドゥで押す",
    " \u3000\u3000\u3000\u3000セレクタの消去（確認入力付）",
    "",
    "< Ins > :インデックスファイルウィンドゥで押す",
    " \u3000\u3000\u3000\u3000スタックのファイル名をインデックスにコピー",
    " \u3000\u3000\u3000 :セレクタウィンドゥで押す",
    " \u3000\u3000\u3000\u3000現カレントディレクトリをセレクタへ追加",
};

// Leaves its window open for the caller to close, since the page must stay up while a key is
// awaited.
static void show_page(const char* const* lines, int count) {
  c_window(20, 52, 0x7F);
  uint8_t x = (uint8_t)w_cur_x, y = (uint8_t)w_cur_y;
  for (int n = 0; n < count; n++) print(x, (uint8_t)(y + n), n == 0 ? 0x70 : 0x78, lines[n], 0xFF);
}

void disp_help() {
  // The count is taken here, where the page is still an array; inside show_page it is only a
  // pointer and sizeof would give the pointer's size.
  show_page(page1, (int)(sizeof page1 / sizeof page1[0]));
  // The pointer to the second page stands in the window's bottom border.
  print((uint8_t)(w_cur_x + 25), (uint8_t)(w_cur_y + 20), 0x78, "NEXT PAGE →<PageDown>", 0xFF);
  // Scan code 0x51 with character 0 is PageDown; keypad 3 with NumLock on gives 0x5133 and so ends
  // the help like any other key.
  if (key_sense_read() == 0x5100) {
    // The first page's window goes before the second opens, so the close at the end has just one
    // window to take off, whichever page was last.
    r_c_window();
    show_page(page2, (int)(sizeof page2 / sizeof page2[0]));
    // Only holds the page until a key comes; its value is dropped, so there is no way back to the
    // first page.
    key_sense_read();
  }
  r_c_window();
}
