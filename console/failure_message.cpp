// Failure messages: a window of three rows (what failed, the file, why), or
// an English line for after the end.

#include "console/failure_message.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "console/attributes.h"
#include "console/draw.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/window.h"
#include "platform/text/cp932_literal.h"
#include "platform/text/double_byte.h"

// Reports a failed action by one of two routes. While the screen is in use, tell_failure opens a
// window with Japanese rows taken from heading and reason, waits for a key and closes it. Once
// set_program_ending has set this flag, or the console is closing, it passes a single English
// line, built from english_heading and english_reason, to con_error_line and returns without
// waiting. Nothing here clears the flag, so the change of route is final. A new action or error
// code needs a case in both languages.
static bool ending = false;

void set_program_ending() { ending = true; }

bool program_is_ending() { return ending; }

// The switch has no default label, so a compiler that checks enum switches can point out an action
// without a case. A value outside the enum gives an empty heading.
static const char* heading(failed_action action) {
  switch (action) {
    case COULD_NOT_SAVE:
      return "次のファイルを保存できませんでした。"_cp932;
    case COULD_NOT_LAUNCH_WITHOUT:
      return "次のファイルを読めないため起動できません。"_cp932;
    case COULD_NOT_SET_TIME:
      return "タイムスタンプ設定失敗"_cp932;
    case COULD_NOT_MAKE_DIRECTORY:
      return "ｻﾌﾞﾃﾞｨﾚｸﾄﾘ作成に失敗しました。"_cp932;
    case COULD_NOT_READ:
      return "次のファイルを読めませんでした。"_cp932;
    case COULD_NOT_LAUNCH_BACKUP:
      return "バックアップを次のファイルへ写せないため起動できません。"_cp932;
  }
  return "";
}

static const char* english_heading(failed_action action) {
  switch (action) {
    case COULD_NOT_SAVE:
      return "could not save";
    case COULD_NOT_LAUNCH_WITHOUT:
      return "could not launch without";
    case COULD_NOT_SET_TIME:
      return "could not set the time stamp of";
    case COULD_NOT_MAKE_DIRECTORY:
      return "could not make the directory";
    case COULD_NOT_READ:
      return "could not read";
    case COULD_NOT_LAUNCH_BACKUP:
      return "could not launch the backup through";
  }
  return "";
}

// DOS_ERR_NONE and DOS_ERR_GENERAL break out to the last return, which also takes codes without a
// case, so the window's third row is never empty.
static const char* reason(dos_error why) {
  switch (why) {
    case DOS_ERR_NOT_FOUND:
      return "（見つかりません）"_cp932;
    case DOS_ERR_ACCESS_DENIED:
      return "（アクセスが許可されていません）"_cp932;
    case DOS_ERR_IO:
      return "（ディスクの読み書きエラーです）"_cp932;
    case DOS_ERR_LOCKED:
      return "（他のランチャーが使用中です）"_cp932;
    case DOS_ERR_LOCK_FILE:
      return "（他のランチャーのロックファイル .ziz-lock-ファイル名 があります）"_cp932;
    case DOS_ERR_DISK_FULL:
      return "（ディスクがいっぱいです）"_cp932;
    case DOS_ERR_EXISTS:
      return "（同じ名前がすでにあります）"_cp932;
    case DOS_ERR_BAD_NAME:
      return "（使えない名前です）"_cp932;
    case DOS_ERR_NOT_PLAIN:
      return "（普通のファイルではありません）"_cp932;
    case DOS_ERR_OUTSIDE_DRIVES:
      return "（リンク先がドライブの外にあります）"_cp932;
    case DOS_ERR_NO_JOURNAL:
      return "（書き戻し用の控えを保存できません）"_cp932;
    case DOS_ERR_HARD_LINKED:
      return "（別の名前でもリンクされています）"_cp932;
    case DOS_ERR_TORN:
      return "（書き込み途中かもしれないランチャーのしるしがあります）"_cp932;
    case DOS_ERR_NETWORK:
      return "（ネットワークドライブが応答しません）"_cp932;
    case DOS_ERR_BUSY:
      return "（システムが使用中です）"_cp932;
    case DOS_ERR_NONE:
    case DOS_ERR_GENERAL:
      break;
  }
  return "（原因不明のエラーです）"_cp932;
}

