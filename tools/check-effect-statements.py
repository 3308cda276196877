#!/usr/bin/env python3
"""Checks that docs/effects.md lists exactly the statements effecttool reads.

The statements of each block (folder, emitter, sub-emitter, particle type)
are taken from the reader's source, tools/effecttool/CEffectTextReader.cpp:
the words its block functions compare with (`key == "word"`) and the words
of its table of number lines (`{"word", {&...}}`). The document's list is
the fenced block after "The file itself is the root folder:", each line's
first word in the block its indentation puts it in. Exits 1 naming every
statement found on one side only.

With `--effecttool <path>` it also checks the document's defaults, the
fenced block after "**Defaults.**": the block's emitter, sub-emitter and
type lines alone, built by effecttool and printed back, must give the block
line for line.
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
READER = os.path.join(ROOT, "tools", "effecttool", "CEffectTextReader.cpp")
DOC = os.path.join(ROOT, "docs", "effects.md")

# The reader's function for each block, and the word that opens the block.
FUNCTIONS = {
    "ReadFolder": "folder",
    "ReadEmitter": "emitter",
    "ReadSubEmitter": "sub",
    "ReadParticleType": "type",
}


def reader_statements(source):
    found = {block: set() for block in FUNCTIONS.values()}
    starts = [(m.start(), m.group(1)) for m in re.finditer(r"^bool CEffectTextReader::(\w+)\(", source, re.M)]
    starts.append((len(source), None))
    for (begin, name), (end, _) in zip(starts, starts[1:]):
        block = FUNCTIONS.get(name)
        if block is None:
            continue
        body = source[begin:end]
        found[block].update(re.findall(r'key == "(\w+)"', body))
        found[block].update(re.findall(r'\{"(\w+)", \{&', body))
    for block, words in found.items():
        if not words:
            sys.exit("no statements found in the reader for the block " + block)
    return found


def doc_statements(text):
    match = re.search(r"The file\s+itself is the root folder:\n\n```\n(.*?)\n```", text, re.S)
    if match is None:
        sys.exit("docs/effects.md: the list of statements is missing")
    found = {block: set() for block in FUNCTIONS.values()}
    stack = []  # (indentation, block) of the open blocks
    for line in match.group(1).split("\n"):
        if not line.strip():
            continue
        indent = len(line) - len(line.lstrip())
        word = line.split()[0]
        while stack and stack[-1][0] >= indent and word != "end":
            stack.pop()
        block = stack[-1][1] if stack else "folder"
        found[block].add(word)
        if word == "end":
            if stack:
                stack.pop()
        elif word in found:
            stack.append((indent, word))
    return found


def default_problems(text, effecttool):
    """The differences between the document's defaults and what effecttool
    prints for the same description without statements."""
    match = re.search(r"\*\*Defaults\.\*\*.*?\n```\n(.*?)\n```", text, re.S)
    if match is None:
        return ["docs/effects.md: the block of defaults is missing"]
    shown = match.group(1).split("\n")
    bare = [line for line in shown if line.split()[0] in ("folder", "emitter", "sub", "type", "end")]
    with tempfile.TemporaryDirectory() as folder:
        description = os.path.join(folder, "bare.txt")
        effect = os.path.join(folder, "bare.ptc")
        with open(description, "w", encoding="utf-8") as f:
            f.write("\n".join(bare) + "\n")
        subprocess.run([effecttool, "build", description, effect], check=True)
        printed = subprocess.run([effecttool, "print", effect], check=True, capture_output=True, text=True).stdout
    printed = [line for line in printed.split("\n") if line and not line.startswith("#")]
    if printed == shown:
        return []
    return ["docs/effects.md: the defaults differ from what effecttool prints:"] + [
        f"  doc {a!r} / printed {b!r}" for a, b in zip(shown + [""] * len(printed), printed + [""] * len(shown))
        if a != b]


def main():
    with open(READER, encoding="utf-8") as f:
        reader = reader_statements(f.read())
    with open(DOC, encoding="utf-8") as f:
        text = f.read()
    doc = doc_statements(text)
    problems = []
    if len(sys.argv) == 3 and sys.argv[1] == "--effecttool":
        problems += default_problems(text, sys.argv[2])
    for block in FUNCTIONS.values():
        for word in sorted(reader[block] - doc[block]):
            problems.append(f"the reader takes '{word}' in a {block} block; docs/effects.md does not list it")
        for word in sorted(doc[block] - reader[block]):
            problems.append(f"docs/effects.md lists '{word}' in a {block} block; the reader does not take it")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
