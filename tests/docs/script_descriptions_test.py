#!/usr/bin/env python3
"""The checker of the script functions' descriptions finds each kind of
fault in small description files, and takes the files that are right."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import script_descriptions  # noqa: E402

# Two libraries as bindings give them: `thing` takes a handle, `copy` two.
BOUND = [
    ("thing", [{"name": "getSize", "counts": (1, 1)}, {"name": "setSize", "counts": (3, 4)},
               {"name": "find", "counts": (1, 1)}, {"name": "add", "counts": None}]),
    ("copy", [{"name": "getSize", "counts": (2, 2)}]),
]

THING = """# a library with a handle
handles: id: ID — the thing's ID

function getSize
does: Gives the size.
returns: w: number, h: number — the size

function setSize
does: Sets the size.
arg w: number — the width
arg h: number — the height
arg centre: boolean = false — keeps the centre in place
returns: nothing

function find
handles: none
does: Finds a thing.
arg path: string — its path
returns: ID — its ID; 4294967295 when none

function add
does: Adds things.
arg ...: ID — the things
returns: nothing
"""

COPY = """handles: window: ID — the window's ID ; item: ID — the item's ID
function getSize
like thing.getSize
"""


def check(files, bound=BOUND):
    with tempfile.TemporaryDirectory() as folder:
        for name, text in files.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
                f.write(text)
        return script_descriptions.read_all(folder, bound)


class CheckerTest(unittest.TestCase):
    def test_right_files_pass_and_like_copies(self):
        d = check({"thing.txt": THING, "copy.txt": COPY})
        self.assertEqual(d.errors, [])
        copied = d.resolved[("copy", "getSize")]
        self.assertEqual((copied["does"], copied["returns"]), ("Gives the size.", "w: number, h: number — the size"))
        self.assertTrue(any("thing.add" in n for n in d.notes), d.notes)


    def test_faults(self):
        cases = [
            # (what, files, a text the error must hold)
            ("missing entry", {"thing.txt": THING.replace("function find", "function gone"), "copy.txt": COPY},
             "no description of find"),
            ("unknown function", {"thing.txt": THING + "function fly\ndoes: x.\nreturns: nothing\n",
                                  "copy.txt": COPY}, "thing.fly is not a bound function"),
            ("fewest too low", {"thing.txt": THING.replace("arg h: number —", "arg h: number = 0 —"),
                                "copy.txt": COPY}, "takes 3 to 4 arguments (handles included), the description gives 2 to 4"),
            ("most too high", {"thing.txt": THING.replace("returns: ID", "arg x: number = 1 — x\nreturns: ID"),
                               "copy.txt": COPY}, "takes 1 to 1 arguments"),
            ("handles counted", {"thing.txt": THING, "copy.txt": COPY.replace(" ; item: ID — the item's ID", "")},
             "takes 2 to 2 arguments"),
            ("optional before required", {"thing.txt": THING.replace(
                "arg w: number — the width", "arg w: number = 1 — the width"), "copy.txt": COPY},
             "the required argument h comes after an optional one"),
            ("like a missing entry", {"thing.txt": THING, "copy.txt": COPY.replace("thing.getSize", "thing.getLength")},
             "thing.txt has no entry getLength"),
            ("like no library", {"thing.txt": THING, "copy.txt": COPY.replace("thing.getSize", "nothing.getSize")},
             "names no library"),
            ("like in a circle", {"thing.txt": THING.replace("does: Gives the size.\n", "like copy.getSize\n"),
                                  "copy.txt": COPY}, "goes round in a circle"),
            ("unknown type", {"thing.txt": THING.replace("path: string", "path: text"), "copy.txt": COPY},
             "text is not a type"),
            ("no returns", {"thing.txt": THING.replace("returns: nothing\n\nfunction find", "\nfunction find"),
                            "copy.txt": COPY}, "setSize has no returns: line"),
            ("file of no library", {"thing.txt": THING, "copy.txt": COPY, "other.txt": ""}, "other.txt: names no library"),
            ("library without file", {"thing.txt": THING}, "copy.txt: no such file"),
            ("like into a missing file", {"copy.txt": COPY}, "like thing.getSize: there is no thing.txt"),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                errors = check(files).errors
                self.assertTrue(any(expected in e for e in errors), errors)


if __name__ == "__main__":
    unittest.main()
