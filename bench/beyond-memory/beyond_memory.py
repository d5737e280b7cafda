#!/usr/bin/python3
"""Load Series of more points than a memory control group of 2 GB holds, through the real window,
against what the disk itself takes, in one run.

Three files of ascending X (3e8 points by default: about 6.5 GB of text, 4.8 GB of points) are
written once to a folder on a disk. The program's temporary folder, where it keeps the points
that the group cannot hold, is a folder on that disk, and then a file system of their own in
an image on it (a loop device), where the disk space they leave is told apart from what the
machine's other work takes. With the page cache dropped before each read:
  - dd reading the text files, and dd writing the points' bytes to that folder (flushed): the
    floor of the load beyond memory, which reads the text and writes the points;
  - the reader alone (cold_read) in the group and without it;
  - Load Series to the final picture (the File menu opens again: keys are dropped during a
    command) in the group, with the group's peak usage against its limit and what is mapped
    from the folder; the disk space of the folder after Free All Series and after kill -9 of
    the program after a second such load; all of it on the disk's folder, then on the points'
    own file system;
  - in the group, the chart's answers after a load through the real command in-process
    (interactions): the first picture, a zoom, wheel steps, the readout, the first time and
    again at the same view;
  - the same Load Series without the group, three times, in turns with an earlier build's when one
    is given: the points stay in memory, and the load is to be no slower than before.
The ratios against dd are the figures. Needs root: a memory control group, and the page cache
dropped (/proc/sys/vm/drop_caches), a loop device mounted (losetup, mkfs.ext4, mount).
Usage: beyond_memory.py EXECUTABLE COLD_READ INTERACTIONS [POINTS [FOLDER [EARLIER]]]
  POINTS   default 300000000 (split into three files); try 3000000 for a quick run
  FOLDER   a folder on a disk (not in memory), default the one of EXECUTABLE
  EARLIER  the program of an earlier build, whose load without the group is timed in turns
           with this one's
An empty argument takes the default.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "limits"))

from window_commands import harness  # noqa: E402

import control_groups  # noqa: E402  (from the end-to-end tests, on the path window_commands set)
from process_maps import mapped_from  # noqa: E402

MB = 1 << 20
GROUP_LIMIT = 2 << 30
FILES = 3
# The Y of every line: with X of up to nine digits, about 22 bytes a line.
Y_TEXT = " 0.123456789\n"


def write_files(directory, points):
    """FILES files of ascending X, together points lines, X ascending from one file to the next;
    the names and their bytes in all. Written a million lines at a time from one text: X is the
    million's number followed by six digits."""
    block = "".join(f"#{x:06}{Y_TEXT}" for x in range(1_000_000))
    names, total, million = [], 0, 1
    for number in range(FILES):
        lines = points // FILES + (1 if number < points % FILES else 0)
        name = os.path.join(directory, f"s{number + 1}.dat")
        with open(name, "w") as out:
            while lines > 0:
                taken = min(lines, 1_000_000)
                text = block if taken == 1_000_000 else "".join(
                    f"#{x:06}{Y_TEXT}" for x in range(taken))
                out.write(text.replace("#", str(million)))
                lines -= taken
                million += 1
        names.append(name)
        total += os.path.getsize(name)
    return names, total


class PointsFileSystem:
    """A file system of the points' own, an ext4 image on the folder's disk on a loop device with
    direct I/O (so that the image's pages are not cached a second time outside the group), that
    nothing else writes: its free space is the program's alone to move."""

    def __init__(self, folder, point_bytes):
        self.image = os.path.join(folder, "points.img")
        self.mount_point = os.path.join(folder, "points")
        # The points, the sixteenth and the 256 MiB the program leaves other writers, and slack.
        size = point_bytes + point_bytes // 8 + (1 << 30)
        with open(self.image, "wb") as image:
            image.truncate(size)
        subprocess.run(["mkfs.ext4", "-q", "-F", "-m", "0", "-E", "lazy_itable_init=0,lazy_journal_init=0",
                        self.image], check=True)
        self.device = subprocess.run(["losetup", "--direct-io=on", "--find", "--show", self.image],
                                     check=True, capture_output=True, text=True).stdout.strip()
        os.mkdir(self.mount_point)
        subprocess.run(["mount", self.device, self.mount_point], check=True)

    def close(self):
        for _ in range(50):
            if subprocess.run(["umount", self.mount_point], stderr=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.2)
        subprocess.run(["losetup", "--detach", self.device], check=False)
        os.remove(self.image)


