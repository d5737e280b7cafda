"""Control groups of the tests' own, made under the test process's group, to run the program in.

A group is made in the v2 (unified) hierarchy where the controller is enabled there, else in the
controller's v1 hierarchy; where neither lets a group be made, the caller is told why, to skip.
"""

import os
import time


def _mounts():
    """The mount points of the unified hierarchy ("v2") and of each v1 controller."""
    mounts = {}
    with open("/proc/self/mountinfo") as info:
        for line in info:
            fields, _, super_part = line.partition(" - ")
            kind, _, options = super_part.split()[:3]
            mount_point = fields.split()[4]
            if kind == "cgroup2":
                mounts.setdefault("v2", mount_point)
            elif kind == "cgroup":
                for option in options.split(","):
                    mounts.setdefault(option, mount_point)
    return mounts


def group_root(controller):
    """Where this process's group for controller lives, as (directory, cgroup v2?), or None."""
    mounts = _mounts()
    with open("/proc/self/cgroup") as groups:
        for line in groups:
            number, controllers, path = line.rstrip("\n").split(":", 2)
            if controller in mounts and controller in controllers.split(","):
                return os.path.join(mounts[controller], path.lstrip("/")), False
            if "v2" in mounts and number == "0" and controller not in mounts:
                return os.path.join(mounts["v2"], path.lstrip("/")), True
    return None


def make_group(controller, settings, name="group"):
    """A new group, named name, under this process's own for controller, with the settings that
    settings(v2?) gives as {file: value}, as (directory, None); or (None, a text that says why
    none can be made here)."""
    root = group_root(controller)
    if root is None:
        return None, f"no {controller} control group is mounted"
    parent, v2 = root
    group = os.path.join(parent, f"seriesplot-test-{os.getpid()}-{name}")
    try:
        os.mkdir(group)
    except OSError as error:
        return None, f"cannot make a control group under {parent}: {error}"
    try:
        for name, value in settings(v2).items():
            with open(os.path.join(group, name), "w") as out:
                out.write(str(value))
    except OSError as error:
        os.rmdir(group)
        return None, f"cannot set the {controller} limits of a new control group under {parent}: {error}"
    return group, None


def launcher(group):
    """A command line prefix that moves the program into group before it starts."""
    return ["sh", "-c", 'echo $$ > "$0/cgroup.procs" && exec "$@"', group]


def remove_group(group, timeout=30):
    """Removes a group made by make_group once the processes that were in it have left it: a
    process killed leaves it a moment after its end."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            os.rmdir(group)
            return
        except OSError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.05)
