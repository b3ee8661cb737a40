#!/usr/bin/python3
"""VARDOSA driven as a person drives it, read as a screen reader reads it.

Starts its own X server (Xvfb), a D-Bus session with the accessibility bus,
and the built program, in the C and the Italian locale; types and clicks with
real X input events (xdotool) and reads the window back through AT-SPI.

    e2e_test.py PATH-TO-VARDOSA
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM = os.path.abspath(sys.argv[1])
HERE = os.path.dirname(os.path.abspath(__file__))
TIME_LIMIT = 240  # seconds for the whole test

started = []  # every process this test started, each the leader of its own group
failures = []


def start(argv, **kwargs):
    process = subprocess.Popen(argv, start_new_session=True, **kwargs)
    started.append(process)
    return process


def stop_all():
    for process in reversed(started):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
    deadline = time.monotonic() + 3
    for process in reversed(started):
        try:
            process.wait(max(0.1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


def on_alarm(*_):
    raise TimeoutError(f"the end-to-end test ran over {TIME_LIMIT} s")


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def wait_for(condition, timeout=10.0, step=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True).stdout.strip()


# ---- the environment: X server, session bus, accessibility bus -------------

runtime = tempfile.mkdtemp(prefix="vardosa-e2e-")
os.chmod(runtime, 0o700)
signal.signal(signal.SIGALRM, on_alarm)
signal.alarm(TIME_LIMIT)
try:
    read_display, write_display = os.pipe()
    start(["Xvfb", "-displayfd", str(write_display), "-nolisten", "tcp",
           "-screen", "0", "640x480x24"], pass_fds=(write_display,),
          stderr=subprocess.DEVNULL)
    os.close(write_display)
    display = os.read(read_display, 64).decode().strip()
    os.environ["DISPLAY"] = ":" + display
    os.environ["XDG_RUNTIME_DIR"] = runtime

    bus = start(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
          stderr=subprocess.DEVNULL)
    # Wait until the accessibility bus answers and its registry runs, so that
    # neither the program nor this client races the registry's start.
    def dbus_call(bus, destination, path, method):
        return subprocess.run(["dbus-send", bus, f"--dest={destination}", "--print-reply",
                               "--reply-timeout=2000", path, method],
                              capture_output=True, text=True)

    def accessibility_bus():
        reply = dbus_call("--session", "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
        return reply.stdout.split('"')[1] if reply.returncode == 0 and '"' in reply.stdout else None

    a11y_address = wait_for(accessibility_bus, 20, 0.1)
    if not a11y_address:
        raise RuntimeError("the accessibility bus did not come up")
    registry_up = wait_for(lambda: dbus_call(
        f"--bus={a11y_address}", "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
        "org.freedesktop.DBus.Peer.Ping").returncode == 0, 20, 0.1)
    if not registry_up:
        raise RuntimeError("the accessibility registry did not start")

    import pyatspi  # noqa: E402  (needs the buses above)

    def application():
        try:
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.name == "VARDOSA":
                    return app
        except Exception:  # noqa: BLE001  the registry answered late: ask again
            pass
        return None

    def descendants(node):
        for child in node:
            if child is None:
                continue
            yield child
            yield from descendants(child)

    def extents(node):
        e = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        return (e.x, e.y, e.width, e.height)

    def text_of(node):
        t = node.queryText()
        return t.getText(0, t.characterCount)

    def focused(app):
        for node in descendants(app):
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return node
        return None

    def message_box(app):
        for window in app:
            if window is not None and window.getRole() in (pyatspi.ROLE_ALERT,
                                                            pyatspi.ROLE_DIALOG):
                return window
        return None

    def run_session(lang, decimal, energy):
        print(f"== LANG={lang}", flush=True)
        env = dict(os.environ, LANG=lang, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("LC_ALL", None)
        program = start([PROGRAM], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                        text=True)
        app = wait_for(application, 20)
        if not check(app is not None, "the program appears on the accessibility bus"):
            return
        window_id = wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^VARDOSA$"], capture_output=True,
            text=True).stdout.split(), 20)
        window_id = window_id[0]
        xdotool("windowfocus", "--sync", window_id)
        frame = app[0]
        nodes = list(descendants(frame))
        velocity = next(n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT
                        and n.name == "VELOCITA' DEL PROIETTILE IN MT./SEC.")
        weight = next(n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT
                      and n.name == "PESO DEL PROIETTILE IN GRAMMI")
        button = next(n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        result = next(n for n in nodes if n.description == "VARDOSA ESPRESSA IN Kilogrametri")

        check(frame.name == "VARDOSA", "the window's caption is VARDOSA")
        geometry = xdotool("getwindowgeometry", window_id)
        check("Geometry: 347x216" in geometry, "the client area is 347 x 216")
        check(extents(velocity) == (8, 64, 121, 25), "the velocity field is at 8,64 121x25")
        check(extents(weight) == (8, 104, 121, 25), "the weight field is at 8,104 121x25")
        check(extents(result) == (8, 168, 129, 25), "the result is at 8,168 129x25")
        check(extents(button) == (240, 168, 73, 41) and button.name == "CALCOLA",
              "CALCOLA is at 240,168 73x41")
        check(wait_for(lambda: focused(app) == button, 5), "the focus starts on CALCOLA")
        order_ok = True
        for expected in (velocity, weight, button):
            xdotool("key", "Tab")
            order_ok &= bool(wait_for(lambda: focused(app) == expected, 3))
        check(order_ok, "Tab goes velocity, weight, CALCOLA")

        def click(node):
            x, y, w, h = extents(node)
            xdotool("mousemove", "--window", window_id, str(x + w // 2), str(y + h // 2),
                    "click", "1")

        def enter(node, text):
            click(node)
            xdotool("key", "ctrl+a", "BackSpace")
            if text:
                xdotool("type", "--delay", "5", "--", text)
            wait_for(lambda: text_of(node) == text, 5)

        enter(velocity, "200")
        enter(weight, f"0{decimal}5")
        click(button)
        check(wait_for(lambda: result.name == energy, 5),
              f"200 m/s and 0{decimal}5 g show {energy}")

        enter(velocity, "100")
        for key in ("Return", "KP_Enter", "Escape"):
            xdotool("key", key)
        time.sleep(0.5)
        check(message_box(app) is None and result.name == energy,
              "Enter and Escape in a field run nothing")

        def failure(velocity_text, weight_text, headline, what):
            enter(velocity, velocity_text)
            enter(weight, weight_text)
            click(button)
            box = wait_for(lambda: message_box(app), 5)
            if not check(box is not None, f"{what}: a message box appears"):
                return
            texts = " ".join(n.name for n in descendants(box) if n.getRole() == pyatspi.ROLE_LABEL)
            check(box.name == "VARDOSA" and headline in texts,
                  f"{what}: titled VARDOSA, says {headline!r}")
            # A window manager would focus the new box; there is none here.
            box_id = wait_for(lambda: [w for w in subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--name", "^VARDOSA$"], capture_output=True,
                text=True).stdout.split() if w != window_id], 5)
            xdotool("windowfocus", "--sync", box_id[0])
            xdotool("key", "Return")
            check(wait_for(lambda: message_box(app) is None, 5), f"{what}: Enter dismisses it")
            check(text_of(velocity) == velocity_text and text_of(weight) == weight_text
                  and result.name == energy, f"{what}: the fields and the result are kept")
            xdotool("windowfocus", "--sync", window_id)

        failure("abc", "1", "Valore non valido", "not a number")
        failure("1E39", "1", "Valore fuori intervallo", "a number beyond float range")
        failure("1E22", "1", "Valore fuori intervallo", "an energy beyond float range")

        pasted = "7" * 100000
        clipboard = start(["xclip", "-selection", "clipboard", "-loops", "1"],
                          stdin=subprocess.PIPE, text=True)
        clipboard.stdin.write(pasted)
        clipboard.stdin.close()
        time.sleep(0.3)
        click(velocity)
        xdotool("key", "ctrl+a", "ctrl+v")
        check(wait_for(lambda: velocity.queryText().characterCount == 100000, 10)
              and text_of(velocity) == pasted, "a 100000-character paste is kept whole")

        subprocess.run(["/usr/bin/python3", os.path.join(HERE, "xwindow.py"), "close", "VARDOSA"],
                       check=True)
        try:
            status = program.wait(10)
        except subprocess.TimeoutExpired:
            status = None
        check(status == 0, f"closing the window ends the program with status 0 ({status})")
        errors = program.stderr.read()
        check(errors == "", "the program printed nothing" + (f": {errors!r}" if errors else ""))

    run_session("C", ".", "1.0193679")
    run_session("it_IT.UTF-8", ",", "1,0193679")
except Exception as error:  # noqa: BLE001  report, then clean up
    failures.append(repr(error))
    print("FAIL", repr(error), flush=True)
finally:
    signal.alarm(0)
    stop_all()
    subprocess.run(["rm", "-rf", runtime])

print(f"{'FAILED' if failures else 'passed'}: end-to-end, {len(failures)} failure(s)")
sys.exit(1 if failures else 0)
