#!/usr/bin/python3
"""Loads bigger than the memory the program may use: the error box, and the program goes on.

Two kinds of limit: a process memory limit (prlimit --as), under which an allocation fails, a
mapping of points on a disk too, and a memory control group, under which the system would rather
kill the program than fail an allocation, with no disk to take the points. The box is read
through accessibility.
"""

import os
import subprocess
import tempfile
import unittest

import accessibility
import control_groups
import harness
from big_series import LINES_PER_FILE, write_big_series
from harness import wait_for

TITLE = "seriesplot"
NAMES = tuple(f"s{number:02}.dat" for number in range(1, 11))
POINT_BYTES = LINES_PER_FILE * len(NAMES) * 16
MB = 1 << 20
# Where the program could keep points on a disk, all in memory, where it keeps none.
NO_DISK = {"TMPDIR": "/dev/shm", "XDG_CACHE_HOME": "/dev/shm"}


class MemoryLimit(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory(prefix="seriesplot-e2e-memory-")
        self.addCleanup(directory.cleanup)
        self.directory = directory.name
        write_big_series(self.directory, NAMES)

    def start(self, launcher=(), env=None):
        self.reader = accessibility.Reader()
        self.session = harness.Session(harness.executable(), self.directory,
                                       env={**accessibility.ENVIRONMENT, **(env or {})},
                                       command=[*launcher, harness.executable()])
        self.session.__enter__()
        self.addCleanup(self.session.close)
        self.window = self.session.main_window("Form1")
        self.reader.application()

    def enabled(self, caption):
        return "enabled" in accessibility.states(self.reader.menu_item(caption))

    def file_items(self):
        diagram = self.reader.menu_item("Diagram")
        return [accessibility.name(node) for node in accessibility.descendants(diagram)
                if accessibility.role(node) == "menu item" and node is not diagram]

    def assert_load_stops_with_out_of_memory_and_the_program_goes_on(self):
        self.session.choose(self.window, "alt+f", "l", wait_closed=False)
        # The box, or the program's end if the system killed it.
        alert = wait_for(lambda: self.reader.window("alert", TITLE) or not self.session.running(),
                         timeout=300, what="the error box")
        self.assertTrue(self.session.running(),
                        f"the program ended with {self.session.program.returncode}")
        self.assertIn("Out of memory.", accessibility.texts(alert))
        box, _ = self.session.wait_for_modal_dialog()
        self.session.focus(box)
        self.session.press_enter()
        self.session.wait_for_no_dialog()
        begun = self.file_items()
        self.assertLess(len(begun), len(NAMES), "all points fitted after all")
        self.assertEqual(begun, list(NAMES[:len(begun)]))
        self.assertTrue(self.enabled("Load Series"))
        self.assertFalse(self.enabled("Free All Series"))
        self.session.choose(self.window, "alt+f", "e", wait_closed=False)
        self.assertEqual(self.session.wait_exit(), 0)

    def test_a_process_memory_limit(self):
        self.start()
        pid = self.session.program.pid
        with open(f"/proc/{pid}/status") as status:
            size = next(int(line.split()[1]) * 1024 for line in status
                        if line.startswith("VmSize:"))
        # Room for a file's points or so, far from all of them. A load that stops with the address
        # space all but full leaves the program little to go on with (its accessibility
        # connection has been seen to go), which is not what this case is about.
        limit = size + 256 * MB
        self.assertLess(limit, size + POINT_BYTES)
        subprocess.run(["prlimit", f"--pid={pid}", f"--as={limit}"], check=True)
        self.assert_load_stops_with_out_of_memory_and_the_program_goes_on()

    def vm_size(self):
        with open(f"/proc/{self.session.program.pid}/status") as status:
            return next(int(line.split()[1]) * 1024 for line in status
                        if line.startswith("VmSize:"))

    def mapped_from(self, folder):
        """The bytes of the program's mappings of files with no name in folder."""
        total = 0
        with open(f"/proc/{self.session.program.pid}/maps") as maps:
            for line in maps:
                fields = line.split(maxsplit=5)
                if len(fields) == 6 and fields[5].startswith(folder + "/") and "(deleted)" in fields[5]:
                    begin, end = (int(address, 16) for address in fields[0].split("-"))
                    total += end - begin
        return total

    def load_all(self):
        """Loads every file: fails if a box tells of an error or the program ends. A load that
        stops part-way offers Load Series again; one that read every file offers Free All."""
        self.session.choose(self.window, "alt+f", "l", wait_closed=False)
        wait_for(lambda: not self.session.running() or self.reader.window("alert", TITLE)
                 or self.enabled("Free All Series"), 300, "the load to end")
        self.assertTrue(self.session.running(),
                        f"the program ended with {self.session.program.returncode}")
        alert = self.reader.window("alert", TITLE)
        if alert is not None:
            self.fail(f"the load stopped with {accessibility.texts(alert)} at VmSize "
                      f"{self.vm_size() // MB} MB")

    def test_loads_freed_leave_room_for_the_next_under_a_process_memory_limit(self):
        # Room for the points and what a load takes besides (its chunk buffers, each series'
        # index of extremes, the lines drawn: some tens of MB), the workers started before: the
        # load fits in the fresh process, and must fit again after each Free All.
        self.start()
        limit = self.vm_size() + POINT_BYTES + 96 * MB
        subprocess.run(["prlimit", f"--pid={self.session.program.pid}", f"--as={limit}"], check=True)
        for cycle in range(4):
            with self.subTest(cycle=cycle):
                self.load_all()
                self.session.choose(self.window, "alt+f", "f")
                wait_for(lambda: self.enabled("Load Series"), 60, "Free All Series to end")
        self.session.choose(self.window, "alt+f", "e", wait_closed=False)
        self.assertEqual(self.session.wait_exit(), 0)

    def memory_group(self, limit):
        """A memory control group of that limit, gone after the test; skips the test without."""
        group, why_not = control_groups.make_group(
            "memory", lambda v2: {"memory.max" if v2 else "memory.limit_in_bytes": limit})
        if group is None:
            self.skipTest(f"no memory control group can be made here: {why_not}")
        self.addCleanup(os.rmdir, group)
        return group

    def test_a_memory_control_group(self):
        limit = 600 * MB
        group = self.memory_group(limit)
        # Points beyond the group's memory would go to a disk: the folders for them are in memory.
        self.start(launcher=control_groups.launcher(group), env=NO_DISK)
        self.assert_load_stops_with_out_of_memory_and_the_program_goes_on()

    def test_a_memory_control_group_with_a_disk(self):
        # The points that the group cannot hold go to a disk: the build's folder, on a disk
        # wherever the project is built, named as the temporary folder.
        limit = 600 * MB
        group = self.memory_group(limit)
        disk = os.path.dirname(os.path.abspath(harness.executable()))
        self.start(launcher=control_groups.launcher(group), env={"TMPDIR": disk})
        self.load_all()
        self.assertEqual(self.file_items(), list(NAMES))
        self.assertGreater(self.mapped_from(disk), POINT_BYTES - limit, "the points are not on the disk")
        self.assertFalse([name for name in os.listdir(disk) if name.startswith(".seriesplot")],
                         "a file of points has a name")
        self.session.choose(self.window, "alt+f", "f")
        wait_for(lambda: self.enabled("Load Series"), 60, "Free All Series to end")
        # With no mapping of them left, the files are gone with their disk space.
        wait_for(lambda: self.mapped_from(disk) == 0, 10, "the files of points to go")
        self.session.choose(self.window, "alt+f", "e", wait_closed=False)
        self.assertEqual(self.session.wait_exit(), 0)


if __name__ == "__main__":
    accessibility.main()