static const char* english_reason(dos_error why) {
  switch (why) {
    case DOS_ERR_NOT_FOUND:
      return "not found";
    case DOS_ERR_ACCESS_DENIED:
      return "permission denied";
    case DOS_ERR_IO:
      return "input/output error";
    case DOS_ERR_LOCKED:
      return "locked by another launcher";
    case DOS_ERR_LOCK_FILE:
      return "another launcher's lock file .ziz-lock-NAME stands beside it (if no launcher is "
             "saving it, remove that file)";
    case DOS_ERR_DISK_FULL:
      return "disk full";
    case DOS_ERR_EXISTS:
      return "the name is taken";
    case DOS_ERR_BAD_NAME:
      return "not a name DOS can have";
    case DOS_ERR_NOT_PLAIN:
      return "not a plain file";
    case DOS_ERR_OUTSIDE_DRIVES:
      return "refused link: it leads outside the mapped drives";
    case DOS_ERR_NO_JOURNAL:
      return "no rollback journal can be kept (no writable state directory or $TMPDIR)";
    case DOS_ERR_HARD_LINKED:
      return "it has other names (hard links), which a write in place would change too";
    case DOS_ERR_TORN:
      return "another launcher's mark is on it: that launcher may still be writing it, and this "
             "run leaves it as it stands";
    case DOS_ERR_NETWORK:
      return "the network drive does not answer";
    case DOS_ERR_BUSY:
      return "in use by the system (a mount point)";
    case DOS_ERR_NONE:
    case DOS_ERR_GENERAL:
      break;
  }
  return "unknown error";
}

// Bytes serve as columns because a double-byte character fills two cells and a half-width kana
// one: the 11 characters of the time stamp heading give 22.
static int width_of(const char* text) { return (int)strlen(text); }

void tell_failure(failed_action action, const char* dos_path, dos_error why) {
  // A lock met while launching the backup gets a wording of its own in both languages, so this is
  // settled before the routes part.
  bool held_open = action == COULD_NOT_LAUNCH_BACKUP && why == DOS_ERR_LOCKED;
  if (ending || con_closing()) {
    // A longer message is cut at 511 bytes, and the reason, standing last, goes first.
    char line[512];
    snprintf(line, sizeof line, "ziz: %s %s: %s", english_heading(action), dos_path,
             held_open ? "another launcher's CAD program has it open" : english_reason(why));
    con_error_line(line);
    return;
  }
  const char* first = heading(action);
  const char* third = held_open ? "（他のランチャーのCADが開いています）"_cp932 : reason(why);
  // As wide as the longest row, within the screen; a long path loses its
  // beginning, so that the file's own name still shows.
  int widest = screen_cols() - 4;
  // The 2 is the path's indent: on 80 columns widest is 76 and the path keeps at most its last 74
  // bytes.
  const char* path = last_whole_chars(dos_path, widest - 2);
  int cols = 30;
  // With the 22-column time stamp heading, a 40-byte path and the 18-column "not found" reason,
  // cols grows from 30 to 42.
  for (int w : {width_of(first), width_of(path) + 2, width_of(third)})
    if (w > cols) cols = w;
  if (cols > widest) cols = widest;
  open_window(3, cols, ATTR_INFO_WINDOW);
  int col = window_left(), row = window_top();
  draw_text(col, row, ATTR_QUESTION, first);
  // A path may hold control bytes, which draw_field shows as blanks; draw_text would let them move
  // the cursor.
  draw_field(col + 2, row + 1, ATTR_QUESTION, path, cols - 2);
  draw_text(col, row + 2, ATTR_QUESTION, third);
  // Without this wait the window would close before anyone could read it.
  read_key();
  close_window();
}
