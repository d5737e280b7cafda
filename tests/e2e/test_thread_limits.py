#!/usr/bin/python3
"""Loads under a limit on threads: a control group's pids.max, and RLIMIT_NPROC for a user.

Container runtimes and systemd's TasksMax= set such limits. The program must still load every
file with the picture of an unlimited run, paint its progress window, and answer Cancel and the
close box. The result is compared pixel for pixel with the picture an unlimited run draws.
"""

import contextlib
import os
import pwd
import shutil
import subprocess
import tempfile
import unittest

import accessibility
import control_groups
import harness
from big_series import LINES_PER_FILE, write_big_series
from harness import ink_rows, wait_for

TITLE = "seriesplot"
FILES = tuple(f"s{number:02}.dat" for number in range(1, 13))
PATIENCE = 300  # seconds: a guard for a slow build on one thread, far beyond a load's need


class ThreadLimit(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        directory = tempfile.TemporaryDirectory(prefix="seriesplot-e2e-threads-")
        cls.addClassCleanup(directory.cleanup)
        cls.directory = directory.name
        # Readable by a user of no rights, for the RLIMIT_NPROC case.
        os.chmod(cls.directory, 0o755)
        # Loads of seconds on one thread, in any build: the progress window opens and Cancel
        # finds the load running.
        write_big_series(cls.directory, FILES, LINES_PER_FILE // harness.slowdown())
        os.chmod(os.path.join(cls.directory, FILES[0]), 0o644)
        cls.reference = None

    def start(self, run, launcher=(), env=None):
        """Starts the program; it is stopped when run closes."""
        session = run.enter_context(harness.Session(
            harness.executable(), self.directory, env={**accessibility.ENVIRONMENT, **(env or {})},
            command=[*launcher, harness.executable()]))
        return session, session.main_window("Form1", timeout=60)

    def load_to_the_end(self, session, window):
        """Loads every file, the progress window seen painted; returns once it has gone."""
        session.choose(window, "alt+f", "l")
        dialog, title = session.wait_for_dialog(timeout=PATIENCE)
        self.assertEqual(title, TITLE)
        wait_for(lambda: not session.dialogs() or ink_rows(session.window_shot(dialog), margin=2),
                 PATIENCE, "the progress window to be painted")
        session.wait_for_no_dialog(timeout=PATIENCE)

    @staticmethod
    def settled_picture(session, window):
        """The main window's picture once it has stood still for two seconds with no dialog."""
        shots = []
        def still():
            if session.dialogs():
                shots.clear()
                return False
            shots.append(session.window_shot(window).tobytes())
            return len(shots) >= 5 and len(set(shots[-5:])) == 1
        wait_for(still, PATIENCE, "the picture to stand still", interval=0.5)
        return shots[-1]

    def reference_picture(self):
        if ThreadLimit.reference is None:
            with contextlib.ExitStack() as run:
                session, window = self.start(run)
                # On all cores the load may end before its progress window would open.
                session.choose(window, "alt+f", "l")
                ThreadLimit.reference = self.settled_picture(session, window)
        return ThreadLimit.reference

    def cancel(self, session, dialog):
        session.focus(dialog)
        session.key("Escape")
        session.wait_for_no_dialog(timeout=PATIENCE)

    def assert_loads_cancels_and_closes(self, run, launcher, env=None):
        reference = self.reference_picture()
        session, window = self.start(run, launcher, env)
        self.load_to_the_end(session, window)
        # The final picture may take its time on one thread.
        wait_for(lambda: session.window_shot(window).tobytes() == reference, PATIENCE,
                 "the picture of an unlimited run", interval=0.5)

        session.choose(window, "alt+f", "f")  # Free All Series
        session.choose(window, "alt+f", "l")
        dialog, _ = session.wait_for_dialog(timeout=PATIENCE)
        self.cancel(session, dialog)
        self.assertTrue(session.running())
        self.assertEqual(session.dialogs(), [], "a box followed the cancel")

        session.choose(window, "alt+f", "l")
        session.wait_for_dialog(timeout=PATIENCE)
        session.close_window(window)
        self.assertEqual(session.wait_exit(timeout=PATIENCE), 0)

    def test_a_control_group_with_few_tasks(self):
        # The fewest tasks that start the program, and a few more for some of its workers: the
        # reader's own tests refuse threads at every count, this is the real limit on the load.
        for tasks in (5, 12):
            with self.subTest(pids_max=tasks), contextlib.ExitStack() as run:
                group, why_not = control_groups.make_group(
                    "pids", lambda v2: {"pids.max": tasks}, f"pids-{tasks}")
                if group is None:
                    self.skipTest(f"no pids control group can be made here: {why_not}")
                run.callback(os.rmdir, group)
                self.assert_loads_cancels_and_closes(run, control_groups.launcher(group))

    def test_a_user_limited_in_processes(self):
        if os.geteuid() != 0:
            self.skipTest("only root can run the program as a user of its own")
        if shutil.which("setpriv") is None or shutil.which("prlimit") is None:
            self.skipTest("setpriv and prlimit are needed to run as another user under a limit")
        user = pwd.getpwnam("nobody")
        running = subprocess.run(["pgrep", "-u", str(user.pw_uid)], capture_output=True,
                                 text=True).stdout
        if running.strip():
            self.skipTest("nobody runs processes already, which would count against its limit")
        home = tempfile.TemporaryDirectory(prefix="seriesplot-e2e-home-")
        self.addCleanup(home.cleanup)
        os.chown(home.name, user.pw_uid, user.pw_gid)
        launcher = ["prlimit", "--nproc=8", "--", "setpriv", f"--reuid={user.pw_uid}",
                    f"--regid={user.pw_gid}", "--clear-groups", "--"]
        # The user can't reach the test's own session and accessibility buses, which belong to root.
        env = {"HOME": home.name, "XDG_RUNTIME_DIR": home.name, "DBUS_SESSION_BUS_ADDRESS": "",
               "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "0"}
        with contextlib.ExitStack() as run:
            self.assert_loads_cancels_and_closes(run, launcher, env)


if __name__ == "__main__":
    accessibility.main()
