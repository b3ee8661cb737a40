"""Finds and closes top-level X windows by name, as a window manager would.

  xwindow.py wait NAME SECONDS   wait until a window NAME is mapped
  xwindow.py close NAME          ask it to close (WM_DELETE_WINDOW)
  xwindow.py class NAME          print its WM_CLASS: instance, then class
"""
import sys
import time

from Xlib import X, display, protocol


def find(d, name):
    def walk(window):
        try:
            if window.get_wm_name() == name and window.get_attributes().map_state == X.IsViewable:
                return window
            children = window.query_tree().children
        except Exception:  # a window that went away while we looked
            return None
        for child in children:
            found = walk(child)
            if found:
                return found
        return None
    return walk(d.screen().root)


def main():
    d = display.Display()
    command, name = sys.argv[1], sys.argv[2]
    if command == "wait":
        deadline = time.monotonic() + float(sys.argv[3])
        while time.monotonic() < deadline:
            if find(d, name):
                return 0
            time.sleep(0.05)
        print(f"no window named {name!r} appeared", file=sys.stderr)
        return 1
    if command not in ("class", "close"):
        print(__doc__, file=sys.stderr)
        return 2
    window = find(d, name)
    if not window:
        print(f"no window named {name!r}", file=sys.stderr)
        return 1
    if command == "class":
        print(" ".join(window.get_wm_class() or ()))
        return 0
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event)
    # A round trip, not a mere flush: a client that ends straight after
    # its request may be gone before a busy server has read it, and the
    # request with it (half the closes were lost on two loaded cores).
    d.sync()
    return 0


sys.exit(main())
