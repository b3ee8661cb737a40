"""VARDOSA heard through Orca, the screen reader, used from the keyboard alone.

For the Italian and the C locale side by side, each in a desktop session of
its own (desktop_session.py: an X server, the session bus and the
accessibility bus, the compiled Italian locale), with a fresh home, Orca
with settings of its own, and the built program. Keys are
pressed as real X input events (xdotool); what Orca says is read from its
speech server (orca_speech_file.py), and every step prints it.

    orca_test.py PATH-TO-VARDOSA

with VARDOSA_LOCALES the folder where the build compiled it_IT.UTF-8.
"""
import json
import os
import shutil
import subprocess
import sys
import threading
import time

import form1_expected as expected
from desktop_session import DesktopSession, exit_on_signals, tool, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
TIME_LIMIT = 120  # seconds for the whole test

VELOCITY_CAPTION = expected.CAPTIONS["VelocityField"]
WEIGHT_CAPTION = expected.CAPTIONS["WeightField"]
RESULT_CAPTION = expected.CAPTIONS["ResultDisplay"]
UNIT = expected.CONTROLS["Unit"]["text"]
BUTTON = expected.CONTROLS["Button"]["text"]
COPY_ITEM = expected.COPY_ITEM
BAD_NUMBER = expected.HEADLINES["NotANumber"]
# The failure the test makes: "abc" for the velocity.
BAD_VELOCITY = next(f for f in expected.FAILURES
                    if f["velocity"] == "abc" and f["kind"] == "NotANumber")
STOP = None  # in what Orca said: its speech was cut short here

# Per locale: how Orca words the roles, and the numbers typed and shown.
LOCALES = {
    "it_IT.UTF-8": {"button": "pulsante", "text": "testo", "alert": "allerta", "frame": "cornice",
                    "weight": "0,5", "energy": "1,0193679"},
    "C": {"button": "push button", "text": "text", "alert": "alert", "frame": "frame",
          "weight": "0.5", "energy": "1.0193679"},
}

# Orca's settings: speech to the file, no braille display or sound device
# to look for. Everything else is Orca's default: the desktop keyboard
# layout, whose flat review keys are on the keypad with NumLock off.
ORCA_SETTINGS = {
    "general": {"speechServerFactory": "orca_speech_file", "speechServerInfo": None,
                "enableBraille": False, "enableSound": False},
    "profiles": {"default": {"profile": ["Default", "default"]}},
    "pronunciations": {}, "keybindings": {},
}


def says(*parts):
    """A condition on what Orca said: one utterance holds every part."""
    return lambda heard: any(u is not STOP and all(p in u for p in parts) for u in heard)


def spoken(heard):
    return [u for u in heard if u is not STOP]


class Speech:
    """What Orca has said, read as its speech server writes it."""

    def __init__(self, path):
        self.path = path
        self.heard = []
        self.mark = 0
        self._offset = 0

    def read(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self._offset)
                chunk = f.read()
        except FileNotFoundError:
            return self.heard
        complete = chunk[:chunk.rfind(b"\n") + 1]  # a line being written waits
        self._offset += len(complete)
        self.heard.extend(json.loads(line) for line in complete.decode().splitlines())
        return self.heard

    def since_mark(self):
        return self.read()[self.mark:]

    def quiet(self, for_seconds=0.4, timeout=10):
        """Waits until Orca has been silent for a while."""
        deadline = time.monotonic() + timeout
        count, since = len(self.read()), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.05)
            if len(self.read()) != count:
                count, since = len(self.heard), time.monotonic()
            elif time.monotonic() - since >= for_seconds:
                break


