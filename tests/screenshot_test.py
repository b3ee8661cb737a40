"""The window in pictures: each scene rendered by the built program on a
private X server and compared, pixel for pixel, with its stored picture.

    screenshot_test.py qt PROGRAM REFERENCES OUTDIR [--update]
    screenshot_test.py win32 PREFIX PROGRAM.EXE REFERENCES OUTDIR [--update]

The Qt build's scenes each run in a desktop session of their own
(desktop_session.py), in the Italian locale the build compiled
(VARDOSA_LOCALES); VARDOSA.exe's in the Wine session at PREFIX.

A scene that differs fails, naming it and the number of pixels that differ,
and leaves the new picture and a picture of the difference (red where they
differ) in OUTDIR. With --update the new pictures become the references.

Every scene is Italian, at the window's first size, after 200 and 0,5 with
the focus left on CALCOLA (so that no caret blinks), and the pointer off the
window; the failure's box after "abc" for the velocity. The pictures are
exact only with the fonts the test command installs, so they are made and
checked on such a machine.
"""
import os
import subprocess
import sys
import time

import form1_expected as expected
from desktop_session import DesktopSession, exit_on_signals, stop_processes, tool, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
TITLE = "^" + expected.CAPTION + "$"

# name, scale, what is typed for the velocity; the failure's box is the
# scene whose velocity is not a number.
SCENES = {
    "qt": [("qt-window", 1, "200"), ("qt-window@1.5x", 1.5, "200"),
           ("qt-window@2x", 2, "200"), ("qt-failure", 1, "abc")],
    "win32": [("win32-window", 1, "200"), ("win32-window@1.5x", 1.5, "200"),
              ("win32-window@2x", 2, "200"), ("win32-failure", 1, "abc")],
}


def run(*argv, env=None, check=True):
    return subprocess.run(argv, env=env, check=check, capture_output=True, text=True).stdout


class Display:
    """An X server's display: a desktop session's, or the Wine session's."""

    def __init__(self, env):
        self.env = env

    def xdotool(self, *args, check=True):
        return run(tool("xdotool"), *args, env=self.env, check=check)

    def windows(self):
        return self.xdotool("search", "--onlyvisible", "--name", TITLE, check=False).split()

    def capture(self, window):
        return subprocess.run([tool("import"), "-window", window, "png:-"], env=self.env,
                              check=True, capture_output=True).stdout

    def settled(self, window, timeout=10):
        """The window's picture once two captures in a row agree."""
        last = None
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            time.sleep(0.3)
            shot = self.capture(window)
            if shot == last:
                return shot
            last = shot
        raise RuntimeError(f"window {window} kept changing for {timeout} s")


def play(display, start, stop, velocity):
    """Starts the program, types the scene's numbers and presses the button;
    returns the picture of the window, or of the failure's box. `stop`
    ends the program `start` gave."""
    program = start()
    try:
        main = wait_for(display.windows, 30)
        if not main:
            raise RuntimeError("the window did not appear")
        window = main[0]
        display.xdotool("mousemove", "1023", "767")
        display.xdotool("windowfocus", "--sync", window)
        display.settled(window)
        display.xdotool("key", "--delay", "30", "Tab")
        display.xdotool("type", "--delay", "30", velocity)
        display.xdotool("key", "--delay", "30", "Tab")
        display.xdotool("type", "--delay", "30", "0,5")
        display.xdotool("key", "--delay", "30", "Tab", "space")
        if velocity == "200":
            return display.settled(window)
        boxes = wait_for(lambda: [w for w in display.windows() if w != window], 10)
        if not boxes:
            raise RuntimeError("the failure's box did not appear")
        return display.settled(boxes[0])
    finally:
        stop(program)


def compare(name, shot, references, outdir, update):
    reference = os.path.join(references, name + ".png")
    new = os.path.join(outdir, name + ".png")
    with open(new, "wb") as f:
        f.write(shot)
    if update:
        # Stripped of the time and tool stamps, so that a picture changes
        # only when the window does.
        run(tool("convert"), new, "-strip", "-define", "png:exclude-chunks=date,time", reference)
        print(f"updated {reference}")
        return True
    if not os.path.exists(reference):
        print(f"FAIL {name}: no reference picture {reference}")
        return False
    result = subprocess.run([tool("compare"), "-metric", "AE", reference, new,
                             os.path.join(outdir, name + ".diff.png")],
                            capture_output=True, text=True)
    differing = result.stderr.strip()
    if result.returncode == 0:
        print(f"ok   {name}: the same as the reference")
        return True
    print(f"FAIL {name}: {differing} pixels differ from {os.path.basename(reference)}"
          f" (new picture and difference in {outdir})")
    return False


def qt_scenes(program, references, outdir, update):
    ok = True
    for name, scale, velocity in SCENES["qt"]:
        # Nothing of the machine's user: no platform theme, no settings.
        session = DesktopSession({"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                                  "LANG": "it_IT.UTF-8", "QT_SCALE_FACTOR": str(scale)})
        session.env.update(HOME=session.root,
                           XDG_CONFIG_HOME=os.path.join(session.root, "config"))
        try:
            session.start_x("-dpi", "96", "-screen", "0", "1024x768x24")
            shot = play(Display(session.env), lambda: session.start(
                [program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL),
                lambda _: session.stop(), velocity)
            ok &= compare(name, shot, references, outdir, update)
        except Exception as error:  # noqa: BLE001  a scene that fails to play fails
            print(f"FAIL {name}: {error}")
            ok = False
        finally:
            session.stop()
    return ok


def win32_scenes(prefix, program, references, outdir, update):
    session = os.path.join(prefix, ".vardosa-session")
    with open(session) as f:
        values = dict(line.strip().split("=", 1) for line in f if "=" in line)
    env = dict(os.environ, DISPLAY=values["DISPLAY"])
    display = Display(env)
    runner = os.path.join(HERE, "win32", "wine", "run.sh")
    desktop = "HKCU\\Control Panel\\Desktop"

    def system_dpi(dpi):
        # What the Display settings' scale sets, read by each program as it
        # starts: the session is this test's alone.
        run("bash", runner, prefix, "reg", "add", desktop, "/v", "LogPixels", "/t", "REG_DWORD",
            "/d", str(dpi), "/f", env=env)

    ok = True
    for name, scale, velocity in SCENES["win32"]:
        try:
            system_dpi(round(96 * scale))
            shot = play(display, lambda: subprocess.Popen(
                ["bash", runner, prefix, program], env=env, start_new_session=True,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL),
                lambda process: stop_processes([process]), velocity)
            ok &= compare(name, shot, references, outdir, update)
        except Exception as error:  # noqa: BLE001  a scene that fails to play fails
            print(f"FAIL {name}: {error}")
            ok = False
        finally:
            system_dpi(96)
    return ok


def main(argv):
    update = "--update" in argv
    argv = [a for a in argv if a != "--update"]
    if argv[:1] == ["qt"] and len(argv) == 4:
        _, program, references, outdir = argv
        os.makedirs(outdir, exist_ok=True)
        exit_on_signals()
        ok = qt_scenes(os.path.abspath(program), references, outdir, update)
    elif argv[:1] == ["win32"] and len(argv) == 5:
        _, prefix, program, references, outdir = argv
        os.makedirs(outdir, exist_ok=True)
        ok = win32_scenes(prefix, program, references, outdir, update)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    print(f"{'passed' if ok else 'FAILED'}: the window in pictures")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
