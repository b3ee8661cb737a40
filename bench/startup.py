"""Start-up benchmark: time from exec to the window's map and to its paints,
and the CPU time and memory a second after the window shows, for VARDOSA,
the toolkit's floors and the peer calculators that are installed,
interleaved run by run (in a rotated order) on one X server, DISPLAY's: a
private one, as scripts/bench.sh starts it (tests/desktop_session.py). Ratios are
medians of the per-round ratios, and the per-round ratios of the first and
final paint are listed too. Each command is started as a shell starts it,
with the environment the bench is given and nothing around it.

    startup.py ROUNDS NAME=COMMAND [NAME=COMMAND ...]

Times come from X events read as they arrive (resolution well under 1 ms):
MapNotify of the program's first top-level window, and DamageNotify (the
DAMAGE extension on the root window) for drawing anywhere on the screen.
"first paint" is the first damage after the map; "final" is the last damage
before the screen has been still for 0.5 s, the moment the window shows what
it will go on showing.
"""
import os
import select
import signal
import statistics
import subprocess
import sys
import time

from Xlib import X, display
from Xlib.ext import damage

QUIET = 0.5   # seconds without drawing that end a start
LIMIT = 10.0  # seconds a start may take at most


def cpu_ms(pid):
    """CPU time so far of every thread of `pid`, from the scheduler's own
    count in nanoseconds (the clock ticks of /proc/PID/stat are 10 ms)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except OSError:  # a thread that ended meanwhile
            pass
    return total / 1e6


def memory(pid):
    values = {}
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            key, _, rest = line.partition(":")
            if key in ("Rss", "Pss"):
                values[key] = int(rest.split()[0]) / 1024  # MiB
    return values["Rss"], values["Pss"]


def one_start(d, command, env):
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    tracker = root.damage_create(damage.DamageReportRawRectangles)
    d.sync()
    while d.pending_events():
        d.next_event()
    t0 = time.monotonic()
    program = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    mapped = first = last = None
    fd = d.fileno()
    deadline = t0 + LIMIT
    while time.monotonic() < deadline:
        timeout = QUIET if last else deadline - time.monotonic()
        if not d.pending_events():
            ready, _, _ = select.select([fd], [], [], max(0.0, timeout))
            if not ready and last:
                break
        while d.pending_events():
            event = d.next_event()
            now = time.monotonic()
            if event.type == X.MapNotify and mapped is None and event.override == 0:
                mapped = now
            elif event.type == d.extension_event.DamageNotify and mapped is not None:
                first = first or now
                last = now
    rss = pss = cpu = float("nan")
    if mapped is not None:
        time.sleep(max(0.0, mapped + 1.0 - time.monotonic()))
        if program.poll() is None:
            rss, pss = memory(program.pid)
            cpu = cpu_ms(program.pid)
    d.damage_destroy(tracker)
    os.killpg(program.pid, signal.SIGKILL)
    program.wait()
    ms = lambda t: (t - t0) * 1000 if t else float("nan")  # noqa: E731
    return {"map": ms(mapped), "paint": ms(first), "final": ms(last), "cpu": cpu, "rss": rss,
            "pss": pss}


def main():
    rounds = int(sys.argv[1])
    programs = [arg.split("=", 1) for arg in sys.argv[2:]]
    env = dict(os.environ)
    d = display.Display()
    d.damage_query_version()
    results = {label: [] for label, _ in programs}
    for label, command in programs:  # one warm-up start each: warm cache
        one_start(d, command.split(), env)
    for r in range(rounds):
        # Each round in a rotated order, so that no program always follows
        # the same one (whose exit the X server may still be tidying up).
        shift = r % len(programs)
        for label, command in programs[shift:] + programs[:shift]:
            results[label].append(one_start(d, command.split(), env))

    print(f"{rounds} rounds, interleaved; medians [min, max]; {os.cpu_count()} cores")
    keys = [("map", "ms to map"), ("paint", "ms to first paint"), ("final", "ms to final paint"),
            ("cpu", "ms CPU"), ("rss", "MiB RSS"), ("pss", "MiB PSS")]
    medians = {}
    for label, runs in results.items():
        medians[label] = {}
        cells = []
        for key, title in keys:
            values = [r[key] for r in runs if r[key] == r[key]]
            if not values:
                cells.append(f"{title}: n/a")
                continue
            m = statistics.median(values)
            medians[label][key] = m
            cells.append(f"{title} {m:7.1f} [{min(values):.1f}, {max(values):.1f}]")
        print(f"{label:>12}: " + "  ".join(cells))
    if "VARDOSA" in medians:
        # The machine's speed drifts over a run; a program's start and the
        # other program's start in the same round share that moment, so the
        # median of the per-round ratios is the steadier comparison.
        mine = results["VARDOSA"]
        for label, theirs in results.items():
            if label == "VARDOSA":
                continue
            cells = []
            for key, _ in keys:
                ratios = [a[key] / b[key] for a, b in zip(mine, theirs)
                          if a[key] == a[key] and b[key] == b[key] and b[key]]
                if ratios:
                    cells.append(f"{key} {statistics.median(ratios):.3f}")
            print(f"VARDOSA / {label} (median of per-round ratios): " + "  ".join(cells))
            for key in ("paint", "final"):
                ratios = [a[key] / b[key] for a, b in zip(mine, theirs)
                          if a[key] == a[key] and b[key] == b[key] and b[key]]
                print(f"    {key} per round: " + " ".join(f"{r:.3f}" for r in ratios))


main()
