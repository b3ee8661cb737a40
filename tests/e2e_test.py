"""VARDOSA driven as a person drives it, read as a screen reader reads it.

Starts a desktop session of its own (desktop_session.py: an X server, the
session bus and the accessibility bus) and the built program, in the C and
the Italian locale; types and clicks with real X input events (xdotool) and
reads the window back through AT-SPI.

    e2e_test.py PATH-TO-VARDOSA
"""
import os
import signal
import subprocess
import sys
import time

import form1_expected as expected
from desktop_session import DesktopSession, exit_on_signals, tool, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
TIME_LIMIT = 240  # seconds for the whole test

APP_NAME = "VARDOSA"  # the program's name on the accessibility bus
WINDOW_NAME = "^" + expected.CAPTION + "$"
BUTTON = expected.CONTROLS["Button"]["text"]
# A field's context menu as Qt's Italian catalogue words it.
FIELD_MENU = ["Annulla", "Rifai", "Taglia", "Copia", "Incolla", "Elimina", "Seleziona tutto"]

session = None  # the desktop session every process of this test runs in
failures = []
pyatspi = None  # imported once the accessibility bus runs: it connects on import
GLib = None
# Popup menus as they show. Qt lists no popup among the application's
# windows: a screen reader learns of one from its "showing" event, as here.
shown_menus = []


def on_alarm(*_):
    raise TimeoutError(f"the end-to-end test ran over {TIME_LIMIT} s")


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def xdotool(*args):
    return subprocess.run([tool("xdotool"), *args], check=True, capture_output=True,
                          text=True).stdout.strip()


def windows_named_vardosa():
    return subprocess.run([tool("xdotool"), "search", "--onlyvisible", "--name", WINDOW_NAME],
                          capture_output=True, text=True).stdout.split()


def application():
    try:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == APP_NAME:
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


def extents(node, coords=None):
    e = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS if coords is None else coords)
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
        if window is not None and window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
            return window
    return None


def on_showing(event):
    try:
        if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_POPUP_MENU:
            shown_menus.append(event.source)
    except Exception:  # noqa: BLE001  gone already
        pass


def delivered_menu():
    """The popup menu shown last since `shown_menus` was emptied, or None."""
    while GLib.MainContext.default().iteration(False):
        pass
    return shown_menus[-1] if shown_menus else None


def is_showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:  # noqa: BLE001  the menu's object went with it
        return False


def menu_entries(menu):
    """The entries, each as (name read out without the shortcut after a tab, enabled)."""
    return [(n.name.split("\t")[0], n.getState().contains(pyatspi.STATE_ENABLED))
            for n in menu if n is not None and n.getRole() == pyatspi.ROLE_MENU_ITEM]


