"""ziz beside nnn and mc on the same drawings, in an 80 x 25 pseudo-terminal.

    python3 bench/bench.py --ziz build-bench/ziz [--runs N] [--data DIR]

Every figure is the median of the runs.  Times are taken from just before
the program is spawned (or the key is written) to the last byte it sends
before its output settles; bytes are all that it sends for the step.  The
programs run in turn, one run each, so that a slow moment of the machine
falls on all of them alike.

"Complete" first frame, per program: the output has settled after
    ziz  the frame's bottom-right corner (┘, the last cell of the frame),
    nnn  the status line's position, "1/119" (written after the list),
    mc   the button bar's "Quit" (its bottom row), and the subshell's prompt
         if it comes before the output settles.

Keys: Down and PgDn as a terminal sends them (arrows in the mode the
program asked for); "next pane" is ziz's Right, mc's Tab (the other panel)
and nnn's Tab (its next context); quit is q, F10 (mc, asked not to confirm)
and Q (nnn).  The tree read is ziz's T on 399 directories, from the key to
the last byte, beside `find DIR -type d` over the same tree run as a
process (hyperfine when installed).  Peak memory is VmHWM from the
program's /proc status, read until it exits.

S and F over 4000 drawings, ziz alone: the same drawings under host names
in upper case (as DOS writes them) and in lower case, each from the key (for
F, the Enter after its text) to the last byte; S first, then F with a text
that one comment holds, which reads the comment of every drawing."""

import argparse
import json
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_data  # noqa: E402
from pty_session import Session  # noqa: E402
import shortest  # noqa: E402

FRAME_QUIET = 0.15  # the output has settled: nothing more for this long
PAUSE = 0.1  # between two runs: what the last one left behind (mc's subshell) ends
KEY_QUIET = 0.08
TREE_QUIET = 0.3
PGDN = b"\x1b[6~"
F10 = b"\x1b[21~"
PROGRESS_TITLE = "サブディレクトリ調査中".encode()


def environment(home):
    return {
        "TERM": "xterm-256color",
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
        "HOME": home,
        "PATH": "/usr/bin:/bin",
        "SHELL": "/bin/bash",
    }


class Program:
    """How to start one program on one data set, and its keys."""

    def __init__(self, name, argv, cwd, marker, quit_key, next_pane):
        self.name = name
        self.argv = argv
        self.cwd = cwd
        self.marker = marker
        self.quit_key = quit_key
        self.next_pane = next_pane


def programs(ziz, data, count):
    c = os.path.join(data, "C")
    folder = os.path.join(c, f"D{count}")
    found = {
        "ziz": Program("ziz", [ziz, "--drive", f"C={c}", "--drive", f"D={data}/TREE"],
                       os.path.join(c, f"Z{count}"), "┘".encode(), b"q", None),
    }
    nnn = shutil.which("nnn")
    if nnn:
        # -Q: no question at the quit; -o: only Enter opens a file.
        found["nnn"] = Program("nnn", [nnn, "-Q", "-o"], folder, f"1/{count}".encode(),
                               b"Q", b"\t")
    mc = shutil.which("mc")
    if mc:
        found["mc"] = Program("mc", [mc], folder, b"Quit", F10, b"\t")
    return found


def one_run(p, env, keys):
    """Starts p, waits for its first frame, types `keys` (names), quits.
    Returns a dict of figures."""
    time.sleep(PAUSE)
    s = Session(p.argv, p.cwd, env)
    try:
        got, t, seen = s.settle(0, p.marker, quiet=FRAME_QUIET)
        if not seen:
            raise RuntimeError(f"{p.name}: no first frame (marker {p.marker!r} never came)")
        r = {"frame_ms": t * 1000, "frame_bytes": len(got)}
        for k in keys:
            data = {"down": lambda: s.arrow(b"B"), "pgdn": lambda: PGDN,
                    "next": lambda: p.next_pane or s.arrow(b"C")}[k]()
            since = len(s.output)
            sent = s.send(data)
            got, t, _ = s.settle(since, quiet=KEY_QUIET)
            r[k + "_bytes"] = len(got)
            r[k + "_ms"] = (t - sent) * 1000 if got else float("nan")
        # The peak only grows: the last look before the quit, and the last
        # one the program's exit leaves.
        before = s.vm_hwm_kib()
        sent = s.send(p.quit_key)
        ended, hwm = s.wait_exit()
        r["quit_ms"] = (ended - sent) * 1000
        r["hwm_kib"] = max(h for h in (before, hwm, 0) if h is not None)
        return r
    finally:
        s.close()


