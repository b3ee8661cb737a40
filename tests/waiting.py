"""What the Python tests of a running program share: a private X server to
run it on, waiting for it, and ending what they started."""
import os
import signal
import subprocess
import time


def wait_for(condition, timeout=10.0, step=0.05):
    """Polls `condition` until it gives a true value or `timeout` seconds
    pass; its last value either way."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)


def stop_processes(processes, grace=3.0):
    """Ends each process, last started first, with its process group: SIGTERM,
    then SIGKILL for any still running after `grace` seconds in all."""
    for process in reversed(processes):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
    deadline = time.monotonic() + grace
    for process in reversed(processes):
        try:
            process.wait(max(0.1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


def start_x_server(popen, *options):
    """Starts Xvfb with `options` through `popen(argv, pass_fds=...)`, which
    returns the process; returns it and the display's name, ":N"."""
    read_end, write_end = os.pipe()
    process = popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", *options],
                    pass_fds=(write_end,))
    os.close(write_end)
    # The number, then a newline in a write of its own: read on to the
    # newline, since Xvfb stops if the pipe closes between the two.
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 64)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        raise RuntimeError("Xvfb did not start")
    return process, ":" + number.decode().strip()
