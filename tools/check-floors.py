#!/usr/bin/env python3
"""Checks that the engine's sources keep to their floors.

The README names the floors, lowest first ("The engine's folders stand on
floors, lowest first: ..."; folders joined by "and" share a floor). A file
includes from its own floor or lower. An include that reaches up a floor is
allowed only when the comment directly above its group of includes (the
run of #include lines it stands in) has a line starting
"// Included from a higher floor", giving the reason it stays; such a
comment above a group that reaches up nowhere is out of date.

  python3 tools/check-floors.py    lists every upward include, counted by
                                   floor pair, and exits 1 when one of them
                                   is not marked or a mark is out of date
"""
import collections
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MARK = "// Included from a higher floor"
SENTENCE = "The engine's folders stand on floors, lowest first:"
SOURCE_ENDINGS = (".c", ".cc", ".cpp", ".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def read_floors():
    """The floor of each folder, from the README's sentence."""
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        text = " ".join(f.read().split())
    start = text.find(SENTENCE)
    if start < 0:
        sys.exit("check-floors: README.md has no sentence starting " + repr(SENTENCE))
    listing = text[start + len(SENTENCE):]
    listing = listing[: listing.find(".")]
    floors = {}
    for level, part in enumerate(listing.split(",")):
        for folder in re.findall(r"`([^`/]+)/`", part):
            floors[folder] = level
    if len(floors) < 2:
        sys.exit("check-floors: cannot read the floors from README.md")
    return floors


def is_include(line):
    return re.match(r"^\s*#\s*include\b", line) is not None


def group_start(lines, index):
    """The first line of the run of #include lines that lines[index] is in."""
    while index > 0 and is_include(lines[index - 1]):
        index -= 1
    return index


def marked(lines, start):
    """Is the comment directly above the group starting at lines[start] a mark."""
    above = start
    found = False
    while above > 0 and lines[above - 1].lstrip().startswith("//"):
        above -= 1
        found = found or lines[above].lstrip().startswith(MARK)
    return found


def main():
    floors = read_floors()
    upward = collections.Counter()
    faults = []
    for folder in sorted(floors):
        for directory, _, names in sorted(os.walk(os.path.join(ROOT, folder))):
            for name in sorted(names):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    lines = f.read().split("\n")
                where = os.path.relpath(path, ROOT)
                # The groups under a mark, and those of them that reach up.
                marked_groups = set()
                reaching_groups = set()
                for index, line in enumerate(lines):
                    if not is_include(line):
                        continue
                    start = group_start(lines, index)
                    if marked(lines, start):
                        marked_groups.add(start)
                    match = INCLUDE.match(line)
                    if match is None or match.group(1) not in floors:
                        continue
                    target = match.group(1)
                    if floors[target] <= floors[folder]:
                        continue
                    upward[(folder, target)] += 1
                    reaching_groups.add(start)
                    if start not in marked_groups:
                        faults.append(f"{where}:{index + 1}: {folder}/ includes {target}/, a higher floor,"
                                      f" without a \"{MARK}\" comment above its group")
                for start in sorted(marked_groups - reaching_groups):
                    faults.append(f"{where}:{start + 1}: the \"{MARK}\" comment above this group is out of date:"
                                  f" none of its includes reaches up")
    order = sorted(upward, key=lambda pair: (floors[pair[0]], floors[pair[1]], pair))
    for folder, target in order:
        print(f"{folder}/ -> {target}/: {upward[(folder, target)]}")
    print(f"upward includes: {sum(upward.values())}")
    for line in faults:
        print(line, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
