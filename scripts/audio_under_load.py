#!/usr/bin/python3
"""Sound of the real game through a sound server on a loaded machine: records what
the game plays and counts the runs of exact zeros inside its music (sound lost when
the device was not fed in time), and times the menu's click sound against the click.

Needs a running PulseAudio server of the caller's (--pulse names its socket) whose
default sink is a null sink; its monitor is recorded with parec. The game runs as
scripts/soak.py runs it (a copy of demo/, an Xvfb of its own, input through the X test
extension), held to --cores with taskset, beside --busy busy loops on the same cores.
It plays the main menu for --menu-seconds (with --clicks clicks of "Options" and its
"OK"), then level 1 for --level-seconds. numpy and sox are needed for the analysis.

    scripts/audio_under_load.py --program build/release/program/velmora --pulse unix:/run/pa/native \
        --display :171 --cores 14,15 --busy 2 --out /tmp/run1
"""
import argparse
import json
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soak  # noqa: E402  (the game's copy, its X server and its input)

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATE = 44100
FRAME = 4  # s16 stereo


class Latency(threading.Thread):
    """The server's view of the game's stream every second: what is queued in its
    buffer and in the sink (pactl list sink-inputs: Buffer Latency, Sink Latency)."""

    def __init__(self, pulse):
        super().__init__(daemon=True)
        self.env = dict(os.environ, PULSE_SERVER=pulse)
        self.samples = []  # (buffer us, sink us)
        self.done = threading.Event()

    def run(self):
        while not self.done.wait(1.0):
            out = subprocess.run(["pactl", "list", "sink-inputs"], env=self.env, capture_output=True,
                                 text=True).stdout
            buf = [int(l.split()[2]) for l in out.splitlines() if "Buffer Latency:" in l]
            sink = [int(l.split()[2]) for l in out.splitlines() if "Sink Latency:" in l]
            if buf and sink:
                self.samples.append((buf[0], sink[0]))


class Freezer(threading.Thread):
    """Stops the whole game (every thread) for ms now and then, as a starved machine
    would, and keeps when each stop really began and how long it lasted."""

    def __init__(self, pid, ms, every):
        super().__init__(daemon=True)
        self.pid, self.ms, self.every = pid, ms, every
        self.done = threading.Event()
        self.stops = []  # (start, seconds)

    def run(self):
        try:
            # A stop must last what was asked on a loaded machine too: this thread at a
            # real-time priority (allowed to a privileged user) is not held back itself.
            os.sched_setscheduler(0, os.SCHED_FIFO, os.sched_param(10))
        except (AttributeError, OSError):
            print("audio_under_load: the stopping thread runs at a normal priority", file=sys.stderr)
        while not self.done.wait(self.every):
            start = time.monotonic()
            os.kill(self.pid, signal.SIGSTOP)
            end = start + self.ms / 1000.0
            while time.monotonic() < end:
                pass  # a busy wait: a sleep may oversleep by more than the stop itself
            os.kill(self.pid, signal.SIGCONT)
            self.stops.append((start, time.monotonic() - start))


