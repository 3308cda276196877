"""Reads the descriptions of the script functions, tools/script-functions/<library>.txt
(one file per library, named exactly as the library), and checks them against
the functions the bindings give. Used by tools/make-script-reference.py.

A file:

    # comment lines start with '#'; blank lines are ignored
    handles: id: ID — a location object's ID ; item: ID — ...   (optional, once, first)

    function playMusic
    handles: none                                  (optional: takes no handles)
    does: Starts a sound as the music.             (one line)
    arg name: string — the sound's ID              (required argument)
    arg fadeIn: number = 0 — seconds to fade in    (optional argument, its default)
    arg ...: any — further values                  (any number of further arguments)
    returns: number — the new sound's ID; 4294967295 when ...
    returns: nothing
    returns: x: number, y: number — the position
    like object.getPosition                        (copies does, args and returns;
                                                    later lines of a kind replace them)

The arguments are those after the handles, in call order; optional ones come
after required ones, `...` last. A function's fewest arguments must be its
handles and required arguments, its most the handles and all arguments (any
number with `...`).
"""
import os
import re

TYPES = ("number", "integer", "ID", "string", "boolean", "table", "function", "any")
DASH = " — "
NAME = r"[A-Za-z_]\w*"
ARG = re.compile(r"arg (" + NAME + r"|\.\.\.): (\w+)(?: = (.+?))?" + DASH + r"(.+)$")
PARAM = re.compile(r"(" + NAME + r"): (\w+)" + DASH + r"(.+)$")


class LibraryFile:
    def __init__(self, library, path):
        self.library = library
        self.path = path
        self.handles = []
        self.entries = {}  # name -> entry as written
        self.order = []


class Descriptions:
    def __init__(self):
        self.libraries = {}  # library -> LibraryFile
        self.resolved = {}  # (library, name) -> entry with `like` followed
        self.errors = []
        self.notes = []


def parse(library, path, text, errors):
    """The file's handles and entries; each fault of form is added to errors
    as "<file>:<line>: <what>"."""
    lib = LibraryFile(library, path)
    where = os.path.basename(path)
    entry = None

    def fault(number, what):
        errors.append("%s:%d: %s" % (where, number, what))

    for number, line in enumerate(text.splitlines(), 1):
        line = line.rstrip()
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        if line.startswith("function "):
            name = line[len("function "):].strip()
            if not re.fullmatch(NAME, name):
                fault(number, "not a function name: %r" % name)
                entry = None
                continue
            if name in lib.entries:
                fault(number, "%s is described twice" % name)
            entry = {"name": name, "line": number, "does": None, "args": None, "returns": None,
                     "like": None, "no_handles": False}
            lib.entries[name] = entry
            lib.order.append(name)
            continue
        if line.startswith("handles:") and entry is None:
            if lib.handles or lib.order:
                fault(number, "the library's handles line must come once, before the first function")
                continue
            for part in line[len("handles:"):].split(" ; "):
                m = PARAM.match(part.strip())
                if not m or m.group(2) not in TYPES:
                    fault(number, "a handle is \"name: type — text\" with a type of %s" % ", ".join(TYPES))
                    continue
                lib.handles.append({"name": m.group(1), "type": m.group(2), "text": m.group(3)})
            continue
        if entry is None:
            fault(number, "a line outside a function entry: %r" % line)
            continue
        if line == "handles: none":
            entry["no_handles"] = True
        elif line.startswith("does:"):
            if entry["does"] is not None:
                fault(number, "a second does: line for %s" % entry["name"])
            entry["does"] = line[len("does:"):].strip()
            if not entry["does"]:
                fault(number, "an empty does: line")
        elif line.startswith("arg "):
            m = ARG.match(line)
            if not m:
                fault(number, "an argument is \"arg name: type — text\" or \"arg name: type = default — text\"")
                continue
            if m.group(2) not in TYPES:
                fault(number, "%s is not a type (%s)" % (m.group(2), ", ".join(TYPES)))
            args = entry["args"] = entry["args"] or []
            name, default = m.group(1), m.group(3)
            if args and args[-1]["name"] == "...":
                fault(number, "an argument after \"...\"")
            elif name == "..." and default is not None:
                fault(number, "\"...\" has no default")
            elif default is None and name != "..." and any(a["default"] is not None for a in args):
                fault(number, "the required argument %s comes after an optional one" % name)
            if any(a["name"] == name for a in args):
                fault(number, "the argument %s is named twice" % name)
            args.append({"name": name, "type": m.group(2), "default": default, "text": m.group(4)})
        elif line.startswith("returns:"):
            if entry["returns"] is not None:
                fault(number, "a second returns: line for %s" % entry["name"])
            value = line[len("returns:"):].strip()
            entry["returns"] = value
            if value != "nothing":
                head, dash, rest = value.partition(DASH)
                kinds = [p.strip().split(": ")[-1] for p in head.split(",")]
                if not dash or not rest.strip() or any(k not in TYPES for k in kinds):
                    fault(number, "returns: is \"nothing\", \"type — text\" or \"x: type, y: type — text\"")
        elif line.startswith("like "):
            target = line[len("like "):].strip()
            if entry["like"] is not None or "." not in target:
                fault(number, "like names one <library>.<function>")
            entry["like"] = target
        else:
            fault(number, "not a line of a function entry: %r" % line)
    return lib