def drop_page_cache():
    os.sync()
    with open("/proc/sys/vm/drop_caches", "w") as out:
        out.write("3")


def timed(command):
    start = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def dd_floor(names, points_folder, point_bytes):
    """The seconds dd takes to read the files from the disk and to write point_bytes to the
    folder, each from a cold page cache."""
    drop_page_cache()
    read = sum(timed(["dd", f"if={name}", "of=/dev/null", "bs=1M"]) for name in names)
    target = os.path.join(points_folder, "dd-write")
    drop_page_cache()
    write = timed(["dd", "if=/dev/zero", f"of={target}", "bs=1M",
                   f"count={(point_bytes + MB - 1) // MB}", "conv=fdatasync"])
    os.remove(target)
    return read, write


def free_bytes(folder):
    status = os.statvfs(folder)
    return status.f_bavail * status.f_frsize


class GroupUsage:
    """The group's usage sampled every 20 ms while it runs, and the largest seen."""

    def __init__(self, group, v2):
        self.path = os.path.join(group, "memory.current" if v2 else "memory.usage_in_bytes")
        self.peak_path = os.path.join(group, "memory.peak" if v2 else "memory.max_usage_in_bytes")
        self.largest = 0
        self.running = True
        self.thread = threading.Thread(target=self.sample, daemon=True)
        self.thread.start()

    def sample(self):
        while self.running:
            with open(self.path) as usage:
                self.largest = max(self.largest, int(usage.read()))
            time.sleep(0.02)

    def stop(self):
        self.running = False
        self.thread.join()
        try:
            with open(self.peak_path) as peak:
                return self.largest, int(peak.read())
        except OSError:
            return self.largest, None


def command_over(session, window):
    """True once the program takes keys again (its File menu opens, and is closed again), None
    if it ended."""
    if not session.running():
        return None
    session.focus(window)
    session.key("alt+f")
    try:
        harness.wait_for(session.popups, 0.25, "the File menu", interval=0.02)
    except harness.HarnessError:
        return False
    session.key("Escape")
    harness.wait_for(lambda: not session.popups(), 5, "the File menu to close", interval=0.02)
    return True


def wait_command(session, window, timeout=1800):
    """Waits for the command to end; False if the program ended instead."""
    return bool(harness.wait_for(lambda: command_over(session, window) is not False, timeout,
                                 "the command to end", interval=0.05)) and session.running()


def load(session, window):
    """Load Series, timed from the key to the picture, final when the File menu opens again;
    None when the program ended."""
    drop_page_cache()
    start = time.monotonic()
    session.choose(window, "alt+f", "l", wait_closed=False)
    if not wait_command(session, window):
        return None
    return time.monotonic() - start


def space_back(folder, free_before_load, held, action, timeout=120):
    """Runs action, which lets go of the held bytes of the folder's disk, and waits up to the
    timeout for the file system to have them free again: what it then has free below what it had
    before the load, what it freed (against held), and the seconds that took. Other writers of
    the disk move the first figure; the second, taken over a few seconds, much less."""
    free_before = free_bytes(folder)
    action()
    start = time.monotonic()
    while True:
        freed = free_bytes(folder) - free_before
        waited = time.monotonic() - start
        if freed >= held - 10 * MB or waited > timeout:
            return free_before_load - free_bytes(folder), freed, held, waited
        time.sleep(0.1)


def cold_read(cold_read_path, mode, names, env, launcher=()):
    """The seconds the reader alone takes for the files from a cold page cache."""
    drop_page_cache()
    output = subprocess.run([*launcher, cold_read_path, mode, *names], check=True,
                            capture_output=True, text=True, env={**os.environ, **env}).stdout
    return float(output.split()[0])