class Recorder(threading.Thread):
    """parec's raw output into a file, each chunk stamped with when it arrived."""

    def __init__(self, pulse, path):
        super().__init__(daemon=True)
        env = dict(os.environ, PULSE_SERVER=pulse)
        self.proc = subprocess.Popen(["parec", "-d", "@DEFAULT_MONITOR@", "--raw", "--format=s16le",
                                      "--rate=%d" % RATE, "--channels=2", "--latency-msec=2"],
                                     stdout=subprocess.PIPE, env=env)
        self.out = open(path, "wb")
        self.bytes = 0
        self.stamps = []  # (arrival, frames up to the chunk's end)

    def run(self):
        fd = self.proc.stdout.fileno()
        while True:
            chunk = os.read(fd, 1 << 14)
            if not chunk:
                break
            now = time.monotonic()
            self.out.write(chunk)
            self.bytes += len(chunk)
            self.stamps.append((now, self.bytes // FRAME))
        self.out.close()

    def stop(self):
        self.proc.send_signal(signal.SIGINT)
        self.join(10)


def renice_device_thread(pid, nice):
    for tid in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/comm" % (pid, tid)) as f:
            if f.read().startswith("SDLAudio"):
                os.setpriority(os.PRIO_PROCESS, int(tid), nice)
                print("device thread %s at nice %d" % (tid, nice))


def zero_runs(frames, shortest):
    """(first frame, length) of every run of frames whose both channels are exactly 0,
    at least `shortest` long, between the first and the last frame that is not."""
    import numpy as np
    silent = np.all(frames == 0, axis=1)
    loud = np.flatnonzero(~silent)
    if loud.size == 0:
        return []
    inner = silent[loud[0]:loud[-1] + 1].astype(np.int8)
    edges = np.diff(np.concatenate(([0], inner, [0])))
    starts = np.flatnonzero(edges == 1)
    ends = np.flatnonzero(edges == -1)
    return [(int(s) + int(loud[0]), int(e - s)) for s, e in zip(starts, ends) if e - s >= shortest]


def click_template(path):
    import numpy as np
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-r", str(RATE), "-c", "1", "-"],
                         check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype="<i2").astype(np.float64)


def onset(mono, template, lo, hi):
    """The frame in lo..hi where the template fits best (normalised cross-correlation)."""
    import numpy as np
    seg = mono[lo:hi + len(template)]
    if len(seg) < len(template) + 1:
        return None
    corr = np.correlate(seg, template, mode="valid")
    energy = np.convolve(seg * seg, np.ones(len(template)), mode="valid")
    score = corr / np.sqrt(np.maximum(energy, 1e-9))
    return lo + int(np.argmax(score))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program")
    p.add_argument("--pulse", help="PULSE_SERVER of the sound server")
    p.add_argument("--display", default=":171")
    p.add_argument("--cores", default="14,15")
    p.add_argument("--nice", type=int, default=0,
                   help="the game's nice value (below 0 sets it ahead of the rest of the machine, so that "
                        "it contends with itself and its busy loops only)")
    p.add_argument("--busy", type=int, default=2, help="busy loops on the same cores")
    p.add_argument("--menu-seconds", type=float, default=60)
    p.add_argument("--level-seconds", type=float, default=180)
    p.add_argument("--clicks", type=int, default=8)
    p.add_argument("--audio-nice", type=int, default=None,
                   help="renice the device's thread to this once it runs (SDL asks for -20, which only a "
                        "privileged user or a desktop's real-time broker grants; 0 is a plain user's)")
    p.add_argument("--freeze-ms", type=float, default=0, help="stop the game this long every --freeze-every s")
    p.add_argument("--freeze-every", type=float, default=2.0)
    p.add_argument("--env", action="append", default=[])
    p.add_argument("--out", required=True)
    p.add_argument("--analyse", action="store_true", help="only analyse the recording already in --out")
    args = p.parse_args()
    if args.analyse:
        analyse(args.out)
        return
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="audio_load_")
    game_args = argparse.Namespace(display=args.display, no_threaded_gl=False, smaps=False, kill=False,
                                   program=args.program,
                                   wrap="nice -n %d taskset -c %s" % (args.nice, args.cores),
                                   env=["SDL_AUDIODRIVER=pulseaudio", "PULSE_SERVER=" + args.pulse] + args.env)
    run = soak.Soak(game_args, work)
    run.copy_demo()
    run.start_xvfb()
    busy = [subprocess.Popen(["nice", "-n", str(args.nice), "taskset", "-c", args.cores, "python3", "-c",
                              "while True: pass"])
            for _ in range(args.busy)]
    rec = Recorder(args.pulse, os.path.join(args.out, "rec.raw"))
    rec.start()
    queued = Latency(args.pulse)
    queued.start()
    events = []  # (monotonic time, what)
    menu = os.path.join(run.game, "data", "menu")
    options = soak.middle_of(os.path.join(menu, "main_menu.xml"), "btn_options")
    ok = soak.middle_of(os.path.join(menu, "options_menu.xml"), "btn_ok")
    play = soak.middle_of(os.path.join(menu, "main_menu.xml"), "btn_play")
    skip = soak.middle_of(os.path.join(menu, "slideshow_menu.xml"), "btn_over")
    clicks = []  # (press time, release time)
    freezer = None

    def click(at):
        run.x.move(*at)
        time.sleep(0.1)
        run.x.xtst.XTestFakeButtonEvent(run.x.dpy, 1, 1, 0)
        run.x.x11.XFlush(run.x.dpy)
        pressed = time.monotonic()
        time.sleep(0.1)
        run.x.xtst.XTestFakeButtonEvent(run.x.dpy, 1, 0, 0)
        run.x.x11.XFlush(run.x.dpy)
        clicks.append((pressed, time.monotonic()))

    try:
        run.start_game()
        events.append((time.monotonic(), "game started"))
        time.sleep(4.0)
        if args.audio_nice is not None:
            renice_device_thread(run.pid, args.audio_nice)
        if args.freeze_ms > 0:
            freezer = Freezer(run.pid, args.freeze_ms, args.freeze_every)
            freezer.start()
        run.x.type("soak\r")  # the name asked at a first start
        start = time.monotonic()
        time.sleep(4.0)
        for _ in range(args.clicks):
            click(options)
            time.sleep(1.5)
            click(ok)
            time.sleep(1.5)
        while time.monotonic() < start + args.menu_seconds and run.running():
            time.sleep(0.5)

        def to_level():
            run.x.click(play)
            time.sleep(0.8)
            run.x.click(skip)
        events.append((time.monotonic(), "play"))
        if not run.until("level 1", to_level, 120):
            print("audio_under_load: level 1 did not start", file=sys.stderr)
        events.append((time.monotonic(), "level 1"))
        run.dwell(args.level_seconds, [])
        events.append((time.monotonic(), "end"))
    finally:
        if freezer:
            freezer.done.set()
            freezer.join(5)
        run.stop()
        rec.stop()
        queued.done.set()
        for b in busy:
            b.kill()
            b.wait()
    with open(os.path.join(work, "velmora.log"), "rb") as f:
        lines = f.read().decode(errors="replace").splitlines()
    with open(os.path.join(args.out, "run.json"), "w") as f:
        json.dump({"stamps": rec.stamps, "events": events, "clicks": clicks, "queued": queued.samples,
                   "stops": freezer.stops if freezer else [],
                   "load": os.getloadavg(),
                   "sound_lines": [line for line in lines if "AUDIO" in line or "SOUND" in line]}, f)
    analyse(args.out)