def tree_run(ziz, data, env):
    """T on the tree of 399 directories: from the key to the last byte."""
    c = os.path.join(data, "C")
    argv = [ziz, "--drive", f"C={c}", "--drive", f"D={data}/TREE"]
    time.sleep(PAUSE)
    s = Session(argv, os.path.join(c, "ZTREE"), env)
    try:
        _, _, seen = s.settle(0, "┘".encode(), quiet=FRAME_QUIET)
        if not seen:
            raise RuntimeError("ziz: no first frame on the tree drive")
        since = len(s.output)
        sent = s.send(b"t")
        got, t, _ = s.settle(since, quiet=TREE_QUIET)
        s.send(b"q")
        s.wait_exit()
        return {"tree_ms": (t - sent) * 1000, "tree_bytes": len(got),
                "tree_progress": PROGRESS_TITLE in got}
    finally:
        s.close()


SEARCH_TEXT = "No.1234"  # comment 2 of drawing 1234 only


def sort_search_run(ziz, data, env, start):
    """S, then F, on the 4000 drawings of the first selector of `start`."""
    c = os.path.join(data, "C")
    argv = [ziz, "--drive", f"C={c}", "--drive", f"D={data}/TREE"]
    newest = make_data.drawing_name(make_data.newest(4000))[:-4].encode()
    time.sleep(PAUSE)
    s = Session(argv, os.path.join(c, start), env)
    try:
        _, _, seen = s.settle(0, "┘".encode(), quiet=FRAME_QUIET)
        if not seen:
            raise RuntimeError(f"ziz: no first frame in {start}")
        r = {}
        since = len(s.output)
        sent = s.send(b"s")
        _, t, seen = s.settle(since, newest, quiet=KEY_QUIET, limit=600)
        if not seen:
            raise RuntimeError(f"ziz: S in {start} did not show {newest!r} first")
        r["s_ms"] = (t - sent) * 1000
        for key in (b"f", SEARCH_TEXT.encode()):
            since = len(s.output)
            s.send(key)
            s.settle(since, quiet=KEY_QUIET)
        since = len(s.output)
        sent = s.send(b"\r")
        _, t, seen = s.settle(since, SEARCH_TEXT.encode(), quiet=KEY_QUIET, limit=600)
        if not seen:
            raise RuntimeError(f"ziz: F in {start} did not find {SEARCH_TEXT}")
        r["f_ms"] = (t - sent) * 1000
        s.send(b"q")
        s.wait_exit()
        return r
    finally:
        s.close()


