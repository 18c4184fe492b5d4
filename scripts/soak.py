#!/usr/bin/env python3
"""Memory soak of the real game: plays the demo's levels and their child games
under an Xvfb of its own and prints the resident memory of each level and the peak.

The program runs on a copy of demo/ with a fresh XDG_DATA_HOME and XDG_RUNTIME_DIR,
Mesa's threaded GL front end as the game chooses it (--no-threaded-gl turns it off).
Input goes through the X test extension as a player's would: a name typed, "Play",
the story slides' "Skip", each needed child game opened by a click on its opener
and won with the debug key '~' after a while of clicks, the level won with '~'
and its banners clicked away; after level 20 the traveller starts again at level 1.
The only change to the copy: each level module gets a tail that appends what
happened (level entered, game opened, won, closed) to a file the driver reads.
VmRSS is read from /proc every second; --smaps also splits each level's resident
memory by mapping (the main heap, other anonymous memory, the GL driver's files,
other files). Standard library only: the X calls go through ctypes.

    scripts/soak.py --program build/release/program/velmora [--levels 24] [--display :92]

What a round leaves held: --wrap "heaptrack -o FILE" --kill, once with --levels 1 and once with
--levels 21, and the two files' still-held blocks compared site by site (bench/figures.md).
"""
import argparse
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MARKS = "soak_marks"
# Appended to every level module of the copy (N is the level).
TAIL = """
_soak_create = on_create
def on_create():
    _soak_create()
    with open({marks!r}, "a") as _f:
        _f.write("level {level}\\n")
_soak_event = globals().get("on_event")
def on_event(name, handle, code):
    if _soak_event:
        _soak_event(name, handle, code)
    _kind = {{11003: "open", 11000: "won", 11004: "closed"}}.get(code)
    if _kind:
        with open({marks!r}, "a") as _f:
            _f.write("%s %s\\n" % (_kind, name))
"""


def middle_of(path, name):
    """The middle of the "rect" of the element named name in a demo file, in screen pixels
    (the window fills the 800 x 600 screen)."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            if (">%s<" % name) not in line or 'rect="' not in line:
                continue
            nums = [float(v) for v in line.split('rect="', 1)[1].split('"', 1)[0].split(",")]
            xs, ys = nums[0::2], nums[1::2]
            return int((min(xs) + max(xs)) / 2), int((min(ys) + max(ys)) / 2)
    raise SystemExit("soak: %s is not in %s" % (name, path))


class XInput:
    """Clicks and typed keys through the X test extension."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XKeycodeToKeysym.restype = ctypes.c_ulong
        self.x11.XKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise SystemExit("soak: cannot open display " + display)

    def close(self):
        if self.dpy:
            self.x11.XCloseDisplay(self.dpy)
        self.dpy = None

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x11.XFlush(self.dpy)

    def click(self, at):
        self.move(*at)
        time.sleep(0.06)
        for down in (1, 0):
            self.xtst.XTestFakeButtonEvent(self.dpy, 1, down, 0)
            self.x11.XFlush(self.dpy)
            time.sleep(0.06)

    def key(self, keysym_name):
        sym = self.x11.XStringToKeysym(keysym_name.encode())
        code = self.x11.XKeysymToKeycode(self.dpy, sym)
        shift = self.x11.XKeycodeToKeysym(self.dpy, code, 0) != sym
        shift_code = self.x11.XKeysymToKeycode(self.dpy, self.x11.XStringToKeysym(b"Shift_L"))
        if shift:
            self.xtst.XTestFakeKeyEvent(self.dpy, shift_code, 1, 0)
        for down in (1, 0):
            self.xtst.XTestFakeKeyEvent(self.dpy, code, down, 0)
            self.x11.XFlush(self.dpy)
            time.sleep(0.04)
        if shift:
            self.xtst.XTestFakeKeyEvent(self.dpy, shift_code, 0, 0)
            self.x11.XFlush(self.dpy)

    def type(self, text):
        for ch in text:
            self.key({"~": "asciitilde", "\r": "Return"}.get(ch, ch))


def status_kb(pid, key):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


