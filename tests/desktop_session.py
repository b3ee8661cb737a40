"""The private desktop session a test runs the program in: an X server
(Xvfb), the D-Bus session bus with the accessibility bus up to its
registry, and the Italian locale the build compiled, with every process of
it in one process group, which ends as a whole when the session does:
when the test is done, when it fails, and when it is itself ended by a
signal, even by SIGKILL, as ctest ends a test that runs over its time.

From Python:

    with DesktopSession() as session:
        session.start_x("-screen", "0", "640x480x24")
        session.start_buses()
        session.start([program])

From a shell, COMMAND run in such a session, with DISPLAY,
DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR, LOCPATH and the tools'
VARDOSA_TOOL_* set; its exit status is the session's:

    desktop_session.py [--x "XVFB OPTIONS"] [--buses] -- COMMAND [ARG...]

A session that outlives the command starting it (the Wine tests' session,
which CTest starts and ends as fixtures around its tests) is detached: it
runs in the background, holding nothing of its caller's, until COMMAND,
started in it, ends by itself, or until it is ended; STATEFILE holds what
its users need (DISPLAY=..., one variable a line) and what ending it takes:

    desktop_session.py [--x "XVFB OPTIONS"] [--buses] --detach STATEFILE [-- COMMAND...]
    desktop_session.py --end STATEFILE

The tools are the ones the build found, passed on in the environment as
VARDOSA_TOOL_<name>, and the compiled locales' folder as VARDOSA_LOCALES;
run by hand without them, the defaults below.
"""
import argparse
import os
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# A tool's name here (VARDOSA_TOOL_<name> in the environment), and what
# runs without one: for a run by hand, outside the build.
DEFAULT_TOOLS = {
    "Xvfb": "Xvfb",
    "dbus_daemon": "dbus-daemon",
    "dbus_send": "dbus-send",
    "at_spi_bus_launcher": next(
        (p for p in ("/usr/libexec/at-spi-bus-launcher",
                     "/usr/lib/at-spi2-core/at-spi-bus-launcher") if os.path.exists(p)),
        "at-spi-bus-launcher"),
    "xdotool": "xdotool",
    "xclip": "xclip",
    "orca": "/usr/bin/orca",
    "import": "import",
    "compare": "compare",
    "convert": "convert",
    "desktop_file_validate": "desktop-file-validate",
    "appstreamcli": "appstreamcli",
    "cmake": "cmake",
}
MARKER = "VARDOSA_SESSION"  # every process of a session carries it
GROUP = MARKER + "_GROUP"  # a detached session's process group, in its state file


def tool(name):
    return os.environ.get("VARDOSA_TOOL_" + name) or DEFAULT_TOOLS[name]


def wait_for(condition, timeout=10.0, step=0.05):
    """Polls `condition` until it gives a true value or `timeout` seconds
    pass; its last value either way."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)


def exit_on_signals():
    """Makes SIGTERM, SIGINT and SIGHUP end this process at once, whatever
    it is doing (a library's event loop may swallow the exception Python
    raises for SIGINT): its sessions' reapers end the rest."""
    def handler(signum, _frame):
        print(f"FAIL ended by signal {signum}", flush=True)
        os._exit(128 + signum)
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, handler)


def stop_processes(processes, grace=3.0):
    """Ends each process, last started first, with the process group it
    leads: SIGTERM, then SIGKILL for any still running after `grace`
    seconds in all. For what runs outside a session."""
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


def read_line(fd):
    """What a server writes to `fd` up to its newline, then the pipe closed.
    Xvfb writes the display's number and the newline in writes of their
    own, and stops if the pipe closes between the two."""
    text = b""
    while not text.endswith(b"\n"):
        chunk = os.read(fd, 256)
        if not chunk:
            break
        text += chunk
    os.close(fd)
    return text.decode().strip()


