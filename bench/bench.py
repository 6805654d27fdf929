"""ziz beside nnn and mc on the same drawings, in an 80 x 25 pseudo-terminal.

    python3 bench/bench.py --ziz build-bench/ziz [--package PATH] [--runs N] [--data DIR]

Every figure is the median of the runs; every ratio is the median of the
ratios of the runs (each measurement runs once in each round, so the pair
shares the moment), with the quartiles of those ratios as its spread.
--package names the ziz that the Debian package installs, measured beside
the other.  Times are taken from just before the program is spawned (or the key is written) to the last byte it sends
before its output settles; bytes are all that it sends for the step.  The
measurements run in turn, one run each, so that a slow moment of the machine
falls on all of them alike, and their order turns by one each round.

"Complete" first frame, per program: the output has settled after
    ziz  the frame's bottom-right corner (┘, the last cell of the frame),
    nnn  the status line's position, "1/119" (written after the list),
    mc   the button bar's "Quit" (its bottom row), and the subshell's prompt
         if it comes before the output settles.

Keys: Down and PgDn as a terminal sends them (arrows in the mode the
program asked for); "next pane" is ziz's Right, mc's Tab (the other panel)
and nnn's Tab (its next context); quit is q, F10 (mc, asked not to confirm)
and Q (nnn).  The tree read is ziz's T on 399 directories, from the key to
the last byte, beside `find DIR -type d` over the same tree, spawned and
waited for as a whole process in the same round.  Peak memory is VmHWM from the
program's /proc status, read until it exits.  The system calls before the
first frame are those strace shows up to ziz's first write to the terminal,
counted in one start of each build, apart from the rounds.

S and F over 4000 drawings, ziz alone: the same drawings under host names
in upper case (as DOS writes them) and in lower case, each from the key (for
F, the Enter after its text) to the last byte; S first, then F with a text
that one comment holds, which reads the comment of every drawing.  The
first frame of 40,000 drawings, ziz alone, beside its 4000's and with its
peak memory: ziz lists the first 4000 of them."""

import argparse
import os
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


def programs(ziz, data, count, package=None):
    c = os.path.join(data, "C")
    folder = os.path.join(c, f"D{count}")
    found = {}
    for name, binary in (("ziz", ziz), ("deb", package)):
        if binary:
            found[name] = Program(name, [binary, "--drive", f"C={c}", "--drive", f"D={data}/TREE"],
                                  os.path.join(c, f"Z{count}"), "┘".encode(), b"q", None)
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


def calls_before_frame(p, env):
    """The system calls p makes before its first write to the terminal (its
    first frame), as strace shows them; None without strace."""
    strace = shutil.which("strace")
    if not strace:
        return None
    with tempfile.TemporaryDirectory(prefix="ziz-bench-strace-") as tmp:
        log = os.path.join(tmp, "calls")
        s = Session([strace, "-o", log] + p.argv, p.cwd, env)
        try:
            _, _, seen = s.settle(0, p.marker, quiet=FRAME_QUIET)
            if not seen:
                raise RuntimeError(f"{p.name} under strace: no first frame")
            s.send(p.quit_key)
            s.wait_exit()
        finally:
            s.close()
        n = 0
        with open(log, errors="replace") as f:
            for line in f:
                if line.startswith("write(1,"):
                    return n
                # A signal's arrival or the end is no call.
                if not line.startswith(("---", "+++")):
                    n += 1
        return None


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
    """S, then F, on the 4000 drawings of the first selector of `start`; the
    peak memory after F, which has read every comment."""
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
        r["hwm_kib"] = s.vm_hwm_kib()
        s.send(b"q")
        _, hwm = s.wait_exit()
        r["hwm_kib"] = max(h for h in (r["hwm_kib"], hwm, 0) if h is not None)
        return r
    finally:
        s.close()