class Session:
    """A desktop session, home and Orca, and the program, in one locale."""

    def __init__(self, program, lang):
        self.program_path = program
        self.lang = lang
        self.words = LOCALES[lang]
        self.began = time.monotonic()
        self.report = []
        self.failures = []
        self.desktop = DesktopSession({
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            # Orca turns the desktop's accessibility setting on: in memory,
            # never in a settings database of the machine's user.
            "GSETTINGS_BACKEND": "memory",
            "LANG": lang,
        })
        self.env = self.desktop.env
        self.root = self.desktop.root
        home = os.path.join(self.root, "home")
        os.mkdir(home, 0o700)
        self.env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"))
        self.stop = self.desktop.stop  # the pids of any of its processes left running
        self.speech = Speech(os.path.join(self.root, "speech"))
        self.start = self.desktop.start
        self.run = self.desktop.run
        self.tail = self.desktop.tail

    def start_desktop(self):
        self.desktop.start_x("-screen", "0", "640x480x24")
        self.desktop.start_buses()
        locale = os.path.join(self.env.get("LOCPATH", ""), "it_IT.UTF-8", "LC_MESSAGES",
                              "SYS_LC_MESSAGES")
        if not os.path.exists(locale):
            raise RuntimeError("no compiled it_IT.UTF-8 in VARDOSA_LOCALES (the build compiles"
                               " it, from Debian's package locales)")

    def start_orca(self):
        prefs = os.path.join(self.root, "orca")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
            json.dump(ORCA_SETTINGS, f)
        # Orca looks for the speech server's module in its settings folder too.
        shutil.copy(os.path.join(HERE, "orca_speech_file.py"), prefs)
        env = dict(self.env, VARDOSA_ORCA_SPEECH=self.speech.path)
        with self.desktop.log_file("orca") as log:
            orca = self.start([sys.executable, os.path.join(HERE, "orca_launch.py"),
                               "--user-prefs", prefs], env=env, stdout=subprocess.DEVNULL,
                              stderr=log)
        # Orca greets the user once it listens.
        if not wait_for(lambda: spoken(self.speech.read()) or orca.poll() is not None, 30, 0.1) \
                or orca.poll() is not None:
            raise RuntimeError("Orca did not start; its log: " + self.tail("orca"))
        self.speech.quiet()
        self.note("Orca starts", self.speech.heard)

    def start_program(self):
        env = dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        with self.desktop.log_file("program") as log:
            self.program = self.start([self.program_path], env=env, stdout=subprocess.DEVNULL,
                                      stderr=log)
        ids = wait_for(self.windows, 20)
        if not ids:
            raise RuntimeError("the window did not appear")
        self.window_id = ids[0]

    def windows(self):
        return self.run(tool("xdotool"), "search", "--onlyvisible", "--name",
                        "^" + expected.CAPTION + "$").stdout.split()

    # -- the user's keys and Orca's words --------------------------------

    def empty_clipboard(self):
        # xclip stays behind to own the selection: no pipes for it to hold open.
        subprocess.run([tool("xclip"), "-selection", "clipboard", "-i", "/dev/null"], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)

    def keys(self, *keys):
        self.run(tool("xdotool"), "key", "--delay", "50", *keys)

    def type(self, text):
        self.run(tool("xdotool"), "type", "--delay", "50", "--", text)

    def note(self, step, heard):
        self.report.append(f"  {time.monotonic() - self.began:5.1f} s [{step}] " + " | ".join(
            "<cut>" if u is STOP else repr(u) for u in heard))

    def check(self, ok, what):
        self.report.append(("  ok   " if ok else "  FAIL ") + what)
        if not ok:
            self.failures.append(what)
        return ok

    def step(self, name, action, until=None, timeout=8):
        """Runs `action`; what Orca says after it, until `until(heard)` holds
        and Orca falls silent."""
        self.speech.quiet()
        self.speech.mark = len(self.speech.heard)
        action()
        if until is not None:
            wait_for(lambda: until(self.speech.since_mark()), timeout)
        self.speech.quiet()
        heard = self.speech.since_mark()
        self.note(name, heard)
        return heard

    def review(self, key, timeout=1.5):
        """One flat review key: the line it reads, or None where there is no
        line further. Orca cuts its speech short as it takes the key, then
        speaks the line, or nothing where it does not move."""
        self.speech.mark = len(self.speech.read())
        self.keys(key)
        wait_for(lambda: STOP in self.speech.since_mark(), 5)
        took = time.monotonic()
        wait_for(lambda: spoken(self.speech.since_mark()), timeout)
        self.speech.quiet(0.3)
        heard = self.speech.since_mark()
        self.note(key, heard)
        # The same key again within Orca's double-click time (0.5 s from
        # when it took this one) would be another command.
        time.sleep(max(0.0, took + 0.55 - time.monotonic()))
        cut = len(heard) - heard[::-1].index(STOP) if STOP in heard else 0
        return " ".join(spoken(heard[cut:])) or None


def check_start(s):
    w = s.words
    heard = s.step("window shown", lambda: (s.start_program(),
                                           # a window manager would focus it
                                           s.run(tool("xdotool"), "windowfocus", "--sync",
                                                 s.window_id)),
                   says(BUTTON, w["button"]))
    s.check(says(BUTTON, w["button"])(heard),
            f"the window opens on CALCOLA, spoken as a button ({w['button']!r})")
    for caption in (VELOCITY_CAPTION, WEIGHT_CAPTION):
        heard = s.step("Tab", lambda: s.keys("Tab"), says(caption, w["text"]))
        s.check(says(caption, w["text"])(heard), f"Tab: the field {caption!r}")


def check_told(s):
    """Space on CALCOLA: the result is heard as it appears, where the focus
    stays, without going to look for it; the same result again too."""
    w = s.words
    s.step("200 and " + w["weight"],
           lambda: (s.keys("shift+Tab"), s.type("200"), s.keys("Tab"), s.type(w["weight"]),
                    s.keys("Tab")), says(BUTTON, w["button"]))
    for again in ("", " again"):
        heard = s.step("space" + again, lambda: s.keys("space"), says(w["energy"], UNIT))
        s.check(says(w["energy"], UNIT)(heard),
                f"space on CALCOLA{again}: the result {w['energy']} {UNIT} is spoken")


