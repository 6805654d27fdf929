"""The benchmark's own drive: drawings in ziz's format with Shift-JIS
comments, the configuration files that open them, and a tree of 399
directories.

    C/ZO_DUV/ZE_RADA0.000    the CAD program's index
    C/D119/                  119 drawings (what ziz's file list holds)
    C/D4000/                 4000 drawings
    C/L4000/                 the same 4000 with their host names in lower case
    C/D40000/                40,000 drawings (ziz keeps the first 4000)
    C/Z119/ZIZ.CFG           start folders: the first selector is C:\\D119\\,
    C/Z4000/ZIZ.CFG          C:\\D4000\\, C:\\L4000\\, C:\\D40000\\ and D:\\
    C/Z4000L/ZIZ.CFG         (the tree)
    C/Z40000/ZIZ.CFG
    C/ZTREE/ZIZ.CFG
    TREE/                    drive D: 399 directories, some holding drawings

Everything is made from fixed tables and counters, so that every run and
every machine measures the same files."""

import os
import shutil
import time

VERSION = "3"  # bump when the data changes, so that old copies are remade

PREFIXES = ["PLAN", "ELEV", "SECT", "SITE", "DTL", "ｱﾊﾟｰﾄ", "ﾏﾝｼｮﾝ", "STR", "KITCH", "ROOF"]
DRAWINGS = ["平面図", "立面図", "断面図", "配置図", "詳細図", "矩計図", "設備図", "構造図",
            "屋根伏図", "展開図", "建具表", "外構図"]
OWNERS = ["Ａ邸", "Ｂ邸", "Ｃ邸", "第２期", "事務所棟", "ｱﾊﾟｰﾄ 東", "倉庫", "集会所"]
NOTES = ["S=1/100", "S=1/50", "S=1/200", "木造２階建", "ＲＣ造３階建", "鉄骨造平屋",
         "延床32坪", "ﾕﾆｯﾄﾊﾞｽ 1616", "北側道路 6m", "下書き", "施主打合せ", "確認申請用"]


def cp932(text):
    return text.encode("cp932")


def drawing_bytes(c1, c2, serial):
    # A 40-byte header of our own (no CR, LF or Ctrl+Z in it), each comment
    # ended by a NUL and CR LF, then filler up to a plausible size.
    header = b"RUD1" + bytes([0x01, 0x00, 0x64, 0x00]) + bytes(32)
    body = header + cp932(c1) + b"\x00\r\n" + cp932(c2) + b"\x00\r\n"
    filler = bytes(((serial * 7 + i) % 251) + 1 for i in range(256))
    return body + filler * 8


def drawing_name(i):
    if i >= 10000:  # past what the prefixes leave room for
        return f"B{i:07d}.RUD"
    prefix = PREFIXES[i % len(PREFIXES)]
    room = 8 - len(cp932(prefix))
    return f"{prefix}{i // len(PREFIXES):0{room}d}.RUD"


def comments(i):
    c1 = f"{OWNERS[i % len(OWNERS)]} {DRAWINGS[i % len(DRAWINGS)]}"
    c2 = f"{NOTES[(i * 5) % len(NOTES)]} No.{i}"
    return c1, c2


def drawing_time(i):
    base = time.mktime((1995, 1, 1, 9, 0, 0, 0, 0, -1))
    return base + (i * 7919 % 1000) * 86400 + (i * 37 % 600) * 60


def newest(count):
    """The number of the newest of drawings 0 .. count - 1 (the first that S
    shows)."""
    return max(range(count), key=lambda i: (drawing_time(i), -i))


def write_drawings(folder, count, first=0, lower=False):
    os.makedirs(folder, exist_ok=True)
    for i in range(first, first + count):
        name = drawing_name(i)
        path = os.path.join(folder, name.lower() if lower else name)
        c1, c2 = comments(i)
        with open(path, "wb") as f:
            f.write(drawing_bytes(c1, c2, i))
        when = drawing_time(i)
        os.utime(path, (when, when))


def write_text(path, lines):
    with open(path, "wb") as f:
        for line in lines:
            f.write(cp932(line) + b"\r\n")


def write_config(folder, first_selector):
    os.makedirs(folder, exist_ok=True)
    write_text(os.path.join(folder, "ZIZ.CFG"), [
        "C:\\ZO_DUV",
        "図面 119", "C:\\D119\\",
        "図面 4000", "C:\\D4000\\",
        "ツリー", "D:\\",
    ] if first_selector == "119" else [
        "C:\\ZO_DUV",
        "図面 4000", "C:\\D4000\\",
        "図面 119", "C:\\D119\\",
    ] if first_selector == "4000" else [
        "C:\\ZO_DUV",
        "小文字 4000", "C:\\L4000\\",
        "図面 4000", "C:\\D4000\\",
    ] if first_selector == "4000L" else [
        "C:\\ZO_DUV",
        "図面 40000", "C:\\D40000\\",
        "図面 119", "C:\\D119\\",
    ] if first_selector == "40000" else [
        "C:\\ZO_DUV",
        "ツリー", "D:\\",
        "図面 119", "C:\\D119\\",
    ])


def write_tree(root):
    """root plus 7 + 49 + 342 directories: 399 in all, four levels deep.
    Every fifth directory below the root holds two drawings."""
    count = 1
    os.makedirs(root, exist_ok=True)
    dirs = []
    for a in range(7):
        dirs.append(f"P{a}")
        for b in range(7):
            dirs.append(f"P{a}/S{a}{b}")
            for c in range(7):
                if a == 6 and b == 6 and c == 6:
                    continue  # 343 would make 400
                dirs.append(f"P{a}/S{a}{b}/L{a}{b}{c}")
    for n, d in enumerate(dirs):
        path = os.path.join(root, d)
        os.makedirs(path, exist_ok=True)
        count += 1
        if n % 5 == 0:
            write_drawings(path, 2, first=n)
    assert count == 399, count


def make(where):
    """Builds the drive in `where` unless a copy of this version is there."""
    stamp = os.path.join(where, "VERSION")
    if os.path.exists(stamp) and open(stamp).read() == VERSION:
        return
    shutil.rmtree(where, ignore_errors=True)
    c = os.path.join(where, "C")
    os.makedirs(os.path.join(c, "ZO_DUV"))
    write_text(os.path.join(c, "ZO_DUV", "ZE_RADA0.000"),
               [f"C:\\D119\\{drawing_name(i)[:-4]}" for i in range(0, 119, 9)])
    write_drawings(os.path.join(c, "D119"), 119)
    write_drawings(os.path.join(c, "D4000"), 4000)
    write_drawings(os.path.join(c, "L4000"), 4000, lower=True)
    write_config(os.path.join(c, "Z119"), "119")
    write_config(os.path.join(c, "Z4000"), "4000")
    write_config(os.path.join(c, "Z4000L"), "4000L")
    write_drawings(os.path.join(c, "D40000"), 40000)
    write_config(os.path.join(c, "Z40000"), "40000")
    write_config(os.path.join(c, "ZTREE"), "tree")
    write_tree(os.path.join(where, "TREE"))
    with open(stamp, "w") as f:
        f.write(VERSION)


if __name__ == "__main__":
    import sys
    make(sys.argv[1] if len(sys.argv) > 1 else "bench-data")
