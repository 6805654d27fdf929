"""One program on a pseudo-terminal of its own, driven like a person at a
terminal would: keys written to it, everything it sends read back with the
time each piece arrived.

Only the standard library: pty, os, select, time, fcntl, termios, struct."""

import fcntl
import os
import pty
import select
import struct
import termios
import time


class Session:
    """Starts argv on a new pseudo-terminal of cols x rows.

    The clock starts just before the program is spawned; every time below is
    in seconds from then."""

    def __init__(self, argv, cwd, env, cols=80, rows=25):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        slave_name = os.ttyname(slave)
        os.close(slave)
        # posix_spawn (a vfork underneath) costs the same for every program
        # and far less than a fork of this interpreter.  A new session opens
        # the terminal as its controlling terminal.
        actions = [
            (os.POSIX_SPAWN_OPEN, 0, slave_name, os.O_RDWR, 0),
            (os.POSIX_SPAWN_DUP2, 0, 1),
            (os.POSIX_SPAWN_DUP2, 0, 2),
            (os.POSIX_SPAWN_CLOSE, self.master),
        ]
        old = os.getcwd()
        os.chdir(cwd)
        try:
            self.t0 = time.perf_counter()
            self.pid = os.posix_spawn(argv[0], argv, env, file_actions=actions, setsid=True)
        finally:
            os.chdir(old)
        self.output = bytearray()
        self.status = None

    def now(self):
        return time.perf_counter() - self.t0

    def cursor_keys_application(self):
        """The program has put the terminal's cursor keys into application
        mode (DECCKM, what curses' keypad mode asks for)."""
        on = self.output.rfind(b"\x1b[?1h")
        return on >= 0 and on > self.output.rfind(b"\x1b[?1l")

    def arrow(self, letter):
        """The bytes of an arrow key (A up, B down, C right, D left) as a
        terminal in the present mode sends them."""
        return (b"\x1bO" if self.cursor_keys_application() else b"\x1b[") + letter

    def send(self, data):
        """Writes the key's bytes in one write; returns the time it left."""
        t = self.now()
        os.write(self.master, data)
        return t

    def _read(self, timeout):
        r, _, _ = select.select([self.master], [], [], max(timeout, 0))
        if not r:
            return None
        try:
            data = os.read(self.master, 65536)
        except OSError:  # the program is gone and the terminal with it
            data = b""
        # A terminal answers a cursor position request at once (ziz asks two
        # at start); this one, which tracks no cursor, answers "row 2, column
        # 2", what a terminal with one-cell box drawing answers ziz.  Like
        # every terminal it answers the device attributes question, as a
        # VT100 with advanced video does.  The keyboard protocol query
        # (CSI ? u) goes unanswered, as in many terminals.
        answers = b"\x1b[2;2R" * data.count(b"\x1b[6n")
        answers += b"\x1b[?1;2c" * data.count(b"\x1b[c")
        if answers:
            os.write(self.master, answers)
        return data

    def settle(self, since, marker=None, quiet=0.1, limit=10.0):
        """Reads until `marker` (bytes) has arrived, if given, and then nothing
        more has come for `quiet` seconds.  Returns (bytes, time of the last
        byte), counting from offset `since` of the output."""
        start = len(self.output)
        last = None
        seen = marker is None
        deadline = self.now() + limit
        while True:
            now = self.now()
            if now >= deadline:
                break
            if seen and last is not None:
                wait = last + quiet - now
                if wait <= 0:
                    break
            else:
                wait = deadline - now
            data = self._read(wait)
            if data is None:
                continue
            if data == b"":
                break
            self.output += data
            last = self.now()
            if not seen and marker in self.output[since:]:
                seen = True
        got = bytes(self.output[start:])
        return got, (last if last is not None else float("nan")), seen

    def vm_hwm_kib(self):
        """The peak resident set of the program, from its own status file."""
        try:
            with open(f"/proc/{self.pid}/status") as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    def wait_exit(self, limit=5.0):
        """Waits for the program to end, reading what it still sends and its
        peak memory until the last moment.  Returns (time of exit, VmHWM)."""
        deadline = self.now() + limit
        hwm = self.vm_hwm_kib()
        while self.now() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
                return self.now(), hwm
            h = self.vm_hwm_kib()
            if h is not None:
                hwm = h if hwm is None else max(hwm, h)
            data = self._read(0.0002)
            if data:
                self.output += data
        return float("nan"), hwm

    def close(self):
        if self.status is None:
            try:
                os.kill(self.pid, 9)
                os.waitpid(self.pid, 0)
            except OSError:
                pass
        os.close(self.master)