DRIVER_WORDS = ("dri", "gallium", "llvm", "mesa", "swrast", "glapi", "glx", "egl", "libgl")


def smaps_split(pid):
    """Resident KB by mapping: main heap, other anonymous memory, the GL driver's files, other files."""
    split = {"heap": 0, "anon": 0, "driver": 0, "files": 0}
    name = None
    try:
        with open("/proc/%d/smaps" % pid) as f:
            for line in f:
                first = line.split(None, 1)[0]
                if "-" in first and not first.endswith(":"):
                    parts = line.split(None, 5)
                    name = parts[5].strip() if len(parts) > 5 else ""
                elif first == "Rss:":
                    kb = int(line.split()[1])
                    if name == "[heap]":
                        split["heap"] += kb
                    elif not name or name.startswith("["):
                        split["anon"] += kb
                    elif any(w in os.path.basename(name).lower() for w in DRIVER_WORDS):
                        split["driver"] += kb
                    else:
                        split["files"] += kb
    except OSError:
        pass
    return split


class Sampler(threading.Thread):
    """VmRSS every second, each sample tagged with the level being played."""

    def __init__(self, pid, with_smaps, folder):
        super().__init__(daemon=True)
        self.folder = folder
        self.pid = pid
        self.with_smaps = with_smaps
        self.label = "start"
        self.samples = []  # (seconds, label, KB)
        self.splits = {}  # label -> smaps split at the level's end
        self.stop = threading.Event()
        self.start_time = time.monotonic()

    def run(self):
        while not self.stop.is_set():
            kb = status_kb(self.pid, "VmRSS")
            if kb:
                self.samples.append((time.monotonic() - self.start_time, self.label, kb))
            self.stop.wait(1.0)

    def next_level(self, label):
        if self.with_smaps:
            self.splits[self.label] = smaps_split(self.pid)
            # The whole table too, for comparing levels mapping by mapping (kept with --keep).
            try:
                shutil.copyfile("/proc/%d/smaps" % self.pid, os.path.join(self.folder, "smaps_%s.txt" %
                                                                        self.label.replace(":", "_")))
            except OSError:
                pass
        self.label = label


