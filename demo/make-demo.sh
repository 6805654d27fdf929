#!/usr/bin/env bash
# Builds the demo drive (drive C: of tools/demo.sh) from the readable tables
# below, or only sets the modification times of an existing copy.
#
#   demo/make-demo.sh [DIR]          rebuild every file of the drive in DIR
#                                    (default: the folder of this script)
#   demo/make-demo.sh --times DIR    set the drawings' times in a copy in DIR
#
# The generated files are committed beside this script; they are the demo.
# Git keeps no modification times, so tools/demo.sh copies the drive and then
# runs the --times step on the copy: the dates that S sorts by come from the
# table below, not from the checkout.
#
# What is written:
#   - ZIZ/ZIZ.CFG, ZIZ/ROZERE.DAT (the host demo, tools/demo.sh),
#     ZIZDOS/ZIZ.CFG, ZIZDOS/ROZERE.DAT and ZO_DUV/ZO_DUV.BAT (the DOS demo,
#     tools/demo-dos.sh), ZO_DUV/ZE_RADA0.000 and DATA/HOUSE/ZE_RADA0.000:
#     text in CP932, every line ending in CR LF;
#   - the drawings (*.RUD, *.BAK, *.DXF): a 40-byte header of our own
#     ("RUD1", version, scale, paper and padding; no CR, LF or Ctrl+Z in it),
#     then at offset 40 comment 1, a NUL and CR LF, then comment 2, a NUL and
#     CR LF, then some filler.  The NUL ends each comment's text, so the comment
#     line that ziz composes holds no line feed; the CR LF ends each read.
#     A drawing marked "empty" is a file of zero bytes (a new, unsaved one).
#
# Host names are UTF-8 (ｱﾊﾟｰﾄ1.RUD); ziz shows them in CP932.  Every name is a
# DOS 8.3 name, checked here, since ziz does not see any other.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

die() {
  echo "make-demo.sh: $*" >&2
  exit 1
}