def after_loads(session, window, points_folder, free_before, figures):
    """The load, Free All Series and a second load ended by kill -9, with what they leave."""
    figures["load"] = load(session, window)
    pid = session.program.pid
    figures["mapped"] = mapped_from(pid, points_folder)
    if figures["load"] is None:
        return

    def free_all():
        session.choose(window, "alt+f", "f")
        wait_command(session, window)
        harness.wait_for(lambda: mapped_from(pid, points_folder) == 0, 30, "the points' files to go")
    figures["after Free All"] = space_back(points_folder, free_before, figures["mapped"], free_all)
    figures["second load"] = load(session, window)

    def kill():
        session.program.kill()
        session.program.wait()
    figures["after kill -9"] = space_back(points_folder, free_before, mapped_from(pid, points_folder), kill)


def in_group(executable, cold_read_path, interactions_path, data, folders, names):
    """The reader alone, the chart's answers and the loads in a group of GROUP_LIMIT, the points
    in each of folders ({name: folder}): a dictionary of figures, with one for each folder."""
    group, why_not = control_groups.make_group(
        "memory", lambda v2: {"memory.max" if v2 else "memory.limit_in_bytes": GROUP_LIMIT},
        "beyond-memory")
    if group is None:
        sys.exit(f"no memory control group can be made here: {why_not}")
    v2 = control_groups.group_root("memory")[1]
    launcher = control_groups.launcher(group)
    disk_env = {"TMPDIR": folders["disk"]}
    figures = {}
    try:
        figures["reader alone"] = cold_read(cold_read_path, "memory", names, disk_env, launcher)
        figures["interactions"] = interactions(interactions_path, data, disk_env, launcher)
        usage = GroupUsage(group, v2)
        try:
            for name, folder in folders.items():
                figures[name] = {}
                with harness.Session(executable, data, env={"TMPDIR": folder},
                                     command=[*launcher, executable]) as session:
                    window = session.main_window("Form1", timeout=60)
                    after_loads(session, window, folder, free_bytes(folder), figures[name])
        finally:
            figures["sampled peak"], figures["group peak"] = usage.stop()
    finally:
        control_groups.remove_group(group)
    return figures


def interactions(interactions_path, data, env, launcher):
    """What the interactions program prints, run in the group from a cold page cache."""
    drop_page_cache()
    return subprocess.run([*launcher, interactions_path, data], check=True, capture_output=True,
                          text=True, env={**os.environ, **env}).stdout.rstrip("\n").split("\n")


def unlimited_load(executable, data, points_folder, env):
    """One Load Series with no group: its seconds, what is mapped from the folder, the peak
    resident memory."""
    with harness.Session(executable, data, env=env) as session:
        window = session.main_window("Form1", timeout=60)
        seconds = load(session, window)
        pid = session.program.pid
        mapped = mapped_from(pid, points_folder)
        with open(f"/proc/{pid}/status") as status:
            resident = next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmHWM:"))
    return seconds, mapped, resident


def without_group(executable, before, cold_read_path, data, points_folder, names, env):
    """The reader alone and the load, three times, in turns with the load of the earlier build when
    one is given."""
    figures = {"reader alone": cold_read(cold_read_path, "memory", names, env), "loads": [], "before": []}
    for _ in range(3):
        figures["loads"].append(unlimited_load(executable, data, points_folder, env))
        if before:
            figures["before"].append(unlimited_load(before, data, points_folder, env))
    return figures