def analyse(out):
    import numpy as np
    with open(os.path.join(out, "run.json")) as f:
        run = json.load(f)
    events, clicks = run["events"], run["clicks"]
    stamps = np.array(run["stamps"], dtype=np.float64).reshape(-1, 2)
    # A chunk's frames were rendered by the sink at most when the chunk arrived: the time
    # of frame 0 near a moment is the smallest (arrival - frames before the chunk's end)
    # among the chunks of the 2 s around it (the chunk that waited least on its way).
    # The null sink renders a block at its start, so this can be early by up to a block.
    offsets = stamps[:, 0] - stamps[:, 1] / RATE

    def frame0(t):
        near = np.abs(stamps[:, 0] - t) < 2.0
        return float(offsets[near].min()) if near.any() else float(offsets.min())
    t0 = frame0(events[0][0]) if events else 0.0
    frames = np.fromfile(os.path.join(out, "rec.raw"), dtype="<i2").reshape(-1, 2)
    print("recorded %.1f s" % (len(frames) / RATE))
    for t, what in events:
        print("  %7.2f s  %s" % (t - t0, what))
    print("runs of exact zeros inside the sound (>= 1 ms):")
    runs = zero_runs(frames, RATE // 1000)
    for s, n in runs:
        print("  at %7.3f s: %7.2f ms" % (s / RATE, n * 1000.0 / RATE))
    short = [r for r in runs if r[1] < RATE // 2]
    print("short runs (under 0.5 s, inside music): %d, %.1f ms in all" %
          (len(short), sum(n for _, n in short) * 1000.0 / RATE))
    template = click_template(os.path.join(TOP, "demo", "data", "sound", "btn_clk.ogg"))
    mono = frames.astype(np.float64).sum(axis=1)
    lat = []
    for pressed, released in clicks:
        t = frame0(released)
        lo = int((released - t - 0.05) * RATE)
        hi = int((released - t + 0.3) * RATE)
        at = onset(mono, template, max(lo, 0), min(hi, len(mono) - len(template) - 1))
        if at is None:
            continue
        lat.append(at / RATE + t - released)
    if lat:
        lat_ms = sorted(v * 1000 for v in lat)
        print("click sound at the sink after the button's release (ms): " + " ".join("%.0f" % v for v in lat_ms))
        print("click latency: min %.0f, median %.0f, max %.0f ms" % (lat_ms[0], lat_ms[len(lat_ms) // 2],
                                                                     lat_ms[-1]))
    if run.get("stops"):
        lengths = sorted(d * 1000 for _, d in run["stops"])
        hit = 0
        for start, d in run["stops"]:
            t = frame0(start)
            a, b = int((start - t - 0.1) * RATE), int((start + d - t + 0.4) * RATE)
            hit += any(a <= s0 <= b for s0, n in short)
        print("stops of the whole game: %d, %.1f to %.1f ms (median %.1f); followed by lost sound: %d" %
              (len(lengths), lengths[0], lengths[-1], lengths[len(lengths) // 2], hit))
    if run.get("queued"):
        q = sorted((b + k) / 1000.0 for b, k in run["queued"])
        print("queued at the server (buffer + sink, ms, once a second): min %.1f, median %.1f, max %.1f" %
              (q[0], q[len(q) // 2], q[-1]))
    if run.get("load"):
        print("machine's load average at the end: %.1f %.1f %.1f" % tuple(run["load"]))
    print("log lines naming sound: %d" % len(run["sound_lines"]))
    for line in run["sound_lines"][:10]:
        print("  " + line)

if __name__ == "__main__":
    main()
