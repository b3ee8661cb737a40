"""Starts Debian's Orca as /usr/bin/orca does, for a test's private session.

The installed launcher refuses to start while any other Orca of the same
user runs anywhere on the machine, found by process name, and its
--replace kills them: on a machine where other tests or a real desktop
run their own Orca, each in its own X server and buses, that is a clash
of names and nothing else. This runs the same launcher with only that look
left out, and without renaming the process, so that no other Orca's own
look finds this one either. Arguments are Orca's; the launcher is the one
the build found (VARDOSA_TOOL_orca).
"""
import importlib.machinery
import importlib.util
import sys

from desktop_session import tool

loader = importlib.machinery.SourceFileLoader("orca_launcher", tool("orca"))
spec = importlib.util.spec_from_loader(loader.name, loader)
launcher = importlib.util.module_from_spec(spec)
loader.exec_module(launcher)
launcher.otherOrcas = lambda: []


def name_for_toolkits(name):
    # The toolkits still take Orca's program name from argv[0].
    sys.argv[0] = name
    return True


launcher.setProcessName = name_for_toolkits
sys.exit(launcher.main())