class DesktopSession:
    """A session's processes, environment and folder. `env` is what its
    processes start from (the test's own environment unless given); the
    session adds its display, buses, runtime folder, locales and tools."""

    def __init__(self, env=None, detached=False):
        self.root = tempfile.mkdtemp(prefix="vardosa-session-")
        runtime = os.path.join(self.root, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ if env is None else env, XDG_RUNTIME_DIR=runtime)
        self.env[MARKER] = self.root
        self.env.update({"VARDOSA_TOOL_" + name: tool(name) for name in DEFAULT_TOOLS})
        if os.environ.get("VARDOSA_LOCALES"):
            self.env["LOCPATH"] = os.path.abspath(os.environ["VARDOSA_LOCALES"])
        self.processes = []
        # The reaper's process group is the session's: it ends it once this
        # end of its pipe closes, by stop() or by this process's end, or,
        # after detach(), once the session's command ends or end() is called.
        # A detached session's reaper keeps nothing of this process's output.
        read_end, self._reaper_pipe = os.pipe()
        self._reaper = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), "--reap", self.root], stdin=read_end,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL if detached else None,
            process_group=0)
        os.close(read_end)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()

    def start(self, argv, env=None, **kwargs):
        """Starts `argv` in the session's process group, with the session's
        environment unless given another."""
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        process = subprocess.Popen(argv, env=self.env if env is None else env,
                                   process_group=self._reaper.pid, **kwargs)
        self.processes.append(process)
        return process

    def run(self, *argv, timeout=30):
        """Runs `argv` to its end in the session's environment; its output."""
        return subprocess.run(argv, capture_output=True, text=True, env=self.env,
                              timeout=timeout)

    def log_file(self, name):
        return open(os.path.join(self.root, name + ".log"), "a")

    def tail(self, name):
        try:
            with open(os.path.join(self.root, name + ".log"), errors="replace") as f:
                return f.read()[-2000:]
        except FileNotFoundError:
            return ""

    def start_x(self, *options):
        """A private X server with Xvfb's `options`; its display, ":N",
        which the session's processes get as DISPLAY."""
        read_end, write_end = os.pipe()
        with self.log_file("x") as log:
            self.start([tool("Xvfb"), "-displayfd", str(write_end), "-nolisten", "tcp", *options],
                       pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=log)
        os.close(write_end)
        number = read_line(read_end)
        if not number:
            raise RuntimeError("Xvfb did not start: " + self.tail("x"))
        self.env["DISPLAY"] = ":" + number
        return self.env["DISPLAY"]

    def dbus_call(self, bus, destination, path, method, *args):
        return self.run(tool("dbus_send"), bus, f"--dest={destination}", "--print-reply",
                        "--reply-timeout=2000", path, method, *args)

    def _accessibility_bus(self):
        owned = self.dbus_call("--session", "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus")
        if "boolean true" not in owned.stdout:
            return None
        reply = self.dbus_call("--session", "org.a11y.Bus", "/org/a11y/bus",
                               "org.a11y.Bus.GetAddress")
        return reply.stdout.split('"')[1] if reply.returncode == 0 and '"' in reply.stdout else None

    def start_buses(self):
        """The session bus and the accessibility bus, up with its registry,
        so that neither the program nor a client races the registry's start."""
        read_end, write_end = os.pipe()
        with self.log_file("buses") as log:
            self.start([tool("dbus_daemon"), "--session", "--nofork", "--nopidfile",
                        f"--print-address={write_end}"], pass_fds=(write_end,),
                       stdout=subprocess.DEVNULL, stderr=log)
            os.close(write_end)
            self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line(read_end)
            if not self.env["DBUS_SESSION_BUS_ADDRESS"]:
                raise RuntimeError("the session bus did not start: " + self.tail("buses"))
            self.start([tool("at_spi_bus_launcher"), "--launch-immediately"],
                       stdout=subprocess.DEVNULL, stderr=log)
        address = wait_for(self._accessibility_bus, 20, 0.1)
        if not address:
            raise RuntimeError("the accessibility bus did not come up: " + self.tail("buses"))
        registry = wait_for(lambda: self.dbus_call(
            f"--bus={address}", "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
            "org.freedesktop.DBus.Peer.Ping").returncode == 0, 20, 0.1)
        if not registry:
            raise RuntimeError("the accessibility registry did not start: " + self.tail("buses"))

    def detach(self, state_file, command=None):
        """Leaves the session running after this process ends: until
        `command`, started in it now with its output in the session's log,
        ends by itself, or until end(state_file) (without a command, only
        until then). `state_file` gets the session's DISPLAY, bus address
        and runtime folder, one NAME=VALUE a line, and what end() needs.
        The session's processes must keep none of this process's output
        (start them with output of their own): a caller that reads it would
        wait for them."""
        watched = 0
        if command:
            with self.log_file("command") as log:
                watched = self.start(command, stdout=log, stderr=log).pid
        names = ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", MARKER)
        lines = [f"{name}={self.env[name]}\n" for name in names if name in self.env]
        lines.append(f"{GROUP}={self._reaper.pid}\n")
        state_file = os.path.abspath(state_file)
        with open(state_file + ".new", "w") as f:
            f.writelines(lines)
        os.replace(state_file + ".new", state_file)
        os.write(self._reaper_pipe, f"until\n{watched}\n{state_file}\n".encode())
        os.close(self._reaper_pipe)
        self._reaper_pipe = None

    def stop(self):
        """Ends every process of the session and removes its folder; the
        processes still there after SIGKILL (none, unless the machine
        fails), by pid."""
        if self._reaper_pipe is None:
            return []
        os.close(self._reaper_pipe)
        self._reaper_pipe = None
        left = self._reaper.stdout.read().split()
        self._reaper.wait()
        for process in self.processes:
            try:
                process.wait(1)
            except subprocess.TimeoutExpired:  # one of those left
                pass
        shutil.rmtree(self.root, ignore_errors=True)
        return [int(pid) for pid in left]