def resolve(described, library, name, seen=()):
    """The entry with its `like` followed (recursively), or None when the
    target is missing; faults go to described.errors."""
    lib = described.libraries[library]
    entry = lib.entries[name]
    if entry["like"] is None:
        return dict(entry, args=entry["args"] or [])
    where = "%s:%d" % (os.path.basename(lib.path), entry["line"])
    target_library, _, target_name = entry["like"].rpartition(".")
    if (target_library, target_name) in seen:
        described.errors.append("%s: like %s goes round in a circle" % (where, entry["like"]))
        return None
    other = described.libraries.get(target_library)
    if other is None:
        if target_library in described.known:
            described.errors.append("%s: like %s: there is no %s.txt" % (where, entry["like"], target_library))
        else:
            described.errors.append("%s: like %s names no library" % (where, entry["like"]))
        return None
    if target_name not in other.entries:
        described.errors.append("%s: like %s: %s.txt has no entry %s" % (where, entry["like"], target_library,
                                                                         target_name))
        return None
    copied = resolve(described, target_library, target_name, seen + ((library, name),))
    if copied is None:
        return None
    result = dict(entry)
    for kind in ("does", "args", "returns"):
        if entry[kind] is None:
            result[kind] = copied[kind]
    return result


def read_all(folder, found_libraries):
    """Reads every library's file of the folder and checks it against the
    bound functions: found_libraries is [(library, [{"name", "counts"}...])],
    counts (fewest, most) or None where the binding's count is not known.

    Faults, a library without file and a function without entry among them,
    are errors; the notes list what is not checked."""
    described = Descriptions()
    described.known = {library for library, _ in found_libraries}
    bound = {library: {f["name"]: f for f in functions} for library, functions in found_libraries}
    files = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    for f in files:
        if not f.endswith(".txt"):
            continue
        library = f[:-len(".txt")]
        path = os.path.join(folder, f)
        if library not in bound:
            described.errors.append("%s: names no library" % f)
            continue
        with open(path, encoding="utf-8") as handle:
            described.libraries[library] = parse(library, path, handle.read(), described.errors)
    for library, _ in found_libraries:
        if library not in described.libraries:
            described.errors.append("%s.txt: no such file; every library has one" % library)
    unchecked = []
    for library, functions in found_libraries:
        lib = described.libraries.get(library)
        if lib is None:
            continue
        for name in lib.order:
            if name not in bound[library]:
                described.errors.append("%s.txt:%d: %s.%s is not a bound function" % (
                    library, lib.entries[name]["line"], library, name))
        for f in functions:
            name = f["name"]
            if name not in lib.entries:
                described.errors.append("%s.txt: no description of %s" % (library, name))
                continue
            entry = resolve(described, library, name)
            if entry is None:
                continue
            where = "%s.txt:%d" % (library, entry["line"])
            if entry["does"] is None:
                described.errors.append("%s: %s has no does: line" % (where, name))
            if entry["returns"] is None:
                described.errors.append("%s: %s has no returns: line" % (where, name))
            if entry["does"] is None or entry["returns"] is None:
                continue
            described.resolved[(library, name)] = entry
            handles = 0 if entry["no_handles"] else len(lib.handles)
            required = handles + sum(1 for a in entry["args"] if a["default"] is None and a["name"] != "...")
            most = None if any(a["name"] == "..." for a in entry["args"]) else handles + len(entry["args"])
            if f["counts"] is None:
                unchecked.append("%s.%s" % (library, name))
            elif (required, most) != tuple(f["counts"]):
                described.errors.append("%s: %s takes %s to %s arguments (handles included), the description "
                                        "gives %s to %s" % (where, name, f["counts"][0], f["counts"][1], required,
                                                            "any number" if most is None else most))
    if unchecked:
        described.notes.append("argument count not known from the binding, not checked: " + ", ".join(unchecked))
    return described
