"""Reads the program's windows from outside as a screen reader does, through AT-SPI.

A test module that reads them runs through main() below, which gives it a D-Bus session and an
accessibility bus of its own, and starts the program with ENVIRONMENT. Make the Reader before
starting the program: asking for the desktop starts the accessibility bus that the program then
registers on. Run with Debian's /usr/bin/python3 (python3-pyatspi; dbus and at-spi2-core
for the buses).
"""

import os
import subprocess
import sys
import tempfile

import pyatspi
from gi.repository import Atspi

import harness
from harness import DEFAULT_TIMEOUT, wait_for

ENVIRONMENT = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}


def _children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        # The window went while it was being read.
        return []


def descendants(node):
    """node and everything under it, depth first."""
    stack = [node]
    while stack:
        current = stack.pop()
        if current is None:
            continue
        yield current
        stack.extend(reversed(_children(current)))


def role(node):
    try:
        return node.getRoleName()
    except Exception:
        return None


def name(node):
    try:
        return node.name
    except Exception:
        return None


def find(root, role_name, name_=None):
    """The first node under root with this role (and name, if given), or None."""
    for node in descendants(root):
        if role(node) == role_name and (name_ is None or name(node) == name_):
            return node
    return None


def texts(root, role_name="label"):
    """The names of the nodes under root with this role: a dialog's lines of text."""
    return [name(node) for node in descendants(root) if role(node) == role_name]


def value(node):
    """A progress bar's current value."""
    return Atspi.Value.get_current_value(node)


def press(node):
    """Does what a click on node would: a button's first action."""
    Atspi.Action.do_action(node, 0)


def extents(node):
    """Where node is on the screen, as (x, y, width, height)."""
    place = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
    return place.x, place.y, place.width, place.height


def states(node):
    try:
        return {pyatspi.stateToString(state) for state in node.getState().getStates()}
    except Exception:
        return set()


class Reader:
    def __init__(self):
        self.desktop = pyatspi.Registry.getDesktop(0)

    def application(self, application_name="seriesplot", timeout=60):
        def look():
            for app in _children(self.desktop):
                if name(app) == application_name:
                    # The library would keep what it read once and update it from events that
                    # only a main loop receives; the tests read afresh each time instead.
                    app.set_cache_mask(Atspi.Cache.NONE)
                    return app
            return None
        return wait_for(look, timeout, f"the application {application_name!r} on AT-SPI")

    def window(self, role_name, name_=None):
        """The program's top-level window with this role (and name), or None: a dialog is
        found without reading every node of the main window."""
        for window in _children(self.application()):
            if role(window) == role_name and (name_ is None or name(window) == name_):
                return window
        return None

    def wait_for_window(self, role_name, name_=None, timeout=DEFAULT_TIMEOUT):
        return wait_for(lambda: self.window(role_name, name_), timeout,
                        f"a {role_name} {name_ or ''} on AT-SPI")

    def menu_item(self, caption):
        """The menu item with this caption (accelerator markers left out), or None."""
        return find(self.application(), "menu item", caption)


def main():
    """Runs the calling test module as harness.main() does, on a D-Bus session of its own. The
    accessibility bus keeps its socket in the runtime directory, so each run gets its own one
    too: tests running side by side would otherwise meet on one bus."""
    if os.environ.get("SERIESPLOT_OWN_BUS") == "1":
        harness.main()
        return
    with tempfile.TemporaryDirectory(prefix="seriesplot-runtime-") as runtime:
        os.chmod(runtime, 0o700)
        env = {**os.environ, "XDG_RUNTIME_DIR": runtime, "SERIESPLOT_OWN_BUS": "1"}
        code = subprocess.run(["dbus-run-session", "--", sys.executable, *sys.argv],
                              env=env).returncode
    sys.exit(code)