# --- the drawings ----------------------------------------------------------
# kind|path on the drive|date and time|comment 1|comment 2
# kind: rud (a drawing with its header and comments) or empty (zero bytes).
# Comment 1 holds at most 30 CP932 bytes, comment 2 at most 29: with the NUL
# and the line end they fit the 32 and 31 bytes that ziz reads.
drawings() {
  cat <<'EOF'
rud|DATA/PLAN01.RUD|1995-03-12 10:24:00|１階平面図|S=1/100 鈴木
rud|DATA/PLAN01.BAK|1995-03-11 18:20:00|１階平面図|S=1/100 鈴木 (前回)
rud|DATA/PLAN01.DXF|1995-03-13 09:00:00|１階平面図 DXF|変換 1995/03/13
rud|DATA/PLAN02.RUD|1995-03-12 15:40:00|２階平面図|S=1/100 鈴木
rud|DATA/PLAN02.BAK|1995-03-12 12:00:00|２階平面図|S=1/100 鈴木 (前回)
rud|DATA/PLAN03.RUD|1995-03-14 09:02:00|屋根伏図|S=1/100
rud|DATA/PLAN10.RUD|1995-04-02 11:30:00|配置図|敷地 245.6m2
rud|DATA/PLAN10.DXF|1995-04-03 08:40:00|配置図 DXF|変換 1995/04/03
rud|DATA/1F-ELEC.RUD|1995-04-05 16:12:00|１階電気設備図|照明・コンセント
rud|DATA/2F-ELEC.RUD|1995-04-05 16:48:00|２階電気設備図|照明・コンセント
rud|DATA/A-101.RUD|1995-02-20 08:55:00|立面図 南|仕上げ 吹付タイル
rud|DATA/A-102.RUD|1995-02-20 09:30:00|立面図 北|仕上げ 吹付タイル
rud|DATA/A-103.RUD|1995-02-21 13:05:00|立面図 東・西|
rud|DATA/B12.RUD|1995-01-10 14:00:00|断面図 A-A|S=1/50
rud|DATA/B13.RUD|1995-01-10 14:22:00|断面図 B-B|S=1/50
rud|DATA/KITCHEN.RUD|1995-05-01 10:10:00|キッチン詳細|ｼｽﾃﾑｷｯﾁﾝ I型2550
rud|DATA/KITCHEN.BAK|1995-04-28 17:30:00|キッチン詳細|ｼｽﾃﾑｷｯﾁﾝ I型2400
rud|DATA/BATH.RUD|1995-05-01 10:45:00|浴室詳細|ﾕﾆｯﾄﾊﾞｽ 1616
rud|DATA/STAIR.RUD|1995-05-02 17:20:00|階段詳細|回り階段 13段
rud|DATA/DETAIL3A.RUD|1995-05-03 09:15:00|矩計図|基礎から軒先まで
rud|DATA/95SITE.RUD|1994-12-24 18:00:00|現況測量図|1994/12 測量
rud|DATA/3DVIEW.RUD|1995-06-15 20:40:00|外観パース|南東より
rud|DATA/MEMO.RUD|1995-06-30 12:00:00|打合せメモ|6/30 施主打合せ
rud|DATA/WINDOW1.RUD|1995-04-20 10:00:00|建具表 窓|ｱﾙﾐｻｯｼ W1-W8
rud|DATA/DOOR1.RUD|1995-04-20 11:10:00|建具表 扉|木製建具 D1-D6
rud|DATA/FURNI.RUD|1995-04-22 15:56:00|家具配置図|
rud|DATA/GARDEN.RUD|1995-06-01 09:40:00|外構図|植栽・駐車場 2台
rud|DATA/ｱﾊﾟｰﾄ1.RUD|1995-07-07 07:08:00|アパート１階|２ＤＫ ４戸
rud|DATA/ｱﾊﾟｰﾄ2.RUD|1995-07-07 08:30:00|アパート２階|２ＤＫ ４戸
rud|DATA/Z9.RUD|1993-11-03 10:00:00|古い図面|参考
rud|DATA/HOUSE/HOUSE-A.RUD|1995-08-01 13:30:00|Ａ邸 平面図|木造２階建 延床32坪
rud|DATA/HOUSE/HOUSE-A.BAK|1995-07-30 19:02:00|Ａ邸 平面図|木造２階建 延床30坪
rud|DATA/HOUSE/HOUSE-B.RUD|1995-08-10 10:00:00|Ｂ邸 平面図|ＲＣ造３階建
rud|DATA/HOUSE/HOUSE-C.RUD|1995-08-10 16:44:00|Ｃ邸 平面図|鉄骨造平屋
rud|DATA/HOUSE/1F.RUD|1995-08-02 09:00:00|Ａ邸 １階|S=1/50
rud|DATA/HOUSE/2F.RUD|1995-08-02 11:20:00|Ａ邸 ２階|S=1/50
rud|DATA/HOUSE/ROOF.RUD|1995-08-03 14:10:00|Ａ邸 屋根|切妻 4寸勾配
rud|DATA/HOUSE/ELEV-N.RUD|1995-08-04 10:30:00|Ａ邸 北立面|
rud|DATA/HOUSE/ELEV-S.RUD|1995-08-04 15:00:00|Ａ邸 南立面|
rud|DATA/HOUSE/SITE.RUD|1995-07-28 08:00:00|Ａ邸 配置図|北側道路 6m
rud|DATA/HOUSE/OLD/OLD1990.RUD|1990-05-10 11:00:00|旧Ａ邸 平面図|1990年版
rud|DATA/HOUSE/OLD/OLD1991.RUD|1991-09-30 17:40:00|旧Ａ邸 増築案|1991年版
rud|DATA/HOUSE/OLD/OLD-A.RUD|1992-02-29 09:12:00|旧Ａ邸 外構|1992年版
rud|DATA/HOUSE/OLD/OLD-A.BAK|1992-02-28 18:00:00|旧Ａ邸 外構|1992年版 (前回)
rud|WORK/W950312.RUD|1995-03-12 21:00:00|作業中 平面|下書き
rud|WORK/W950401.RUD|1995-04-01 22:30:00|作業中 立面|下書き
rud|WORK/TEMP.RUD|1995-09-01 08:30:00|一時保存|
rud|WORK/TEMP.BAK|1995-08-31 20:00:00|一時保存|(前回)
rud|WORK/TEST1.RUD|1995-09-01 08:31:00|テスト|線種・文字の確認
rud|WORK/ｻﾝﾌﾟﾙ.RUD|1995-06-06 06:06:00|サンプル図面|操作練習用
empty|WORK/NEW1.RUD|1995-09-02 10:00:00||
rud|PARTS/BOLT10.RUD|1994-10-01 10:00:00|ボルト M10|六角 L=40
rud|PARTS/BOLT12.RUD|1994-10-01 10:20:00|ボルト M12|六角 L=50
rud|PARTS/BRACKET.RUD|1994-10-05 15:00:00|ブラケット|SS400 t=6
rud|PARTS/BEAM-H.RUD|1994-11-11 11:10:00|Ｈ形鋼|H-200x100
rud|PARTS/B-PLATE.RUD|1994-11-12 09:30:00|ベースプレート|PL-19 250x250
rud|PARTS/BASE1.RUD|1994-11-12 13:45:00|柱脚|アンカー 4-M16
rud|PARTS/NUT10.RUD|1994-10-02 10:00:00|ナット M10|
rud|PARTS/WASHER.RUD|1994-10-02 10:30:00|座金|M10用
rud|PARTS/PIPE50.RUD|1994-12-01 16:00:00|鋼管|50A SGP
rud|PARTS/FLANGE.RUD|1994-12-02 09:00:00|フランジ|JIS 10K 50A
rud|SAMPLE.RUD|1995-01-01 00:00:00|サンプル|ルートの図面
EOF
}

