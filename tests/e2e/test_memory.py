#!/usr/bin/python3
"""Loads bigger than the memory the program may use: the error box, and the program goes on.

Two kinds of limit: a process memory limit (prlimit --as), under which an allocation fails, a
mapping of points on a disk too, and a memory control group, under which the system would rather
kill the program than fail an allocation, with no disk to take the points. The box is read
through accessibility. The copies of the points that a logarithmic axis shows go where the
points would, or the axis is refused with the same box.
"""

import os
import subprocess
import tempfile
import time
import unittest

import accessibility
import control_groups
import harness
from big_series import (BIG_SERIES_NAMES, LINES_PER_FILE, big_series, write_big_series, write_descending_series,
                        write_long_series)
from harness import wait_for
from process_maps import mapped_from

TITLE = "seriesplot"
NAMES = BIG_SERIES_NAMES[:10]
POINT_BYTES = LINES_PER_FILE * len(NAMES) * 16
MB = 1 << 20
# Where the program could keep points on a disk, all in memory, where it keeps none.
NO_DISK = {"TMPDIR": "/dev/shm", "XDG_CACHE_HOME": "/dev/shm"}


class MemoryLimit(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.series = big_series(cls)

    def setUp(self):
        # The big series linked under their names, into a folder beside them (a link does not
        # cross file systems); a case that loads other files removes the links.
        directory = tempfile.TemporaryDirectory(prefix="seriesplot-e2e-memory-",
                                                dir=os.path.dirname(self.series))
        self.addCleanup(directory.cleanup)
        self.directory = directory.name
        for name in NAMES:
            os.link(os.path.join(self.series, name), os.path.join(self.directory, name))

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
        # index of extremes, the lines drawn: some tens of MB) with what the memory check keeps
        # free to go on with after the last file, the workers started before: the load fits in
        # the fresh process, and must fit again after each Free All.
        self.start()
        limit = self.vm_size() + POINT_BYTES + 144 * MB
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

    def load_in_a_group_limited_to(self, group, v2, room):
        """Starts the program in group, sets the group's limit to what the program uses then and
        room bytes more, and loads: the outcome, "complete" or the error box's texts."""
        limit_file, usage_file = ("memory.max", "memory.current") if v2 else \
            ("memory.limit_in_bytes", "memory.usage_in_bytes")
        reader = accessibility.Reader()
        # Points beyond the group's memory would go to a disk: the folders for them are in memory.
        with harness.Session(harness.executable(), self.directory,
                             env={**accessibility.ENVIRONMENT, **NO_DISK},
                             command=[*control_groups.launcher(group), harness.executable()]) as session:
            window = session.main_window("Form1")
            reader.application()
            with open(os.path.join(group, usage_file)) as usage:
                limit = int(usage.read()) + room
            with open(os.path.join(group, limit_file), "w") as out:
                out.write(str(limit))
            session.choose(window, "alt+f", "l", wait_closed=False)

            def outcome():
                if not session.running():
                    return f"the end of the program ({session.program.returncode})"
                alert = reader.window("alert", TITLE)
                if alert is not None:
                    return " ".join(accessibility.texts(alert))
                free_all = reader.menu_item("Free All Series")
                return "complete" if "enabled" in accessibility.states(free_all) else None
            return wait_for(outcome, 300, "the load to end")

    def assert_every_limit_loads_or_says_out_of_memory(self, points, rooms_mb):
        """Loads in memory control groups limited to the points' bytes and each of rooms_mb MB
        more above what the program uses before the load: each load is whole or says "Out of
        memory.", the least room refuses and the most loads."""
        outcomes = {}
        for room_mb in rooms_mb:
            group, why_not = control_groups.make_group(
                "memory", lambda v2: {"memory.max" if v2 else "memory.limit_in_bytes": 4 << 30},
                name=f"edge-{room_mb}")
            if group is None:
                self.skipTest(f"no memory control group can be made here: {why_not}")
            try:
                outcomes[room_mb] = self.load_in_a_group_limited_to(
                    group, control_groups.group_root("memory")[1], points + room_mb * MB)
            finally:
                control_groups.remove_group(group)
            # A program killed stays on the accessibility bus for a while, which slows down
            # finding the next one there: the first such outcome ends the table.
            self.assertIn(outcomes[room_mb], ("complete", "Out of memory."),
                          f"outcomes by MB of room above the points: {outcomes}")
        self.assertEqual(outcomes[rooms_mb[0]], "Out of memory.")
        self.assertEqual(outcomes[rooms_mb[-1]], "complete")

    def test_every_memory_control_group_limit_near_the_edge_loads_or_says_out_of_memory(self):
        # A file of 3.2e7 points, 512 MB of them, across the edge where the points just fit and
        # what the chart makes of them (an index of extremes, 18 MB here) once did not.
        for name in NAMES:
            os.remove(os.path.join(self.directory, name))
        millions = 32
        write_long_series(os.path.join(self.directory, NAMES[0]), millions)
        self.assert_every_limit_loads_or_says_out_of_memory(
            millions * 1_000_000 * 16, (0, 4, 8, 12, 16, 20, 28, 36, 44, 96))

    def test_every_memory_control_group_limit_near_the_edge_of_many_small_files(self):
        # 2,000 files of 1e4 points, read side by side in runs, each series with its line, menu
        # item and legend entry: together some tens of MB besides the points, once not counted.
        for name in NAMES:
            os.remove(os.path.join(self.directory, name))
        files, lines = 2000, 10_000
        write_big_series(self.directory, [f"s{number:04}.dat" for number in range(files)], lines)
        self.assert_every_limit_loads_or_says_out_of_memory(
            files * lines * 16, (0, 10, 20, 30, 40, 60, 96))

    def test_a_memory_control_group(self):
        limit = 600 * MB
        group = self.memory_group(limit)
        # Points beyond the group's memory would go to a disk: the folders for them are in memory.
        self.start(launcher=control_groups.launcher(group), env=NO_DISK)
        self.assert_load_stops_with_out_of_memory_and_the_program_goes_on()

    def picture_with_the_pointer_away(self):
        """The window's pixels, with the pointer in the screen's corner, off the chart."""
        screen = self.session.root.get_geometry()
        self.session.move_mouse(screen.width - 1, screen.height - 1)
        return self.session.window_shot(self.window).tobytes()

    def settled_picture(self, unlike):
        """The window's pixels once they differ from unlike and stay the same for half a second."""
        def look():
            first = self.picture_with_the_pointer_away()
            if first == unlike:
                return None
            time.sleep(0.5)
            return first if self.picture_with_the_pointer_away() == first else None
        return wait_for(look, 120, "the picture to change and settle")

    def logarithmic_x(self):
        """Puts the keyboard on the chart and turns its X axis logarithmic (G): the picture then,
        with the chart's focus frame. Fails if a box tells of an error or the program ends."""
        self.session.focus(self.window)
        unfocused = self.picture_with_the_pointer_away()
        self.session.key("Tab")
        linear = self.settled_picture(unfocused)
        self.session.key("g")
        wait_for(lambda: not self.session.running() or self.reader.window("alert", TITLE)
                 or self.picture_with_the_pointer_away() != linear, 240, "the logarithmic axis")
        self.assertTrue(self.session.running(), f"the program ended with {self.session.program.returncode}")
        alert = self.reader.window("alert", TITLE)
        if alert is not None:
            self.fail(f"the logarithmic axis was refused with {accessibility.texts(alert)}")
        return self.settled_picture(linear)

    def assert_loads_whole_on_a_disk(self, names, point_bytes, logarithmic_x=False, limit=600 * MB):
        """In a memory control group of that limit, the points that the group cannot hold go to a
        disk: the build's folder, on a disk wherever the project is built, named as the
        temporary folder. The load is whole, draws what the load in memory draws, and Free All
        gives the disk space back. With logarithmic_x, G then shows the points with X > 0 from
        copies of them, which go to the disk as well, and draw what the copies in memory draw."""
        # The same load in memory first: on the disk it draws the same picture.
        self.start()
        self.load_all()
        in_memory = self.picture_with_the_pointer_away()
        if logarithmic_x:
            logarithmic_in_memory = self.logarithmic_x()
        self.session.choose(self.window, "alt+f", "e", wait_closed=False)
        self.assertEqual(self.session.wait_exit(), 0)
        group = self.memory_group(limit)
        disk = os.path.dirname(os.path.abspath(harness.executable()))
        self.start(launcher=control_groups.launcher(group), env={"TMPDIR": disk})
        self.load_all()
        self.assertEqual(self.file_items(), list(names))
        wait_for(lambda: self.picture_with_the_pointer_away() == in_memory, 30,
                 "the picture of the load in memory")
        self.assertGreater(mapped_from(self.session.program.pid, disk), point_bytes - limit,
                           "the points are not on the disk")
        self.assertFalse([name for name in os.listdir(disk) if name.startswith(".seriesplot")],
                         "a file of points has a name")
        if logarithmic_x:
            points_mapped = mapped_from(self.session.program.pid, disk)
            self.assertTrue(self.logarithmic_x() == logarithmic_in_memory, "the picture of the copies in memory")
            self.assertGreater(mapped_from(self.session.program.pid, disk) - points_mapped, point_bytes - limit,
                               "the copies are not on the disk")
        self.session.choose(self.window, "alt+f", "f")
        wait_for(lambda: self.enabled("Load Series"), 60, "Free All Series to end")
        # With no mapping of them left, the files are gone with their disk space.
        wait_for(lambda: mapped_from(self.session.program.pid, disk) == 0, 10, "the files of points to go")
        self.session.choose(self.window, "alt+f", "e", wait_closed=False)
        self.assertEqual(self.session.wait_exit(), 0)

    def test_a_memory_control_group_with_a_disk(self):
        self.assert_loads_whole_on_a_disk(NAMES, POINT_BYTES)

    def test_logarithmic_x_beyond_a_memory_control_group_copies_the_points_shown_to_a_disk(self):
        # X from 0: a logarithmic X axis shows all points but the first of each file, from copies
        # of 384 MB in all, which a group of 300 MB cannot hold beside the points.
        for name in NAMES[3:]:
            os.remove(os.path.join(self.directory, name))
        self.assert_loads_whole_on_a_disk(NAMES[:3], POINT_BYTES * 3 // len(NAMES), logarithmic_x=True,
                                          limit=300 * MB)

    def test_logarithmic_x_without_room_for_the_copies_says_out_of_memory_and_keeps_the_axes(self):
        # Three files whose points the group holds, in memory, and not a copy of them beside.
        names = NAMES[:3]
        for name in NAMES[3:]:
            os.remove(os.path.join(self.directory, name))
        group = self.memory_group(600 * MB)
        self.start(launcher=control_groups.launcher(group), env=NO_DISK)
        self.load_all()
        self.assertEqual(self.file_items(), list(names))
        self.session.focus(self.window)
        unfocused = self.picture_with_the_pointer_away()
        self.session.key("Tab")
        linear = self.settled_picture(unfocused)
        self.session.key("g")
        alert = wait_for(lambda: self.reader.window("alert", TITLE) or not self.session.running(),
                         timeout=120, what="the error box")
        self.assertTrue(self.session.running(), f"the program ended with {self.session.program.returncode}")
        self.assertIn("Out of memory.", accessibility.texts(alert))
        box, _ = self.session.wait_for_modal_dialog()
        self.session.focus(box)
        self.session.press_enter()
        self.session.wait_for_no_dialog()
        self.session.focus(self.window)
        wait_for(lambda: self.picture_with_the_pointer_away() in (linear, unfocused), 30,
                 "the linear axes as they were")
        self.session.choose(self.window, "alt+f", "e", wait_closed=False)
        self.assertEqual(self.session.wait_exit(), 0)

    def test_a_file_in_descending_x_beyond_a_memory_control_group_sorted_on_a_disk(self):
        # 4.8e7 points, 768 MB of them: neither they nor their sort fit in the group, which
        # holds runs of them sorted one at a time, then merged on the disk.
        for name in NAMES:
            os.remove(os.path.join(self.directory, name))
        millions = 48
        write_descending_series(os.path.join(self.directory, NAMES[0]), millions)
        self.assert_loads_whole_on_a_disk(NAMES[:1], millions * 1_000_000 * 16)


if __name__ == "__main__":
    accessibility.main()