def report(points, text_bytes, floors, group, alone):
    point_bytes = points * 16
    print(f"{points:.3g} points in {FILES} files: {text_bytes / 1e9:.2f} GB of text, "
          f"{point_bytes / 1e9:.2f} GB of points; group limit {GROUP_LIMIT / MB:.0f} MB")
    for when, (read, write) in zip(("before the loads", "after the group's"), floors):
        print(f"dd {when}: read the text {read:.2f} s ({text_bytes / read / 1e6:.0f} MB/s), "
              f"write the points {write:.2f} s ({point_bytes / write / 1e6:.0f} MB/s), "
              f"together {read + write:.2f} s")
    # The fastest of each: the disk's speed when the machine's other work leaves it alone.
    read = min(read for read, _ in floors)
    write = min(write for _, write in floors)
    print(f"dd floors taken (the faster of each): read {read:.2f} s, read+write {read + write:.2f} s")

    def ratio(seconds, floor_seconds):
        return f"{seconds:.2f} s = {seconds / floor_seconds:.2f}x" if seconds is not None else "ended"
    print("in the group:")
    print(f"  reader alone (cold)        {ratio(group['reader alone'], read + write)} dd read+write")
    for name, caption in (("disk", "the points in the folder"), ("own", "the points on their own file system")):
        figures = group[name]
        print(f"  {caption}:")
        print(f"    Load Series to the picture {ratio(figures['load'], read + write)} dd read+write (goal 1.5x)")
        print(f"    mapped from the folder after the load: {figures['mapped'] / MB:.0f} MB")
        for key in ("after Free All", "after kill -9"):
            if key in figures:
                short, freed, held, waited = figures[key]
                print(f"    disk space {key}: {freed / MB:.1f} MB freed of the {held / MB:.1f} MB mapped "
                      f"({(held - freed) / MB:.1f} MB short, goal within 10 MB) in {waited:.1f} s; "
                      f"{short / MB:.1f} MB below what was free before the load")
        if figures.get("second load") is not None:
            print(f"    second load (killed after it)    {ratio(figures['second load'], read + write)}")
    print("  (the folder's disk is the machine's, whose other writers move its free space too; the "
          "points' own file system is theirs alone)")
    peak = group["group peak"] or 0
    print(f"  group peak over all loads {peak} bytes (the kernel's), sampled {group['sampled peak']} "
          f"bytes, limit {GROUP_LIMIT} bytes; every load ran to the end: "
          f"{'yes' if all(group[name]['load'] is not None for name in ('disk', 'own')) else 'NO'}")
    print("  the chart's answers, in the group after a load in-process (interactions):")
    for line in group.get("interactions", []):
        print(f"    {line}")
    print("without the group:")
    print(f"  reader alone (cold)        {ratio(alone['reader alone'], read)} dd read")
    fastest = min(seconds for seconds, _, _ in alone["loads"])
    for seconds, mapped, resident in alone["loads"]:
        print(f"  Load Series to the picture {ratio(seconds, read)} dd read; mapped from the folder "
              f"{mapped / MB:.0f} MB (points in memory: 0), peak resident {resident / MB:.0f} MB")
    for seconds, mapped, resident in alone["before"]:
        print(f"  the earlier build's load   {ratio(seconds, read)} dd read; peak resident "
              f"{resident / MB:.0f} MB")
    if alone["before"]:
        earlier = min(seconds for seconds, _, _ in alone["before"])
        print(f"  fastest load / the earlier build's fastest: {fastest / earlier:.2f}x (goal: no slower)")
    if group["disk"]["load"]:
        print(f"  fastest load without the group / the load in the group: {fastest / group['disk']['load']:.2f}x")


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    executable, cold_read_path, interactions_path = (os.path.abspath(path) for path in sys.argv[1:4])
    points = int(float(sys.argv[4])) if len(sys.argv) > 4 and sys.argv[4] else 300_000_000
    folder = os.path.abspath(sys.argv[5]) if len(sys.argv) > 5 and sys.argv[5] else os.path.dirname(executable)
    before = os.path.abspath(sys.argv[6]) if len(sys.argv) > 6 and sys.argv[6] else None
    data = tempfile.mkdtemp(prefix="seriesplot-bench-beyond-memory-", dir=folder)
    points_file_system = None
    try:
        names, text_bytes = write_files(data, points)
        disk_folder = os.path.join(data, "temporary")
        os.mkdir(disk_folder)
        points_file_system = PointsFileSystem(data, points * 16)
        folders = {"disk": disk_folder, "own": points_file_system.mount_point}
        floors = [dd_floor(names, disk_folder, points * 16)]
        group = in_group(executable, cold_read_path, interactions_path, data, folders, names)
        floors.append(dd_floor(names, disk_folder, points * 16))
        alone = without_group(executable, before, cold_read_path, data, disk_folder, names, {"TMPDIR": disk_folder})
        report(points, text_bytes, floors, group, alone)
    finally:
        if points_file_system is not None:
            points_file_system.close()
        shutil.rmtree(data)


if __name__ == "__main__":
    main()