# --- the text files --------------------------------------------------------

# Line 1: the CAD program's directory.  Then a name line and a path line for
# each selector.  A path ending in a name part (C:\PARTS\B) lists only the
# drawings whose names begin with it; C:\\ is the root.
ziz_cfg() {
  cat <<'EOF'
C:\ZO_DUV
全図面 DATA
C:\DATA\
住宅ﾌﾟﾗﾝ HOUSE
C:\DATA\HOUSE\
旧図面
C:\DATA\HOUSE\OLD\
作業中 WORK 1995
C:\WORK\
部品 全部
C:\PARTS\
ルート
C:\\
Parts B-series
C:\PARTS\B
EOF
}

# Header lines: "#", the section number, the kind ("%" launch batch, "!"
# application, other: a plain entry), for "%" an optional three-byte
# extension, then the title.  The body lines follow.  "##" ends the template.
# The demo starts nothing: each section shows what it would start and waits
# for a key, so that what Enter did is seen before ziz comes back.
rozere_dat() {
  cat <<'EOF'
#0% 標準 zo_duv で開く
echo Here the launch would start: zo_duv %zivedo%
echo The drawing on the host is %zivedo_host%
pause
#1%DXF DXFを変換して開く
echo Here the launch would start: dxfconv %zivedo%
echo and then: zo_duv %zivedo%
pause
#2% 図面を読み取り専用で開く
echo Here the launch would start: zo_duv /r %zivedo%
pause
#3! 電卓
echo Here the launch would start: calc
pause
#4! ﾌﾟﾛｯﾀ出力
echo Here the launch would start: plot
pause
#5- ---- 設定 ----
##
EOF
}

# The start directory of tools/demo-dos.sh, C:\ZIZDOS: the same selectors,
# and a template whose lines DOS runs (DOSBox's COMMAND.COM): the CAD
# program's stand-in is the DOS batch file C:\ZO_DUV\ZO_DUV.BAT below.
rozere_dos() {
  cat <<'EOF'
#0% 標準 zo_duv で開く
call C:\ZO_DUV\ZO_DUV.BAT %zivedo%
#1% 図面を読み取り専用で開く
call C:\ZO_DUV\ZO_DUV.BAT %zivedo% /R
#3! DOSのコマンド
echo Type EXIT to come back to ziz.
command
##
EOF
}

# The CAD program's stand-in for the DOS demo: it shows the drawing it was
# given, with DIR, and waits for a key, as the real one would open it.
zo_duv_bat() {
  cat <<'EOF'
@echo off
echo.
echo  zo_duv, the CAD program of the demo (a batch file, C:\ZO_DUV\ZO_DUV.BAT)
echo  The drawing to open: %1 %2
echo.
dir %1
echo.
echo  Press a key: the CAD program ends, and ziz comes back on this drawing.
pause >nul
EOF
}

# The CAD program's index: full paths without the extension.
zo_duv_index() {
  cat <<'EOF'
C:\DATA\PLAN01
C:\DATA\PLAN02
C:\DATA\KITCHEN
C:\DATA\ｱﾊﾟｰﾄ1
C:\DATA\HOUSE\HOUSE-A
C:\DATA\HOUSE\OLD\OLD1990
C:\WORK\W950312
C:\PARTS\BOLT10
C:\SAMPLE
EOF
}

# The index of the data directory C:\DATA\HOUSE (the E key finds it there).
house_index() {
  cat <<'EOF'
C:\DATA\HOUSE\HOUSE-A
C:\DATA\HOUSE\HOUSE-B
C:\DATA\HOUSE\1F
EOF
}

# --- writing ---------------------------------------------------------------

cp932() { iconv -f UTF-8 -t CP932; }

# UTF-8 lines on stdin -> CP932 lines ending in CR LF in $1; a line of more
# than $2 bytes is refused.
text_file() {
  local out=$1 max=$2 line n
  : >"$out"
  while IFS= read -r line; do
    n=$(printf '%s' "$line" | cp932 | wc -c)
    [ "$n" -le "$max" ] || die "$out: line longer than $max bytes: $line"
    printf '%s\r\n' "$line" | cp932 >>"$out"
  done
}

