"""Reads a desktop entry file and turns an Exec key into a command line, as a launcher does."""

STRING_ESCAPES = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}


def unescape(value):
    """A string value with its escape sequences (\\s, \\n, \\t, \\r, \\\\) resolved."""
    out, chars = [], iter(value)
    for char in chars:
        if char == "\\":
            following = next(chars, "")
            out.append(STRING_ESCAPES.get(following, "\\" + following))
        else:
            out.append(char)
    return "".join(out)


def groups(path):
    """The groups of a desktop entry file as {group name: {key: unescaped value}}."""
    result, current = {}, None
    with open(path, encoding="utf-8") as entry:
        for line in entry.read().splitlines():
            if not line or line.startswith("#"):
                continue
            if line.startswith("[") and line.endswith("]"):
                current = result.setdefault(line[1:-1], {})
            else:
                key, _, value = line.partition("=")
                current[key.strip()] = unescape(value.strip())
    return result


def split_exec(command):
    """The arguments of an Exec value: split at spaces, double quotes grouping, where a backslash
    takes the next character literally."""
    arguments, current, quoted, started = [], [], False, False
    chars = iter(command)
    for char in chars:
        if quoted and char == "\\":
            current.append(next(chars, ""))
        elif char == '"':
            quoted, started = not quoted, True
        elif char == " " and not quoted:
            if started or current:
                arguments.append("".join(current))
            current, started = [], False
        else:
            current.append(char)
    if quoted:
        raise ValueError(f"unbalanced quote in {command!r}")
    if started or current:
        arguments.append("".join(current))
    return arguments


def expand(arguments, file):
    """Field codes replaced for one local file: %f and %F by it, %% by a per cent sign; the
    others, which give no file, are dropped."""
    out = []
    for argument in arguments:
        if argument in ("%f", "%F"):
            out.append(file)
        elif argument.startswith("%") and len(argument) == 2 and argument != "%%":
            continue
        else:
            out.append(argument.replace("%%", "%"))
    return out
