"""What a process has mapped, from /proc/PID/maps."""


def mapped_from(pid, folder):
    """The bytes of the process's mappings of files with no name in folder; 0 once it has
    ended."""
    total = 0
    try:
        with open(f"/proc/{pid}/maps") as maps:
            for line in maps:
                fields = line.split(maxsplit=5)
                if len(fields) == 6 and fields[5].startswith(folder + "/") and "(deleted)" in fields[5]:
                    begin, end = (int(address, 16) for address in fields[0].split("-"))
                    total += end - begin
    except OSError:
        pass
    return total