def find_run(tree):
    """find over the same tree, spawned and waited for as a whole process:
    the reference walk, timed in the same round as T."""
    argv = ["find", tree, "-type", "d"]
    null = os.open(os.devnull, os.O_WRONLY)
    try:
        time.sleep(PAUSE)
        t0 = time.perf_counter()
        pid = os.posix_spawnp(argv[0], argv, os.environ,
                              file_actions=[(os.POSIX_SPAWN_DUP2, null, 1)])
        os.waitpid(pid, 0)
        return {"find_ms": (time.perf_counter() - t0) * 1000}
    finally:
        os.close(null)


def shared_libraries(binary):
    """How many shared libraries the binary loads (ldd's "=>" lines, the
    kernel's vDSO left out); None without ldd."""
    try:
        out = subprocess.run(["ldd", binary], capture_output=True, text=True).stdout
    except OSError:
        return None
    return sum(1 for line in out.splitlines() if "=>" in line and "vdso" not in line)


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


def paired(rows_a, rows_b, key, key_b=None):
    """The ratios a/b of the runs of one round each, as (median, first
    quartile, third quartile); None when not measured.  key_b names b's
    figure when it is not `key`."""
    kb = key_b or key
    rs = sorted(a[key] / b[kb] for a, b in zip(rows_a, rows_b)
                if a.get(key) and b.get(kb) and a[key] == a[key] and b[kb] == b[kb])
    if not rs:
        return None
    if len(rs) < 2:
        return rs[0], rs[0], rs[0]
    q = statistics.quantiles(rs, n=4, method="inclusive")
    return statistics.median(rs), q[0], q[2]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--ziz", required=True)
    ap.add_argument("--package", default=None, help="the ziz of the Debian package")
    ap.add_argument("--runs", type=int, default=21)
    ap.add_argument("--data", default=None, help="where the generated drive lies")
    args = ap.parse_args()

    ziz = os.path.abspath(args.ziz)
    package = os.path.abspath(args.package) if args.package else None
    data = os.path.abspath(args.data or os.path.join(os.path.dirname(ziz), "bench-data"))
    make_data.make(data)
    home = tempfile.mkdtemp(prefix="ziz-bench-home-")
    os.makedirs(os.path.join(home, ".config", "mc"))
    with open(os.path.join(home, ".config", "mc", "ini"), "w") as f:
        f.write("[Midnight-Commander]\nconfirm_exit=false\n")
    env = environment(home)

    p119 = programs(ziz, data, 119, package)
    p4000 = programs(ziz, data, 4000, package)
    p40000 = programs(ziz, data, 40000, package)
    names = list(p119)
    builds = [n for n in ("ziz", "deb") if n in names]
    binary = {"ziz": ziz, "deb": package}
    res119 = {n: [] for n in names}
    res4000 = {n: [] for n in names}
    res40000 = {b: [] for b in builds}
    tree = []
    finds = []
    upper = {b: [] for b in builds}
    lower = {b: [] for b in builds}
    # Every measurement runs once in each round, so that every ratio pairs
    # two runs of one round; the order turns by one each round, so that no
    # program always follows the same one.
    jobs = []
    for n in names:
        jobs.append(lambda n=n: res119[n].append(one_run(p119[n], env, ["down", "pgdn", "next"])))
        jobs.append(lambda n=n: res4000[n].append(one_run(p4000[n], env, [])))
    for b in builds:
        jobs.append(lambda b=b: res40000[b].append(one_run(p40000[b], env, [])))
        jobs.append(lambda b=b: upper[b].append(sort_search_run(binary[b], data, env, "Z4000")))
        jobs.append(lambda b=b: lower[b].append(sort_search_run(binary[b], data, env, "Z4000L")))
    jobs.append(lambda: tree.append(tree_run(ziz, data, env)))
    jobs.append(lambda: finds.append(find_run(os.path.join(data, "TREE"))))
    try:
        for r in range(args.runs):
            k = r % len(jobs)
            for job in jobs[k:] + jobs[:k]:
                job()
        # Counted once, apart from the timed rounds: the same each time.
        calls = {b: calls_before_frame(p119[b], env) for b in builds}
    finally:
        shutil.rmtree(home, ignore_errors=True)

    m = {n: {k: median(res119[n], k) for k in res119[n][0]} for n in names}
    m4 = {n: median(res4000[n], "frame_ms") for n in names}
    h4 = {n: median(res4000[n], "hwm_kib") for n in names}
    short = shortest.down_bytes(os.path.join(data, "C", "D119"))
    others = [n for n in names if n not in builds]
    pairs = [(b, o) for b in builds for o in others]

    cols = names + [f"{b}/{o}" for b, o in pairs]
    print(f"ziz beside nnn and mc: 80 x 25 pseudo-terminal, TERM=xterm-256color, "
          f"medians of {args.runs} rounds; ratios are paired medians"
          + ("; deb: the Debian package's ziz" if package else ""))
    print(f"{'':34}" + "".join(f"{c:>10}" for c in cols))

    def row(label, per, key=None, digits=2, runs=res119):
        cells = [fmt(per(n), digits) for n in names]
        for b, o in pairs:
            if key:
                p = paired(runs[b], runs[o], key)
                cells.append(f"{p[0]:.2f}" if p else "-")
            else:
                cells.append(ratio(per(b), per(o)))
        print(f"{label:34}" + "".join(f"{c:>10}" for c in cells))

    row("first frame, 119 drawings (ms)", lambda n: m[n]["frame_ms"], "frame_ms")
    row("first frame, 4000 drawings (ms)", lambda n: m4[n], "frame_ms", runs=res4000)
    row("first frame, 119: bytes", lambda n: m[n]["frame_bytes"], digits=0)
    row("end after q (ms)", lambda n: m[n]["quit_ms"], "quit_ms")
    row("Down: bytes", lambda n: m[n]["down_bytes"], digits=0)
    row("Down: to the last byte (ms)", lambda n: m[n]["down_ms"], "down_ms", 3)
    row("PgDn: bytes", lambda n: m[n]["pgdn_bytes"], digits=0)
    row("PgDn: to the last byte (ms)", lambda n: m[n]["pgdn_ms"], "pgdn_ms", 3)
    row("next pane (Right/Tab/Tab): bytes", lambda n: m[n]["next_bytes"], digits=0)
    row("next pane: to the last byte (ms)", lambda n: m[n]["next_ms"], "next_ms", 3)
    row("first frame, 119: system calls", lambda n: calls.get(n), digits=0)
    row("peak memory, 119 (MiB)", lambda n: m[n]["hwm_kib"] / 1024)
    row("peak memory, 4000 (MiB)", lambda n: h4[n] / 1024)
    for b in builds:
        p = paired(res40000[b], res4000[b], "frame_ms")
        print(f"{'first frame, 40000 drawings (ms)':34}{fmt(median(res40000[b], 'frame_ms')):>10}"
              f"   {b}; its 4000's x {p[0]:.2f} (paired), peak memory "
              f"{fmt(median(res40000[b], 'hwm_kib') / 1024)} MiB")
    for b, o in pairs:
        for label, runs in (("119", res119), ("4000", res4000)):
            p = paired(runs[b], runs[o], "frame_ms")
            if p:
                print(f"  first frame {label}, {b}/{o}: paired median {p[0]:.2f}, "
                      f"quartiles {p[1]:.2f}-{p[2]:.2f}")
    t_ms = median(tree, "tree_ms")
    find = median(finds, "find_ms")
    tf = paired(tree, finds, "tree_ms", "find_ms")
    shown = sum(1 for r in tree if r["tree_progress"])
    print(f"{'T, 399 directories (ms)':34}{fmt(t_ms):>10}   find -type d as a process: "
          f"{fmt(find)} ms, ziz/find {tf[0]:.2f} (paired, quartiles {tf[1]:.2f}-{tf[2]:.2f}); "
          f"{fmt(median(tree, 'tree_bytes'), 0)} bytes, "
          f"progress window sent in {shown} of {len(tree)} runs")
    print(f"Down, shortest output that redraws the two rows: {short} bytes; "
          f"ziz/shortest {ratio(m['ziz']['down_bytes'], short)}")
    print(f"{'4000 drawings, host names in':34}{'upper':>10}{'lower':>10}{'low/up':>10}")
    for b in builds:
        s_up, s_low = median(upper[b], "s_ms"), median(lower[b], "s_ms")
        f_up, f_low = median(upper[b], "f_ms"), median(lower[b], "f_ms")
        sp, fp = paired(lower[b], upper[b], "s_ms"), paired(lower[b], upper[b], "f_ms")
        print(f"{'  ' + b + ': S, newest first (ms)':34}{fmt(s_up):>10}{fmt(s_low):>10}"
              f"{sp[0] if sp else float('nan'):>10.2f}")
        print(f"{'  ' + b + ': F, every comment read (ms)':34}{fmt(f_up):>10}{fmt(f_low):>10}"
              f"{fp[0] if fp else float('nan'):>10.2f}")
        print(f"{'  ' + b + ': peak memory after F (MiB)':34}"
              f"{fmt(median(upper[b], 'hwm_kib') / 1024):>10}"
              f"{fmt(median(lower[b], 'hwm_kib') / 1024):>10}")

    z = m["ziz"]
    nnn = m.get("nnn", {})

    def frame_ratio(b):
        p = paired(res119[b], res119["nnn"], "frame_ms") if "nnn" in names else None
        return (p[0], 1.0) if p else (float("nan"), 1.0)

    def pair_goal(label, rows_a, rows_b, key, limit):
        p = paired(rows_a, rows_b, key)
        return (label, p[0], 1.0, limit) if p else (label, float("nan"), 1.0, limit)

    goals = [
        ("first frame, 119 drawings <= 0.5 x nnn", *frame_ratio("ziz"), 0.5),
        pair_goal("first frame, 4000 <= 3 x its 119", res4000["ziz"], res119["ziz"],
                  "frame_ms", 3.0),
        ("Down bytes <= 1.2 x shortest", z["down_bytes"], short, 1.2),
        ("Down bytes <= mc", z["down_bytes"], m.get("mc", {}).get("down_bytes"), 1.0),
        pair_goal("Down latency <= nnn", res119["ziz"], res119.get("nnn", []), "down_ms", 1.0),
        ("T <= 2 x find", tf[0] if tf else float("nan"), 1.0, 2.0),
        ("system calls before the first frame <= 120", calls.get("ziz"), 120, 1.0),
    ]
    for b in builds:
        goals += [
            (f"{b}: peak memory, 119 <= 4 MiB", m[b]["hwm_kib"], 4096, 1.0),
            (f"{b}: peak memory, 4000 <= 4 MiB", h4[b], 4096, 1.0),
            (f"{b}: peak memory, 40000 <= 4 MiB", median(res40000[b], "hwm_kib"), 4096, 1.0),
            (f"{b}: peak memory after F <= 4 MiB",
             max(median(upper[b], "hwm_kib"), median(lower[b], "hwm_kib")), 4096, 1.0),
            # No slower with lower-case host names; the margin is the noise.
            pair_goal(f"{b}: S, lower case <= upper case", lower[b], upper[b], "s_ms", 1.1),
            pair_goal(f"{b}: F, lower case <= upper case", lower[b], upper[b], "f_ms", 1.1),
        ]
    if "deb" in names:
        goals.insert(1, ("deb: first frame, 119 <= 0.6 x nnn", *frame_ratio("deb"), 0.6))
        # Each shared library is loaded at every start: the C library alone.
        goals.append(("deb: shared libraries <= 1 (libc)", shared_libraries(package), 1, 1.0))
    print("goals")
    failed = 0
    for label, a, b, limit in goals:
        if b is None or a != a or b != b:
            print(f"  {label:40} not measured")
            continue
        ok = a <= limit * b
        failed += 0 if ok else 1
        print(f"  {label:40} {a / b:6.2f} (limit {limit:.1f})  {'met' if ok else 'NOT met'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