def _members(group, marker):
    """The processes, other than this one, in the process group `group` or
    carrying the session's marker (those that start sessions of their own),
    or with no group, those carrying the marker; zombies are gone already."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()
            if fields[0] == b"Z":
                continue
            if group is not None and int(fields[2]) == group:
                found.append(int(entry))
                continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                if marker in f.read().split(b"\0"):
                    found.append(int(entry))
        except (OSError, IndexError, ValueError):  # gone, or not ours to read
            pass
    return found


def _signal_all(pids, signum):
    for pid in pids:
        try:
            os.kill(pid, signum)
        except ProcessLookupError:
            pass


def _end_members(group, marker):
    """Ends the session's processes, SIGTERM, then SIGKILL for those still
    there after three seconds; the pids of any that outlived both."""
    _signal_all(_members(group, marker), signal.SIGTERM)
    if not wait_for(lambda: not _members(group, marker), 3):
        _signal_all(_members(group, marker), signal.SIGKILL)
        wait_for(lambda: not _members(group, marker), 2)
    return _members(group, marker)


def _read_state(state_file):
    """A detached session's state file as a dict; empty if there is none."""
    try:
        with open(state_file) as f:
            return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    except FileNotFoundError:
        return {}


def _forget(state_file, root):
    """Removes the state file if it still is the session's in `root` (the
    next session in its place may have written its own since)."""
    if _read_state(state_file).get(MARKER) == root:
        try:
            os.remove(state_file)
        except FileNotFoundError:
            pass


def _wait_detached(watched, group, marker, wakeup):
    """A detached session's reaper: waits for the process `watched` (none
    if 0) to end, or for a byte on `wakeup` (a SIGUSR1, from end())."""
    ready = [wakeup]
    if watched:
        try:
            ready.append(os.pidfd_open(watched))
        except ProcessLookupError:
            return
        if watched not in _members(group, marker):  # ended, its number another's since
            return
    select.select(ready, [], [])


def _reap(root):
    """The reaper: waits for its standard input to close, then ends the
    session's processes (_end_members), removes the session's folder, and
    prints the pids of any process that outlived the ending. It leaves the
    test's tree of processes first, in the same process group: ctest ends a
    test that runs over its time by SIGKILL to every process of that tree,
    which leaves nothing running but would leave the folder. A detached
    session's reaper is told so on its standard input before it closes, and
    waits on for the session's command to end, or for a SIGUSR1."""
    if os.fork():
        os._exit(0)
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, signal.SIG_IGN)
    wakeup, wake = os.pipe()
    os.set_blocking(wake, False)
    signal.set_wakeup_fd(wake)
    signal.signal(signal.SIGUSR1, lambda *_: None)
    request = sys.stdin.buffer.read().decode().split("\n")
    group, marker = os.getpgid(0), f"{MARKER}={root}".encode()
    if request[0] == "until":
        _wait_detached(int(request[1]), group, marker, wakeup)
    left = _end_members(group, marker)
    # Its test may have ended before it: the folder is the reaper's to remove then.
    shutil.rmtree(root, ignore_errors=True)
    if request[0] == "until":
        _forget(request[2], root)
    try:
        print(" ".join(str(pid) for pid in left), flush=True)
    except BrokenPipeError:
        pass
    return 0


def end(state_file, timeout=10.0):
    """Ends the detached session that `state_file` names, if it is still
    there, as its reaper ends it, and waits for that; the pids of any of
    its processes that outlived the ending. Without its reaper (ended by
    someone else), the processes that carry the session's marker."""
    state = _read_state(state_file)
    if MARKER not in state:
        return []
    root = state[MARKER]
    group, marker = int(state[GROUP]), f"{MARKER}={root}".encode()
    reaper = None
    for pid in _members(group, marker):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        if b"--reap" in argv and root.encode() in argv:
            reaper = pid
    if reaper is None:
        group = None  # its number may be another's since
    else:
        os.kill(reaper, signal.SIGUSR1)
        wait_for(lambda: reaper not in _members(group, marker), timeout)
    left = _end_members(group, marker)
    shutil.rmtree(root, ignore_errors=True)
    _forget(state_file, root)
    return left


def main(argv):
    if argv[:1] == ["--reap"]:
        return _reap(argv[1])
    parser = argparse.ArgumentParser(description="Runs COMMAND in a private desktop session.")
    parser.add_argument("--x", metavar="OPTIONS", help="start Xvfb with these options")
    parser.add_argument("--buses", action="store_true",
                        help="start the session bus and the accessibility bus")
    parser.add_argument("--detach", metavar="STATEFILE",
                        help="leave the session running, until COMMAND ends or --end STATEFILE")
    parser.add_argument("--end", metavar="STATEFILE", help="end the detached session STATEFILE")
    parser.add_argument("command", nargs="*")
    args = parser.parse_args(argv)
    if args.end is not None:
        if args.x is not None or args.buses or args.detach is not None or args.command:
            parser.error("--end takes nothing else")
        left = end(args.end)
        if left:
            print(f"still running after the session's end: {left}", file=sys.stderr)
        return 1 if left else 0
    if args.detach is None and not args.command:
        parser.error("a COMMAND, --detach or --end is needed")
    # A signal ends the command, and the session with it.
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, lambda n, _: sys.exit(128 + n))
    with DesktopSession(detached=args.detach is not None) as session:
        if args.x is not None:
            session.start_x(*shlex.split(args.x))
        if args.buses:
            session.start_buses()
        if args.detach is not None:
            session.detach(args.detach, args.command)
            return 0
        return session.start(args.command, stdin=None).wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
