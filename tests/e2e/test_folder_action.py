#!/usr/bin/python3
"""The file manager's action on a folder: its command, run as the file manager runs it, starts the
program in that folder, whatever the folder's name holds."""

import os
import shutil
import tempfile
import unittest

import desktop_entry
import harness

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SERVICE_MENU = os.path.join(SOURCE, "resources", "seriesplot-open-folder.desktop")
EXAMPLES = os.path.join(SOURCE, "examples")
# A space, both quotes, a leading dash, and what a shell would expand if it read the name again.
FOLDER_NAME = "-my \"series\" 'data' $HOME `x`"
RED, GREEN, YELLOW = (255, 0, 0), (0, 128, 0), (255, 255, 0)


def action_command():
    """The Exec line of the service menu's one action, split into arguments."""
    entry = desktop_entry.groups(SERVICE_MENU)
    action = entry["Desktop Entry"]["Actions"].rstrip(";")
    return desktop_entry.split_exec(entry[f"Desktop Action {action}"]["Exec"])


class FolderAction(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="seriesplot-e2e-folder-")
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        self.folder = os.path.join(self.scratch, FOLDER_NAME)
        shutil.copytree(EXAMPLES, self.folder)
        # The command names the program as an installed one: put this build's first on PATH.
        bin_directory = os.path.join(self.scratch, "bin")
        os.mkdir(bin_directory)
        os.symlink(harness.executable(), os.path.join(bin_directory, "seriesplot"))
        self.path = bin_directory + os.pathsep + os.environ.get("PATH", "")

    def load_series_draws_three_lines(self, folder_argument, started_in):
        command = desktop_entry.expand(action_command(), folder_argument)
        with harness.Session(harness.executable(), started_in, env={"PATH": self.path},
                             command=command) as session:
            window = session.main_window("Form1")
            session.choose(window, "alt+f", "l")
            session.wait_for_lines(window, (RED, GREEN, YELLOW), "the three example series drawn")
            self.assertEqual(session.dialogs(), [])

    def test_folder_given_by_its_full_path_as_the_file_manager_gives_it(self):
        self.load_series_draws_three_lines(self.folder, started_in=self.scratch + "/bin")

    def test_folder_given_by_a_name_that_starts_with_a_dash(self):
        self.load_series_draws_three_lines(FOLDER_NAME, started_in=self.scratch)


if __name__ == "__main__":
    harness.main()
