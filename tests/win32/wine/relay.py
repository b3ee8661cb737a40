#!/usr/bin/env python3
"""Runs a command with stdout and stderr of its own and copies them to ours,
returning as soon as the command itself ends:  relay.py command [args...]

Wine hands a process's stderr (and often stdout) on to every process it
starts in the background: the wineserver, services.exe, rpcss.exe,
explorer.exe. Those outlive the program, so whoever reads the program's
output (CTest, a $(...) in a script) would see the end of it only when the
last of them ends. Here they inherit our pipes, which nobody waits on: when
the command ends, what it wrote is already in them, so we drain what is
there and leave. The exit code is the command's (128 + N for signal N).

A command that fails having written nothing leaves no trace of why, and Wine
failing to start a program looks just like that: so how it ended is said.
Now and then, on a loaded machine, Wine ends a program it is starting with
exit code 1 at once, before the program has run at all (every program here
writes something when it runs, GoogleTest's its first line). Such a start is
made once more, and said so; a second one fails as the first.
"""
import os
import select
import signal
import subprocess
import sys
import time


def write_all(fd, data):
    try:
        while data:
            data = data[os.write(fd, data):]
    except OSError:
        pass  # our reader went away; the command still runs to its end


def ending(code):
    if code >= 0:
        return f"exit code {code}"
    try:
        return f"signal {signal.Signals(-code).name}"
    except ValueError:
        return f"signal {-code}"


# How soon a failed start counts as Wine's, not the program's.
STILLBORN = 0.5  # seconds


def relay():
    """Runs the command once: its exit code, and whether it wrote anything."""
    child = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda number, _frame: child.send_signal(number))
    targets = {child.stdout.fileno(): 1, child.stderr.fileno(): 2}
    ended = False
    wrote = False
    while targets:
        ended = ended or child.poll() is not None
        try:
            ready, _, _ = select.select(list(targets), [], [], 0 if ended else 0.2)
        except InterruptedError:
            continue
        if ended and not ready:
            break  # all the command wrote is copied; the rest is its heirs'
        for fd in ready:
            data = os.read(fd, 65536)
            if data:
                wrote = True
                write_all(targets[fd], data)
            else:
                del targets[fd]
    return child.wait(), wrote


def main():
    start = time.monotonic()
    code, wrote = relay()
    if code == 1 and not wrote and time.monotonic() - start < STILLBORN:
        program = " ".join(os.path.basename(arg) for arg in sys.argv[1:3])
        write_all(2, f"relay.py: {program} ended by exit code 1 as it started, having written "
                     f"nothing; starting it once more\n".encode())
        start = time.monotonic()
        code, wrote = relay()
    if code != 0 and not wrote:
        program = " ".join(os.path.basename(arg) for arg in sys.argv[1:3])
        write_all(2, f"relay.py: {program} ended by {ending(code)} after "
                     f"{time.monotonic() - start:.2f} s, having written nothing\n".encode())
    sys.exit(128 - code if code < 0 else code)


if __name__ == "__main__":
    main()
