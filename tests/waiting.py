"""What the Python tests of a running program share: waiting for it."""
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
