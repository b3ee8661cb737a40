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

The tools are the ones the build found, passed on in the environment as
VARDOSA_TOOL_<name>, and the compiled locales' folder as VARDOSA_LOCALES;
run by hand without them, the defaults below.
"""
import argparse
import os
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

    def __init__(self, env=None):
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
        # end of its pipe closes, by stop() or by this process's end.
        read_end, self._reaper_pipe = os.pipe()
        self._reaper = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), "--reap", self.root], stdin=read_end,
            stdout=subprocess.PIPE, process_group=0)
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
    carrying the session's marker (those that start sessions of their own);
    zombies are gone already."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()
            if fields[0] == b"Z":
                continue
            if int(fields[2]) == group:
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


def _reap(root):
    """The reaper: waits for its standard input to close, then ends the
    session's processes, SIGTERM, then SIGKILL for those still there after
    three seconds, removes the session's folder, and prints the pids of any
    process that outlived both. It leaves the test's tree of processes
    first, in the same process group: ctest ends a test that runs over its
    time by SIGKILL to every process of that tree, which leaves nothing
    running but would leave the folder."""
    if os.fork():
        os._exit(0)
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, signal.SIG_IGN)
    sys.stdin.buffer.read()
    group, marker = os.getpgid(0), f"{MARKER}={root}".encode()
    _signal_all(_members(group, marker), signal.SIGTERM)
    if not wait_for(lambda: not _members(group, marker), 3):
        _signal_all(_members(group, marker), signal.SIGKILL)
        wait_for(lambda: not _members(group, marker), 2)
    # Its test may have ended before it: the folder is the reaper's to remove then.
    shutil.rmtree(root, ignore_errors=True)
    try:
        print(" ".join(str(pid) for pid in _members(group, marker)), flush=True)
    except BrokenPipeError:
        pass
    return 0


def main(argv):
    if argv[:1] == ["--reap"]:
        return _reap(argv[1])
    parser = argparse.ArgumentParser(description="Runs COMMAND in a private desktop session.")
    parser.add_argument("--x", metavar="OPTIONS", help="start Xvfb with these options")
    parser.add_argument("--buses", action="store_true",
                        help="start the session bus and the accessibility bus")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args(argv)
    # A signal ends the command, and the session with it.
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, lambda n, _: sys.exit(128 + n))
    with DesktopSession() as session:
        if args.x is not None:
            session.start_x(*shlex.split(args.x))
        if args.buses:
            session.start_buses()
        return session.start(args.command, stdin=None).wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