def check_menu(s):
    """The result's menu from the keyboard, on CALCOLA: the context-menu key
    and Shift+F10 each open it on its item, which Enter chooses."""
    for key in ("Menu", "shift+F10"):
        s.empty_clipboard()
        heard = s.step(key, lambda: s.keys(key), says(COPY_ITEM))
        s.check(says(COPY_ITEM)(heard), f"{key} on CALCOLA: {COPY_ITEM!r} is spoken")
        heard = s.step("Return", lambda: s.keys("Return"), says(BUTTON, s.words["button"]))
        copied = s.run(tool("xclip"), "-selection", "clipboard", "-o").stdout
        s.check(copied == s.words["energy"], f"and Enter copies the result: {copied!r}")
        s.check(says(BUTTON, s.words["button"])(heard),
                "the menu gone, the focus is spoken again: CALCOLA")


def check_flat_review(s):
    """From CALCOLA, the line below, then line by line up to the top of the
    window, and one line down from there."""
    w = s.words
    current = s.review("KP_Up", timeout=8)
    s.check(current is not None and BUTTON in current,
            f"KP_8 reads the line of CALCOLA, which has the focus: {current!r}")
    below = s.review("KP_Prior")
    s.check(below is None, f"KP_9 finds no line below CALCOLA's: {below!r}")
    up = [current]
    while len(up) < 20:
        line = s.review("KP_Home")
        if line is None:
            break
        up.append(line)
    second = s.review("KP_Prior")

    heard_up = " / ".join(str(line) for line in up)
    # Upward, the result and its unit come before their caption, as a
    # sighted reader sees them just under it.
    before_caption = []
    for line in up:
        if line and RESULT_CAPTION in line:
            break
        before_caption.append(line or "")
    s.check(any(w["energy"] in line for line in before_caption)
            and any(UNIT in line for line in before_caption),
            f"KP_8 and KP_7 read the result {w['energy']} and {UNIT!r} under their caption:"
            f" {heard_up}")
    s.check(any(RESULT_CAPTION in (line or "") for line in up),
            "KP_7 reads the result's caption")
    for caption, value in ((WEIGHT_CAPTION, w["weight"]), (VELOCITY_CAPTION, "200")):
        s.check(any(caption in (line or "") for line in up)
                and any(value in (line or "") for line in up),
                f"KP_7 reads the field {value!r} and its caption {caption!r}")
    s.check(len(up) > 1 and second == up[-2],
            f"KP_9 from the top reads the second line: {second!r}")
    framed = [line for line in up if line and w["frame"] in line]
    s.check(not framed, f"no line is read as a frame ({w['frame']!r}): {framed}")


def check_failure(s):
    w = s.words
    detail = BAD_VELOCITY["description"]
    heard = s.step("velocity abc, CALCOLA",
                   lambda: (s.keys("shift+Tab", "shift+Tab", "ctrl+a"),
                            s.type(BAD_VELOCITY["velocity"]),
                            s.keys("Tab", "Tab", "Return")),
                   says(w["button"], "OK"))
    s.check(says(w["alert"], expected.CAPTION)(heard),
            f"the box is announced as an alert ({w['alert']!r}) titled {expected.CAPTION}")
    message = [i for i, u in enumerate(heard) if u is not STOP and BAD_NUMBER in u]
    s.check(bool(message) and says(detail)(heard[message[0]:]),
            f"the box's message is spoken: {BAD_NUMBER!r} and {detail!r}")
    s.check(bool(message) and STOP not in heard[message[0]:],
            "and it is not cut short")
    s.check(says("OK", w["button"])(heard), "its OK button is spoken")
    # No window manager focuses the window again: the program itself must.
    heard = s.step("Enter", lambda: s.keys("Return"), says(VELOCITY_CAPTION, w["text"]))
    s.check(says(VELOCITY_CAPTION, w["text"])(heard),
            "Enter closes the box; the field at fault is spoken by its caption")


def run_session(s):
    s.report.append(f"== LANG={s.lang}")
    try:
        s.start_desktop()
        s.start_orca()
        check_start(s)
        check_told(s)
        check_flat_review(s)
        check_menu(s)
        check_failure(s)
    except Exception as error:  # noqa: BLE001  report, then clean up
        s.check(False, f"{error!r}")
    finally:
        left = s.stop()
        s.check(not left, f"every process of the session ended ({left})")
        s.report.append(f"  ({time.monotonic() - s.began:.1f} s)")


def main():
    program = os.path.abspath(sys.argv[1])
    # The two locales side by side: each session mostly waits for Orca.
    sessions = [Session(program, lang) for lang in LOCALES]

    exit_on_signals()
    threads = [threading.Thread(target=run_session, args=(s,), daemon=True) for s in sessions]
    for t in threads:
        t.start()
    deadline = time.monotonic() + TIME_LIMIT
    for t in threads:
        t.join(max(0, deadline - time.monotonic()))
    for s, t in zip(sessions, threads):
        if t.is_alive():
            s.check(False, f"the session ran over {TIME_LIMIT} s")
            s.stop()
    failures = 0
    for s in sessions:
        print("\n".join(s.report), flush=True)
        failures += len(s.failures)
    print(f"{'FAILED' if failures else 'passed'}: Orca, {failures} failure(s)")
    return 1 if failures else 0


sys.exit(main())