class Session:
    """The running program, its window and the controls a user works with."""

    def __init__(self, app, window_id, energy):
        self.app = app
        self.energy = energy  # what the result shows after each good calculation
        self.window_id = window_id
        self.frame = app[0]
        nodes = list(descendants(self.frame))
        self.velocity = next(n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT
                             and n.name == expected.CAPTIONS["VelocityField"])
        self.weight = next(n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT
                           and n.name == expected.CAPTIONS["WeightField"])
        self.button = next(n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        # A reader meets the result just after its caption.
        caption = next(i for i, n in enumerate(nodes)
                       if n.name == expected.CAPTIONS["ResultDisplay"])
        self.result = nodes[caption + 1]

    def click(self, node, button="1"):
        x, y, w, h = extents(node)
        xdotool("mousemove", "--window", self.window_id, str(x + w // 2), str(y + h // 2),
                "click", button)

    def enter(self, node, text):
        self.click(node)
        xdotool("key", "ctrl+a", "BackSpace")
        if text:
            xdotool("type", "--delay", "5", "--", text)
        wait_for(lambda: text_of(node) == text, 5)

    def has_focus(self, node, timeout=3):
        return bool(wait_for(lambda: focused(self.app) == node, timeout))

    def open_menu(self, node):
        """Right-clicks `node`; the popup menu that shows, or None."""
        delivered_menu()
        shown_menus.clear()
        self.click(node, "3")
        return wait_for(delivered_menu, 5)


def check_layout(s):
    check(s.frame.name == expected.CAPTION, f"the window's caption is {expected.CAPTION}")
    geometry = xdotool("getwindowgeometry", s.window_id)
    check("Geometry: %dx%d" % expected.CLIENT in geometry, "the client area is %d x %d"
          % expected.CLIENT)
    for what, node, role in (("the velocity field", s.velocity, "VelocityField"),
                             ("the weight field", s.weight, "WeightField"),
                             ("the result", s.result, "ResultDisplay"),
                             (BUTTON, s.button, "Button")):
        box = expected.CONTROLS[role]["box"]
        check(extents(node) == box, f"{what} is at %d,%d %dx%d" % box)
    check(s.button.name == BUTTON, f"the button is {BUTTON}")


def check_focus_order(s):
    check(s.has_focus(s.button, 5), "the focus starts on the button")
    order_ok = True
    for node in (s.velocity, s.weight, s.button):
        xdotool("key", "Tab")
        order_ok &= s.has_focus(node)
    check(order_ok, "Tab goes velocity, weight, CALCOLA")


def check_field_menu_in_italian(s):
    """Qt's own texts are Italian too, whatever the desktop's language."""
    menu = s.open_menu(s.velocity)
    if not check(menu is not None, "a right click on a field opens its menu"):
        return
    entries = [name for name, _ in menu_entries(menu)]
    check(entries == FIELD_MENU, f"the field's menu is in Italian: {entries}")
    xdotool("key", "Escape")
    check(wait_for(lambda: not is_showing(menu), 5), "Escape closes the field's menu")


def check_keys(s, decimal, energy):
    s.enter(s.velocity, "100")
    for key in ("Return", "KP_Enter", "Escape"):
        xdotool("key", key)
    time.sleep(0.5)
    check(message_box(s.app) is None and s.result.name == energy,
          "Enter and Escape in a field run nothing")

    # Enter on the focused button presses it: both Enter keys, each changing
    # what shows, and back to `energy` for the checks after.
    for velocity, weight, shown, key in (("1", "19620", "1", "KP_Enter"),
                                         ("200", f"0{decimal}5", energy, "Return")):
        s.enter(s.velocity, velocity)
        s.enter(s.weight, weight)
        xdotool("key", "Tab")
        if not check(s.has_focus(s.button), "Tab from the weight goes to CALCOLA"):
            continue
        xdotool("key", key)
        check(wait_for(lambda: s.result.name == shown, 5),
              f"{key} on CALCOLA shows {shown} for {velocity} m/s and {weight} g")


def check_failure(s, velocity_text, weight_text, kind, what, at_fault):
    s.enter(s.velocity, velocity_text)
    s.enter(s.weight, weight_text)
    s.click(s.button)
    box = wait_for(lambda: message_box(s.app), 5)
    if not check(box is not None, f"{what}: a message box appears"):
        return
    texts = " ".join(n.name for n in descendants(box) if n.getRole() == pyatspi.ROLE_LABEL)
    headline = expected.HEADLINES[kind]
    check(box.name == expected.CAPTION and headline in texts,
          f"{what}: titled {expected.CAPTION}, says {headline!r}")
    # A window manager would focus the new box, and the window again after it;
    # there is none here.
    box_id = wait_for(lambda: [w for w in windows_named_vardosa() if w != s.window_id], 5)
    xdotool("windowfocus", "--sync", box_id[0])
    xdotool("key", "Return")
    check(wait_for(lambda: message_box(s.app) is None, 5), f"{what}: Enter dismisses it")
    check(text_of(s.velocity) == velocity_text and text_of(s.weight) == weight_text
          and s.result.name == s.energy, f"{what}: the fields and the result are kept")
    xdotool("windowfocus", "--sync", s.window_id)
    if at_fault is None:
        check(s.has_focus(s.button), f"{what}: the focus stays on CALCOLA")
        return
    if check(s.has_focus(at_fault), f"{what}: the field at fault has the focus"):
        xdotool("type", "--", "9")
        check(wait_for(lambda: text_of(at_fault) == "9", 5),
              f"{what}: typing replaces the field's whole text")


def check_copy(s):
    """The result goes to the clipboard from its own menu."""
    menu = s.open_menu(s.result)
    if not check(menu is not None, "a right click on the result opens its menu"):
        return
    entries = menu_entries(menu)
    if not check(entries == [(expected.COPY_ITEM, True)],
                 f"the result's menu is {expected.COPY_ITEM} alone: {entries}"):
        xdotool("key", "Escape")
        return
    copy = next(n for n in menu if n is not None and n.getRole() == pyatspi.ROLE_MENU_ITEM)
    x, y, w, h = extents(copy, pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(x + w // 2), str(y + h // 2), "click", "1")
    check(wait_for(lambda: not is_showing(menu), 5), "choosing the item closes the menu")
    copied = clipboard_text()
    check(copied == s.energy, f"Copia puts the result on the clipboard ({copied!r})")
    check(not s.result.getState().contains(pyatspi.STATE_FOCUSED)
          and s.has_focus(s.button), "the focus stays on CALCOLA, not on the result")


def clipboard_text():
    return subprocess.run([tool("xclip"), "-o", "-selection", "clipboard"], capture_output=True,
                          text=True, timeout=10).stdout


def set_clipboard(text):
    owner = session.start([tool("xclip"), "-selection", "clipboard", "-loops", "1"],
                          stdin=subprocess.PIPE, text=True)
    owner.stdin.write(text)
    owner.stdin.close()
    wait_for(lambda: clipboard_text() == text, 5)


def check_keyboard_menus(s):
    """Without a mouse: the context-menu key and Shift+F10 open the result's
    menu from CALCOLA, where its access key copies the result, and a field's
    own menu in a field. Opened again after check_copy's right click, the
    result's menu must still read as Copia (Qt once read a menu made anew
    for the same action as empty)."""
    for key in ("Menu", "shift+F10"):
        s.click(s.velocity)
        xdotool("key", "Tab", "Tab")
        if not check(s.has_focus(s.button), f"{key}: Tab, Tab from the velocity to CALCOLA"):
            continue
        set_clipboard("before")
        delivered_menu()
        shown_menus.clear()
        xdotool("key", key)
        menu = wait_for(delivered_menu, 5)
        entries = menu_entries(menu) if menu is not None else None
        if not check(entries == [(expected.COPY_ITEM, True)],
                     f"{key} on CALCOLA opens the result's menu: {entries}"):
            xdotool("key", "Escape")
            continue
        xdotool("key", expected.COPY_KEY)
        check(wait_for(lambda: not is_showing(menu), 5), f"{key}: its access key chooses it")
        copied = wait_for(lambda: clipboard_text() == s.energy, 5)
        check(copied, f"{key}: Copia puts the result on the clipboard")
        check(s.has_focus(s.button), f"{key}: the focus stays on CALCOLA")

        s.click(s.velocity)
        delivered_menu()
        shown_menus.clear()
        xdotool("key", key)
        menu = wait_for(delivered_menu, 5)
        check(menu is not None and [n for n, _ in menu_entries(menu)] == FIELD_MENU,
              f"{key} in a field opens the field's own menu")
        xdotool("key", "Escape")
        if menu is not None:
            wait_for(lambda: not is_showing(menu), 5)


def check_long_paste(s):
    pasted = "7" * 100000
    clipboard = session.start([tool("xclip"), "-selection", "clipboard", "-loops", "1"],
                              stdin=subprocess.PIPE, text=True)
    clipboard.stdin.write(pasted)
    clipboard.stdin.close()
    time.sleep(0.3)
    s.click(s.velocity)
    xdotool("key", "ctrl+a", "ctrl+v")
    check(wait_for(lambda: s.velocity.queryText().characterCount == 100000, 10)
          and text_of(s.velocity) == pasted, "a 100000-character paste is kept whole")


def run_session(program_path, lang, decimal, energy):
    print(f"== LANG={lang}", flush=True)
    env = dict(os.environ, LANG=lang, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("LC_ALL", None)
    program = session.start([program_path], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    app = wait_for(application, 20)
    if not check(app is not None, "the program appears on the accessibility bus"):
        return
    window_id = wait_for(windows_named_vardosa, 20)[0]
    xdotool("windowfocus", "--sync", window_id)
    s = Session(app, window_id, energy)

    check_layout(s)
    check_focus_order(s)
    check_field_menu_in_italian(s)

    s.enter(s.velocity, "200")
    s.enter(s.weight, f"0{decimal}5")
    s.click(s.button)
    check(wait_for(lambda: s.result.name == energy, 5),
          f"200 m/s and 0{decimal}5 g show {energy}")
    check_keys(s, decimal, energy)

    check_failure(s, "abc", "1", "NotANumber", "not a number", s.velocity)
    check_failure(s, "200", "abc", "NotANumber", "a weight not a number", s.weight)
    check_failure(s, "1E39", "1", "Overflow", "a number beyond float range", s.velocity)
    check_failure(s, "1E22", "1", "Overflow", "an energy beyond float range", None)

    check_copy(s)
    check_keyboard_menus(s)
    check_long_paste(s)

    subprocess.run([sys.executable, os.path.join(HERE, "xwindow.py"), "close", expected.CAPTION],
                   check=True)
    try:
        status = program.wait(10)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 0, f"closing the window ends the program with status 0 ({status})")
    errors = program.stderr.read()
    check(errors == "", "the program printed nothing" + (f": {errors!r}" if errors else ""))


# A desktop whose general font is 12 pt, as KDE, LXQt or qt6ct users set it:
# Qt takes it from the platform theme, and the window grows with it.
QT6CT_CONFIG = """[Appearance]
custom_palette=false

[Fonts]
general="Sans Serif,12,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
fixed="Monospace,12,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
"""


def run_larger_text(program_path, runtime):
    print("== a 12 pt desktop font (qt6ct)", flush=True)
    config = os.path.join(runtime, "config")
    os.makedirs(os.path.join(config, "qt6ct"))
    with open(os.path.join(config, "qt6ct", "qt6ct.conf"), "w") as f:
        f.write(QT6CT_CONFIG)
    env = dict(os.environ, LANG="C", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_QPA_PLATFORMTHEME="qt6ct", XDG_CONFIG_HOME=config)
    env.pop("LC_ALL", None)
    program = session.start([program_path], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    app = wait_for(application, 20)
    if not check(app is not None, "the program appears on the accessibility bus"):
        return
    window_id = wait_for(windows_named_vardosa, 20)[0]
    xdotool("windowfocus", "--sync", window_id)
    s = Session(app, window_id, "1.0193679")
    geometry = xdotool("getwindowgeometry", s.window_id)
    width, height = (int(n) for n in geometry.split("Geometry: ")[1].split("x"))
    check(width >= 1.3 * 347 and height >= 1.3 * 216,
          f"the window is 1.3 times as wide and as tall as at 9 pt: {width}x{height}")
    boxes = [(n.name or n.getRoleName(), extents(n)) for n in descendants(s.frame)
             if n.getRole() != pyatspi.ROLE_NOTIFICATION]
    inside = all(x >= 0 and y >= 0 and x + w <= width and y + h <= height
                 for _, (x, y, w, h) in boxes)
    check(inside, f"every control is inside the window: {boxes}")
    overlapping = [(a, b) for i, (a, (ax, ay, aw, ah)) in enumerate(boxes)
                   for b, (bx, by, bw, bh) in boxes[i + 1:]
                   if ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah]
    check(not overlapping, f"no two controls overlap: {overlapping}")
    s.enter(s.velocity, "200")
    s.enter(s.weight, "0.5")
    s.click(s.button)
    check(wait_for(lambda: s.result.name == "1.0193679", 5), "200 m/s and 0.5 g show 1.0193679")
    program.terminate()
    program.wait(10)


def main():
    global pyatspi, GLib, session
    program_path = os.path.abspath(sys.argv[1])
    exit_on_signals()
    signal.signal(signal.SIGALRM, on_alarm)
    signal.alarm(TIME_LIMIT)
    session = DesktopSession()
    try:
        session.start_x("-screen", "0", "640x480x24")
        session.start_buses()
        os.environ.update(session.env)
        import pyatspi as atspi  # noqa: E402  (needs the buses above)
        from gi.repository import GLib as glib
        pyatspi, GLib = atspi, glib
        pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
        run_session(program_path, "C", ".", "1.0193679")
        run_session(program_path, "it_IT.UTF-8", ",", "1,0193679")
        run_larger_text(program_path, session.root)
    except Exception as error:  # noqa: BLE001  report, then clean up
        failures.append(repr(error))
        print("FAIL", repr(error), flush=True)
    finally:
        signal.alarm(0)
        left = session.stop()
        if left:
            failures.append(f"processes of the session left running: {left}")

    print(f"{'FAILED' if failures else 'passed'}: end-to-end, {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