class Soak:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.game = os.path.join(work, "demo")
        self.marks = os.path.join(self.game, MARKS)
        self.read_marks = 0
        self.games_played = 0
        self.seen = []

    # -- setting up
    def copy_demo(self):
        shutil.copytree(os.path.join(TOP, "demo"), self.game)
        levels = os.path.join(self.game, "data", "menu", "levels")
        for n in range(1, 21):
            path = os.path.join(levels, "level_%d.py" % n)
            if os.path.exists(path):
                with open(path, "a", encoding="utf-8") as f:
                    f.write(TAIL.format(marks=MARKS, level=n))
        sys.path.insert(0, levels)
        import hidden_levels  # the level table the demo's scripts read (plain data)
        self.levels = hidden_levels.LEVELS
        self.level_dir = levels

    def start_xvfb(self):
        socket = "/tmp/.X11-unix/X" + self.args.display.lstrip(":")
        if os.path.exists(socket):
            raise SystemExit("soak: display %s is in use" % self.args.display)
        self.xvfb = subprocess.Popen(["Xvfb", self.args.display, "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(socket):
                break
            time.sleep(0.1)
        time.sleep(0.3)
        self.x = XInput(self.args.display)

    def start_game(self):
        env = {k: v for k, v in os.environ.items() if k not in ("SDL_VIDEODRIVER", "mesa_glthread")}
        env.update(DISPLAY=self.args.display, SDL_AUDIODRIVER="dummy",
                   XDG_DATA_HOME=os.path.join(self.work, "home"), XDG_RUNTIME_DIR=os.path.join(self.work, "runtime"))
        if self.args.no_threaded_gl:
            env["mesa_glthread"] = "false"
        for item in self.args.env:
            name, _, value = item.partition("=")
            env[name] = value
        os.makedirs(env["XDG_DATA_HOME"])
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        self.log = open(os.path.join(self.work, "velmora.log"), "wb")
        command = self.args.wrap.split() + [os.path.abspath(self.args.program)]
        self.proc = subprocess.Popen(command, cwd=self.game, env=env, stdout=self.log, stderr=self.log)
        self.pid = self.proc.pid
        if self.args.wrap:
            # The program itself, not the wrapper: the newest child of the wrapper's tree.
            time.sleep(2.0)
            self.pid = self.find_program(self.proc.pid)
        self.sampler = Sampler(self.pid, self.args.smaps, self.work)
        self.sampler.start()

    def find_program(self, root):
        """The process running the program below root (the wrapper): matched by name among
        root's descendants only, so soaks run side by side never pick each other's program."""
        name = os.path.basename(self.args.program)
        for _ in range(50):
            parents = {}
            names = {}
            for entry in os.listdir("/proc"):
                if not entry.isdigit():
                    continue
                try:
                    with open("/proc/%s/stat" % entry) as f:
                        stat = f.read()
                    with open("/proc/%s/cmdline" % entry, "rb") as f:
                        cmd = f.read().split(b"\0")[0].decode(errors="replace")
                except OSError:
                    continue
                # The parent is the second field after the command's closing bracket.
                parents[int(entry)] = int(stat.rsplit(")", 1)[1].split()[1])
                names[int(entry)] = os.path.basename(cmd)
            for pid, base in names.items():
                if base != name or pid == root:
                    continue
                up = parents.get(pid)
                while up and up != root:
                    up = parents.get(up)
                if up == root:
                    return pid
            time.sleep(0.2)
        return root

    # -- marks
    def poll_marks(self):
        try:
            with open(self.marks) as f:
                lines = f.read().splitlines()
        except OSError:
            lines = []
        fresh = lines[self.read_marks:]
        self.read_marks = len(lines)
        self.seen.extend(fresh)
        return fresh

    def running(self):
        return self.proc.poll() is None

    def until(self, wanted, action, limit, pause=0.8):
        """Runs action until a mark equal to wanted arrives; True when it did."""
        end = time.monotonic() + limit
        while time.monotonic() < end and self.running():
            if wanted in self.poll_marks():
                return True
            action()
            time.sleep(pause)
        return wanted in self.poll_marks()

    def dwell(self, seconds, clicks):
        """Plays for seconds: the pointer wanders, with a click now and then at the given points."""
        end = time.monotonic() + seconds
        k = 0
        while time.monotonic() < end and self.running():
            self.x.move(120 + (k * 97) % 560, 110 + (k * 61) % 300)
            if clicks and k % 3 == 0:
                self.x.click(clicks[(k // 3) % len(clicks)])
            k += 1
            time.sleep(0.5)

    # -- playing
    def play(self):
        menu = os.path.join(self.game, "data", "menu")
        play = middle_of(os.path.join(menu, "main_menu.xml"), "btn_play")
        skip = middle_of(os.path.join(menu, "slideshow_menu.xml"), "btn_over")
        hint = middle_of(os.path.join(menu, "game_menu.xml"), "btn_help")
        self.games_played = 0

        def to_level():
            self.x.click(play)
            time.sleep(0.8)
            self.x.click(skip)

        def first_start():
            # The name asked the first time, then "Play" and the slide's "Skip".
            self.x.type("soak\r")
            time.sleep(0.5)
            to_level()

        action = first_start
        for played in range(1, self.args.levels + 1):
            level = (played - 1) % 20 + 1
            if not self.until("level %d" % level, action, 180):
                print("soak: level %d (%d) did not start" % (level, played), file=sys.stderr)
                return False
            self.sampler.next_level("%d:%d" % (played, level))
            print("soak: level %d (%d played), %.1f MB" % (level, played, status_kb(self.pid, "VmRSS") / 1024),
                  file=sys.stderr, flush=True)
            time.sleep(3.0)  # the slide fades out and the level in
            self.x.click(hint)
            games = self.levels.get(level, {}).get("games", [])
            optional = self.levels.get(level, {}).get("optional_games", [])
            level_file = os.path.join(self.level_dir, "loc_%d_1.xml" % level)
            for index, (opener, _path, game, _reward) in enumerate(games):
                if index in optional:
                    continue
                at = middle_of(level_file, opener)
                if not self.until("open " + game, lambda: self.x.click(at), 60, 1.5):
                    print("soak: %s did not open" % game, file=sys.stderr)
                    continue
                self.dwell(self.args.game_seconds, [(300, 250), (500, 300), (400, 200), (350, 350)])
                # A game closed by a stray click opens again before it is won.
                def win():
                    if ("closed " + game) in self.seen[-3:]:
                        self.x.click(at)
                        time.sleep(1.0)
                    self.x.type("~")
                if self.until("won " + game, win, 30, 1.5):
                    self.games_played += 1
                time.sleep(1.0)
            self.dwell(self.args.level_seconds, [])
            self.x.type("~")
            time.sleep(2.5)
            # The banners' click, then the next slide's "Skip" until the next level.
            self.x.click((400, 300))
            # After level 20 the closing slide ends on the main menu: "Play" again.
            action = to_level
            time.sleep(1.0)
        self.until("never", lambda: None, 5)
        self.sampler.next_level("end")
        return True

    def stop(self):
        if self.args.kill and self.running():
            # No shutdown: a heap profiler then counts every block still held as the last level ended.
            os.kill(self.pid, signal.SIGKILL)
            time.sleep(3.0)
        if self.running():
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.sampler.stop.set()
        self.x.close()
        self.xvfb.terminate()
        self.xvfb.wait()
        self.log.close()

    def report(self):
        samples = self.sampler.samples
        order = []
        for _, label, _ in samples:
            if label not in order:
                order.append(label)
        print("played  level  entry_MB  max_MB  last_MB" + ("  heap  anon  driver  files (MB, at its end)"
                                                        if self.args.smaps else ""))
        for label in order:
            kbs = [kb for _, l, kb in samples if l == label]
            played, level = label.split(":") if ":" in label else (label, "-")
            row = "%-7s %-6s %8.1f %7.1f %8.1f" % (played, level, kbs[0] / 1024, max(kbs) / 1024, kbs[-1] / 1024)
            split = self.sampler.splits.get(label)
            if split:
                row += "  %5.1f %5.1f %6.1f %6.1f" % (split["heap"] / 1024, split["anon"] / 1024,
                                                      split["driver"] / 1024, split["files"] / 1024)
            print(row)
        peak = max((kb for _, _, kb in samples), default=0)
        minutes = samples[-1][0] / 60 if samples else 0
        print("peak %.1f MB (samples), %d child games won, %.1f minutes" % (peak / 1024, self.games_played, minutes))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", default=os.path.join(TOP, "build", "release", "program", "velmora"))
    parser.add_argument("--display", default=":92")
    parser.add_argument("--levels", type=int, default=24, help="levels to play (after 20 the first comes again)")
    parser.add_argument("--level-seconds", type=float, default=32, help="play in each level besides its games")
    parser.add_argument("--game-seconds", type=float, default=20, help="play in each child game before its win")
    parser.add_argument("--no-threaded-gl", action="store_true", help="mesa_glthread=false")
    parser.add_argument("--smaps", action="store_true", help="split each level's memory by mapping")
    parser.add_argument("--env", action="append", default=[], help="NAME=VALUE for the program")
    parser.add_argument("--wrap", default="", help="a command to run the program under (a heap profiler)")
    parser.add_argument("--kill", action="store_true",
                        help="end with SIGKILL, not a quit, so a heap profiler keeps what is still held")
    parser.add_argument("--keep", action="store_true", help="keep the run's folder (log, copy of the demo)")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="velmora-soak-")
    soak = Soak(args, work)
    ok = False
    try:
        soak.copy_demo()
        soak.start_xvfb()
        soak.start_game()
        ok = soak.play()
    finally:
        if hasattr(soak, "proc"):
            soak.stop()
        elif hasattr(soak, "xvfb"):
            soak.xvfb.terminate()
    if hasattr(soak, "sampler"):
        soak.report()
    if args.keep or not ok:
        print("run folder: " + work)
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
