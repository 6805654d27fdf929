"""The fewest bytes a terminal needs for ziz's Down from the first drawing:
the two file-pane rows that change, and nothing else.

Each row of the file pane (80 columns) is the drawing's name in columns 41
to 48, column 49 left as the frame drew it (a blank in 13h), and the first
29 bytes of its comment line in columns 50 to 78.  Down redraws row 1 in 1Bh
(bright cyan on blue) and row 2 in 9Bh (bright cyan on bright blue).  The
shortest output, for a terminal that speaks ANSI (xterm-256color):

    CUP to row 1, column 41     ESC [ 4 ; 4 2 H
    SGR: from 13h, the frame attribute the screen was last drawn in, only
         the foreground changes                       ESC [ 9 6 m
    the name, the blank of column 49 (blue on blue looks the same in 13h
    and 1Bh, so it is one byte), the comment: UTF-8
    CUP to row 2, column 41     ESC [ 5 ; 4 2 H
    SGR: only the background changes                  ESC [ 1 0 4 m
    the name; column 49 stays blue, so it is stepped over (ESC [ C); the
    comment

(or the rows the other way round, whichever is shorter).  No attribute
reset and no cursor move is needed afterwards: the cursor is hidden."""

import os

COMMENT_WIDTH = 29


def lead(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def field(text, width):
    """The first `width` bytes of CP932 text, a character cut in half by the
    limit turned into a blank; padded with blanks."""
    out = bytearray()
    i = 0
    while i < len(text) and len(out) < width:
        n = 2 if lead(text[i]) and i + 1 < len(text) else 1
        if len(out) + n > width:
            out += b" "
            break
        out += text[i:i + n]
        i += n
    return bytes(out) + b" " * (width - len(out))


def comment_line(path):
    """Comment 1, "/", comment 2, blanks to 64: each read as ziz reads it,
    from offset 40 to a line feed or its limit, its text ending at a NUL."""
    with open(path, "rb") as f:
        f.seek(40)
        data = f.read(200)

    def one(pos, limit):
        chunk = data[pos:pos + limit]
        lf = chunk.find(b"\n")
        if lf >= 0:
            chunk = chunk[:lf + 1]
        return chunk.split(b"\0")[0].rstrip(b"\n"), pos + len(chunk)

    c1, pos = one(0, 32)
    c2, _ = one(pos, 31)
    return (c1 + b"/" + c2).ljust(64, b" ")


def utf8_len(cp932):
    return len(cp932.decode("cp932").encode("utf-8"))


def row_texts(path):
    name = os.path.basename(path).encode("cp932")
    base = field(name.split(b".")[0], 8)
    return utf8_len(base), utf8_len(field(comment_line(path), COMMENT_WIDTH))


def down_bytes(folder):
    """The shortest output for Down on the first two drawings of `folder` in
    directory order, the order ziz lists them in."""
    names = [n for n in os.listdir(folder) if n.upper().endswith(".RUD")]
    (n1, c1), (n2, c2) = (row_texts(os.path.join(folder, n)) for n in names[:2])
    cup = len("\x1b[4;42H")
    old_first = cup + len("\x1b[96m") + n1 + 1 + c1 + cup + len("\x1b[104m") + n2 + 3 + c2
    new_first = cup + len("\x1b[96;104m") + n2 + 3 + c2 + cup + len("\x1b[44m") + n1 + 1 + c1
    return min(old_first, new_first)