# A DOS 8.3 name: in CP932, 1-8 bytes, optionally a dot and 1-3 more; no
# blank, control byte or "*+,/:;<=>?[\]|; no lower-case letter.
check_83() {
  local name=$1 b bad='[]["*+,/:;<=>?\|[:space:][:cntrl:]]'
  b=$(printf '%s' "$name" | cp932)
  [[ $b =~ ^[^.]{1,8}(\.[^.]{1,3})?$ ]] || die "$name: not a DOS 8.3 name"
  [[ ! $b =~ $bad ]] || die "$name: not a DOS 8.3 name"
  [[ $name != *[a-z]* ]] || die "$name: lower case"
}

header() {
  # "RUD1", version 3, one sheet, scale 100, paper 2 (A2), then padding.
  printf 'RUD1\000\003\001\000\144\000\002\000'
  printf '\000%.0s' 1 2 3 4 5 6 7 8 9 10 11 12
  printf '\377\377\377\377'
  printf '\000%.0s' 1 2 3 4 5 6 7 8 9 10 11 12
}

filler() {
  # An entity table of our own: a count, a layer name and a few records.
  printf 'ENT\000\010\000LAYER0\000\000'
  local i
  for i in 1 2 3 4 5 6 7 8; do
    printf '\001\000%s\000\000\200\377\177' "$i"
  done
}

comment() {
  local text=$1 max=$2 b
  b=$(printf '%s' "$text" | cp932 | wc -c)
  [ "$b" -le "$max" ] || die "comment longer than $max bytes: $text"
  printf '%s' "$text" | cp932
  printf '\000\r\n'
}

drawing() {
  local out=$1 c1=$2 c2=$3
  { header; comment "$c1" 30; comment "$c2" 29; filler; } >"$out"
}

set_times() {
  local dir=$1 kind path when c1 c2
  while IFS='|' read -r kind path when c1 c2; do
    [ -e "$dir/$path" ] || die "$dir/$path: missing"
    touch -d "$when" "$dir/$path"
  done < <(drawings)
}

build() {
  local dir=$1 kind path when c1 c2 d parts
  [ "$(header | tr -d '\r\n\032' | wc -c)" -eq 40 ] || die "header is not 40 clean bytes"
  mkdir -p "$dir"
  rm -rf "${dir:?}/ZIZ" "$dir/ZIZDOS" "$dir/ZO_DUV" "$dir/DATA" "$dir/WORK" "$dir/PARTS" \
    "$dir/SAMPLE.RUD"
  mkdir -p "$dir/ZIZ" "$dir/ZIZDOS" "$dir/ZO_DUV"

  while IFS='|' read -r kind path when c1 c2; do
    IFS=/ read -r -a parts <<<"$path"
    for d in "${parts[@]}"; do check_83 "$d"; done
    mkdir -p "$dir/$(dirname "$path")"
    case $kind in
      rud) drawing "$dir/$path" "$c1" "$c2" ;;
      empty) : >"$dir/$path" ;;
      *) die "$path: unknown kind $kind" ;;
    esac
  done < <(drawings)

  text_file "$dir/ZIZ/ZIZ.CFG" 48 < <(ziz_cfg)
  text_file "$dir/ZIZ/ROZERE.DAT" 253 < <(rozere_dat)
  text_file "$dir/ZIZDOS/ZIZ.CFG" 48 < <(ziz_cfg)
  text_file "$dir/ZIZDOS/ROZERE.DAT" 253 < <(rozere_dos)
  text_file "$dir/ZO_DUV/ZO_DUV.BAT" 253 < <(zo_duv_bat)
  text_file "$dir/ZO_DUV/ZE_RADA0.000" 48 < <(zo_duv_index)
  text_file "$dir/DATA/HOUSE/ZE_RADA0.000" 48 < <(house_index)

  # Every index entry names a drawing of the demo.
  local entry host
  while IFS= read -r entry; do
    host=${entry#C:\\}
    host=${host//\\//}.RUD
    [ -f "$dir/$host" ] || die "index entry $entry: no drawing $host"
  done < <(zo_duv_index; house_index)

  set_times "$dir"
}

case ${1-} in
  --times)
    [ $# -eq 2 ] || die "usage: make-demo.sh --times DIR"
    set_times "$2"
    ;;
  -*)
    die "usage: make-demo.sh [DIR] | --times DIR"
    ;;
  *)
    build "${1:-$here}"
    ;;
esac
