"""Drives the real program on a private X server, as a user with a keyboard and a mouse would.

A Session starts its own Xvfb (it picks a free display itself), starts the program in a given
working directory on it, and offers what a test needs: finding windows, focusing, keys and mouse
clicks through xdotool, screenshots as PIL images, dialogs and popup menus, closing a window
through the window system, and the program's exit code. Everything it starts is stopped again
when the session ends, also when a test fails.

Run the tests with Debian's /usr/bin/python3 (python3-xlib, python3-pil).
"""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from collections import Counter

from PIL import Image
from Xlib import X, Xatom, display, protocol

DEFAULT_TIMEOUT = 10.0


class HarnessError(AssertionError):
    """Something the test waited for did not happen."""


def wait_for(predicate, timeout=DEFAULT_TIMEOUT, what="condition", interval=0.05):
    """Polls predicate until it returns a true value, which is returned; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise HarnessError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


class Rect:
    """A screen rectangle in root-window pixels, y growing downward."""

    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    @property
    def box(self):
        return (self.x, self.y, self.x + self.width, self.y + self.height)

    @property
    def centre(self):
        return (self.x + self.width // 2, self.y + self.height // 2)

    def __eq__(self, other):
        return isinstance(other, Rect) and self.box == other.box

    def __repr__(self):
        return f"Rect({self.x}, {self.y}, {self.width}, {self.height})"


def count_colour(image, rgb, tolerance=0):
    """How many pixels of image have the colour rgb, each channel within tolerance."""
    image = image.convert("RGB")
    if tolerance == 0:
        return sum(1 for pixel in image.getdata() if pixel == tuple(rgb))
    return sum(1 for pixel in image.getdata()
               if all(abs(a - b) <= tolerance for a, b in zip(pixel, rgb)))


def dominant_colour(image):
    """The most frequent colour of image: the background of a window or a menu."""
    return Counter(image.convert("RGB").getdata()).most_common(1)[0][0]


def luminance(rgb):
    red, green, blue = rgb
    return (299 * red + 587 * green + 114 * blue) // 1000


def ink_rows(image, background=None, min_gap=2, margin=0):
    """The horizontal bands of image that hold anything but the background, top to bottom,
    as (top, bottom) pairs (bottom exclusive): the text lines of a menu, for instance. A margin
    of that many pixels along each edge (a menu's frame) is left out of the search."""
    image = image.convert("RGB")
    background = background or dominant_colour(image)
    width, height = image.size
    pixels = image.load()
    columns = range(margin, width - margin)
    inked = [margin <= y < height - margin and any(pixels[x, y] != background for x in columns)
             for y in range(height)]
    rows, top, gap = [], None, 0
    for y, ink in enumerate(inked + [False] * min_gap):
        if ink:
            if top is None:
                top = y
            gap = 0
        elif top is not None:
            gap += 1
            if gap >= min_gap:
                rows.append((top, y - gap + 1))
                top = None
    return rows


class Session:
    """One X server and one run of the program on it."""

    def __init__(self, executable, working_directory=None, screen="1280x1024x24", env=None,
                 command=None, dpi=None):
        """command, when given, is the command line that starts the program (a launcher's, for
        instance) instead of the executable alone. dpi, when given, is the screen's resolution
        as the program sees it (Qt follows the desktop's Xft.dpi only with its own scaling off)."""
        self.executable = executable
        self.command = command or [executable]
        self._own_directory = None
        if working_directory is None:
            self._own_directory = tempfile.TemporaryDirectory(prefix="seriesplot-e2e-")
            working_directory = self._own_directory.name
        self.working_directory = working_directory
        self.screen = screen
        self.extra_env = env or {}
        self.dpi = dpi
        if dpi is not None:
            self.extra_env = {"QT_ENABLE_HIGHDPI_SCALING": "0", **self.extra_env}
        self.xvfb = None
        self.program = None
        self.display = None
        self.display_name = None

    # Starting and stopping

    def __enter__(self):
        try:
            self._start_xvfb()
            self._start_program()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        resolution = ["-dpi", str(self.dpi)] if self.dpi is not None else []
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
             "-nolisten", "tcp", "-noreset", *resolution],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise HarnessError("Xvfb did not report a display")
        self.display_name = f":{number}"
        self.display = display.Display(self.display_name)
        self.root = self.display.screen().root
        if self.dpi is not None:
            # What a desktop's settings daemon publishes, and Qt reads at start-up.
            self.root.change_property(self.display.intern_atom("RESOURCE_MANAGER"), Xatom.STRING,
                                      8, f"Xft.dpi:\t{self.dpi}\n".encode())
            self.display.sync()

    def _start_program(self):
        env = dict(os.environ)
        env.update({"DISPLAY": self.display_name, "QT_QPA_PLATFORM": "xcb"})
        env.update(self.extra_env)
        self.program = subprocess.Popen(self.command, cwd=self.working_directory, env=env)

    def close(self):
        """Stops the program (if still running) and the X server; safe to call twice."""
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        if self.display is not None:
            try:
                self.display.close()
            except Exception:
                pass
            self.display = None
        if self.xvfb is not None and self.xvfb.poll() is None:
            self.xvfb.send_signal(signal.SIGTERM)
            try:
                self.xvfb.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
        if self._own_directory is not None:
            self._own_directory.cleanup()
            self._own_directory = None

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """The program's exit code, once it has ended by itself."""
        try:
            return self.program.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"the program was still running after {timeout:.0f} s") from None

    def running(self):
        return self.program.poll() is None

    # Windows

    def _property(self, window, name, kind=X.AnyPropertyType):
        try:
            value = window.get_full_property(self.display.intern_atom(name), kind)
        except Exception:
            return None
        return value.value if value is not None else None

    def title(self, window):
        """The window's title as the window system shows it."""
        name = self._property(window, "_NET_WM_NAME")
        if name is None:
            name = self._property(window, "WM_NAME", Xatom.STRING)
        if name is None:
            return None
        return name.decode("utf-8", "replace") if isinstance(name, bytes) else str(name)

    def _atoms(self, window, name):
        value = self._property(window, name, Xatom.ATOM)
        return [self.display.get_atom_name(atom) for atom in value] if value is not None else []

    def kinds(self, window):
        """The window's _NET_WM_WINDOW_TYPE names, e.g. ["_NET_WM_WINDOW_TYPE_DIALOG"]."""
        return self._atoms(window, "_NET_WM_WINDOW_TYPE")

    def states(self, window):
        return self._atoms(window, "_NET_WM_STATE")

    def _mapped(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except Exception:
            return False

    def top_level_windows(self):
        """The mapped windows directly under the root, bottom to top."""
        return [w for w in self.root.query_tree().children if self._mapped(w)]

    def _managed(self, window):
        try:
            return not window.get_attributes().override_redirect
        except Exception:
            return False

    def find_window(self, title, timeout=DEFAULT_TIMEOUT):
        """The mapped top-level window with this title."""
        def look():
            for window in self.top_level_windows():
                if self._managed(window) and self.title(window) == title:
                    return window
            return None
        return wait_for(look, timeout, f"a window titled {title!r}")

    def main_window(self, title="Form1", timeout=DEFAULT_TIMEOUT):
        return self.find_window(title, timeout)

    def geometry(self, window):
        """Where the window is on the screen and its size."""
        geometry = window.get_geometry()
        origin = self.root.translate_coords(window, 0, 0)
        return Rect(origin.x, origin.y, geometry.width, geometry.height)

    def dialogs(self):
        """The mapped dialog windows (message and error boxes), as (window, title) pairs."""
        return [(w, self.title(w)) for w in self.top_level_windows()
                if self._managed(w) and "_NET_WM_WINDOW_TYPE_DIALOG" in self.kinds(w)]

    def wait_for_dialog(self, timeout=DEFAULT_TIMEOUT):
        """The first dialog to appear, as (window, title)."""
        return wait_for(lambda: (self.dialogs() or [None])[0], timeout, "a dialog")

    def wait_for_no_dialog(self, timeout=DEFAULT_TIMEOUT):
        wait_for(lambda: not self.dialogs(), timeout, "the dialog to close")

    def wait_for_modal_dialog(self, timeout=DEFAULT_TIMEOUT):
        """The first modal dialog to appear (a message or error box, not the progress dialog
        that a long load shows first), as (window, title)."""
        def look():
            return next(((window, title) for window, title in self.dialogs()
                         if "_NET_WM_STATE_MODAL" in self.states(window)), None)
        return wait_for(look, timeout, "a modal dialog")

    def popups(self):
        """The mapped popup windows (open menus), topmost last."""
        return [w for w in self.top_level_windows() if not self._managed(w)]

    def wait_for_popup(self, timeout=DEFAULT_TIMEOUT):
        """The topmost open popup menu, once one is open and drawn."""
        popup = wait_for(lambda: (self.popups() or [None])[-1], timeout, "a popup menu")
        # Mapped is not yet painted: wait until it holds more than its background.
        wait_for(lambda: ink_rows(self.screenshot(self.geometry(popup)), margin=2), timeout,
                 "the popup menu to be drawn")
        return popup

    def wait_for_no_popup(self, timeout=DEFAULT_TIMEOUT):
        wait_for(lambda: not self.popups(), timeout, "the popup menu to close")

    # Input

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], check=True,
                       env={**os.environ, "DISPLAY": self.display_name},
                       stdout=subprocess.DEVNULL)

    def focus(self, window):
        """Gives the window the keyboard focus; with no window manager nothing else does."""
        self._xdotool("windowfocus", "--sync", window.id)

    def key(self, *keys):
        """Presses keys (xdotool names: "alt+f", "Return", "Escape", "e") one after another."""
        self._xdotool("key", "--delay", 50, *keys)

    def press_enter(self):
        self.key("Return")

    def choose(self, window, menu_key, *item_keys, wait_closed=True):
        """Opens a menu of the window by its accelerator and picks an item by its own, as a user
        would; with wait_closed, returns once the menu is gone again."""
        self.focus(window)
        self.key(menu_key)
        self.wait_for_popup()
        self.key(*item_keys)
        if wait_closed:
            self.wait_for_no_popup()

    def move_mouse(self, x, y):
        # xdotool's --sync waits for the pointer to move, and only gives up after 15 s when it
        # is there already.
        pointer = self.root.query_pointer()
        if (pointer.root_x, pointer.root_y) != (x, y):
            self._xdotool("mousemove", "--sync", x, y)

    def click(self, x, y, button=1):
        """Clicks at a screen position."""
        self.move_mouse(x, y)
        self._xdotool("click", button)

    def drag(self, start, end, button=1, steps=10):
        """Presses a button at start, moves to end in steps and lets go there."""
        self.move_mouse(*start)
        self._xdotool("mousedown", button)
        for step in range(1, steps + 1):
            self.move_mouse(start[0] + (end[0] - start[0]) * step // steps,
                            start[1] + (end[1] - start[1]) * step // steps)
        self._xdotool("mouseup", button)

    def type_text(self, text):
        """Types text into the focused window, character by character."""
        self._xdotool("type", "--delay", 20, text)

    def close_window(self, window):
        """What a close box does: asks the program, through WM_DELETE_WINDOW, to close it."""
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        delete = self.display.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.display.flush()

    # Pixels

    def screenshot(self, region=None):
        """The screen, or a Rect of it, as an RGB image."""
        region = region or Rect(0, 0, self.root.get_geometry().width,
                                self.root.get_geometry().height)
        raw = self.root.get_image(region.x, region.y, region.width, region.height,
                                  X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (region.width, region.height), raw.data, "raw", "BGRX")

    def window_shot(self, window):
        return self.screenshot(self.geometry(window))

    def wait_for_lines(self, window, colours, what, least=100):
        """The window's shot, once each of the colours covers more than least pixels of it."""
        def look():
            shot = self.window_shot(window)
            return shot if all(count_colour(shot, rgb) > least for rgb in colours) else None
        return wait_for(look, what=what)


def main():
    """Runs the unittest cases of the calling module: test.py EXECUTABLE [unittest arguments]."""
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} EXECUTABLE [test names]")
    executable = os.path.abspath(sys.argv.pop(1))
    os.environ["SERIESPLOT_EXECUTABLE"] = executable
    unittest.main(module="__main__", verbosity=2)


def executable():
    """The program under test, as main() was given it."""
    return os.environ["SERIESPLOT_EXECUTABLE"]


def slowdown():
    """How many times slower than the ordinary build the program under test runs: a sanitizer
    build's tests are told so by CTest (SERIESPLOT_BUILD_SLOWDOWN), a run by hand counts 1."""
    return max(1, int(os.environ.get("SERIESPLOT_BUILD_SLOWDOWN", "1")))