def find_ms(tree, runs):
    """find over the same tree, spawned and waited for: the reference walk."""
    argv = ["find", tree, "-type", "d"]
    if shutil.which("hyperfine"):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "find.json")
            subprocess.run(["hyperfine", "-N", "--warmup", "5", "--runs", str(max(runs, 30)),
                            "--export-json", out, "--output", "null", shlex.join(argv)],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(out) as f:
                return statistics.median(json.load(f)["results"][0]["times"]) * 1000, "hyperfine"
    times = []
    null = os.open(os.devnull, os.O_WRONLY)
    for _ in range(max(runs, 30) + 5):
        t0 = time.perf_counter()
        pid = os.posix_spawnp(argv[0], argv, os.environ,
                              file_actions=[(os.POSIX_SPAWN_DUP2, null, 1)])
        os.waitpid(pid, 0)
        times.append((time.perf_counter() - t0) * 1000)
    os.close(null)
    return statistics.median(times[5:]), "posix_spawn"


def median(rows, key):
    vals = [r[key] for r in rows if r.get(key) is not None and r[key] == r[key]]
    return statistics.median(vals) if vals else float("nan")


def fmt(v, digits=2):
    if v is None or v != v:
        return "-"
    if isinstance(v, int) or float(v).is_integer() and abs(v) >= 100:
        return str(int(round(v)))
    return f"{v:.{digits}f}"


def ratio(a, b):
    if a is None or b is None or a != a or b != b or b == 0:
        return "-"
    return f"{a / b:.2f}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--ziz", required=True)
    ap.add_argument("--runs", type=int, default=11)
    ap.add_argument("--data", default=None, help="where the generated drive lies")
    args = ap.parse_args()

    ziz = os.path.abspath(args.ziz)
    data = os.path.abspath(args.data or os.path.join(os.path.dirname(ziz), "bench-data"))
    make_data.make(data)
    home = tempfile.mkdtemp(prefix="ziz-bench-home-")
    os.makedirs(os.path.join(home, ".config", "mc"))
    with open(os.path.join(home, ".config", "mc", "ini"), "w") as f:
        f.write("[Midnight-Commander]\nconfirm_exit=false\n")
    env = environment(home)

    p119 = programs(ziz, data, 119)
    p4000 = programs(ziz, data, 4000)
    names = list(p119)
    res119 = {n: [] for n in names}
    res4000 = {n: [] for n in names}
    tree = []
    upper, lower = [], []
    try:
        for _ in range(args.runs):
            for n in names:
                res119[n].append(one_run(p119[n], env, ["down", "pgdn", "next"]))
                res4000[n].append(one_run(p4000[n], env, []))
            tree.append(tree_run(ziz, data, env))
            upper.append(sort_search_run(ziz, data, env, "Z4000"))
            lower.append(sort_search_run(ziz, data, env, "Z4000L"))
    finally:
        shutil.rmtree(home, ignore_errors=True)
    find, find_how = find_ms(os.path.join(data, "TREE"), args.runs)

    m = {n: {k: median(res119[n], k) for k in res119[n][0]} for n in names}
    m4 = {n: median(res4000[n], "frame_ms") for n in names}
    short = shortest.down_bytes(os.path.join(data, "C", "D119"))

    cols = names + [f"ziz/{n}" for n in names if n != "ziz"]
    print(f"ziz beside nnn and mc: 80 x 25 pseudo-terminal, TERM=xterm-256color, "
          f"medians of {args.runs} runs")
    print(f"{'':34}" + "".join(f"{c:>10}" for c in cols))

    def row(label, per, digits=2):
        vals = [per(n) for n in names]
        z = vals[0]
        cells = [fmt(v, digits) for v in vals] + [ratio(z, v) for v in vals[1:]]
        print(f"{label:34}" + "".join(f"{c:>10}" for c in cells))

    row("first frame, 119 drawings (ms)", lambda n: m[n]["frame_ms"])
    row("first frame, 4000 drawings (ms)", lambda n: m4[n])
    row("first frame, 119: bytes", lambda n: m[n]["frame_bytes"], 0)
    row("end after q (ms)", lambda n: m[n]["quit_ms"])
    row("Down: bytes", lambda n: m[n]["down_bytes"], 0)
    row("Down: to the last byte (ms)", lambda n: m[n]["down_ms"], 3)
    row("PgDn: bytes", lambda n: m[n]["pgdn_bytes"], 0)
    row("PgDn: to the last byte (ms)", lambda n: m[n]["pgdn_ms"], 3)
    row("next pane (Right/Tab/Tab): bytes", lambda n: m[n]["next_bytes"], 0)
    row("next pane: to the last byte (ms)", lambda n: m[n]["next_ms"], 3)
    row("peak memory, VmHWM (MiB)", lambda n: m[n]["hwm_kib"] / 1024)
    t_ms = median(tree, "tree_ms")
    shown = sum(1 for r in tree if r["tree_progress"])
    print(f"{'T, 399 directories (ms)':34}{fmt(t_ms):>10}   find: {fmt(find)} ms ({find_how}), "
          f"ziz/find {ratio(t_ms, find)}; {fmt(median(tree, 'tree_bytes'), 0)} bytes, "
          f"progress window sent in {shown} of {len(tree)} runs")
    print(f"Down, shortest output that redraws the two rows: {short} bytes; "
          f"ziz/shortest {ratio(m['ziz']['down_bytes'], short)}")
    s_up, s_low = median(upper, "s_ms"), median(lower, "s_ms")
    f_up, f_low = median(upper, "f_ms"), median(lower, "f_ms")
    print(f"{'4000 drawings, host names in':34}{'upper':>10}{'lower':>10}{'low/up':>10}")
    print(f"{'  S, newest first (ms)':34}{fmt(s_up):>10}{fmt(s_low):>10}{ratio(s_low, s_up):>10}")
    print(f"{'  F, every comment read (ms)':34}{fmt(f_up):>10}{fmt(f_low):>10}{ratio(f_low, f_up):>10}")

    z = m["ziz"]
    goals = [
        ("first frame, 119 drawings <= nnn", z["frame_ms"], m.get("nnn", {}).get("frame_ms"), 1.0),
        ("first frame, 4000 <= 3 x its 119", m4["ziz"], z["frame_ms"], 3.0),
        ("Down bytes <= 1.2 x shortest", z["down_bytes"], short, 1.2),
        ("Down bytes <= mc", z["down_bytes"], m.get("mc", {}).get("down_bytes"), 1.0),
        ("Down latency <= nnn", z["down_ms"], m.get("nnn", {}).get("down_ms"), 1.0),
        ("T <= 2 x find", t_ms, find, 2.0),
        ("peak memory <= 4 MiB", z["hwm_kib"], 4096, 1.0),
        # No slower with lower-case host names; the margin is the noise.
        ("S, lower case <= upper case", s_low, s_up, 1.1),
        ("F, lower case <= upper case", f_low, f_up, 1.1),
    ]
    print("goals")
    failed = 0
    for label, a, b, limit in goals:
        if b is None or a != a or b != b:
            print(f"  {label:36} not measured")
            continue
        ok = a <= limit * b
        failed += 0 if ok else 1
        print(f"  {label:36} {a / b:6.2f} (limit {limit:.1f})  {'met' if ok else 'NOT met'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
