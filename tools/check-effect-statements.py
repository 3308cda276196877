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
line for line; and the table of limits after "**Limits.**": each
statement built at its lowest and highest value is taken, and one beyond
either is refused, as are a pair given largest first, particle pools over
the file's total and a type with too many colour keys.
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


def arities(text):
    """The number of values each statement of the list takes, by block."""
    match = re.search(r"The file\s+itself is the root folder:\n\n```\n(.*?)\n```", text, re.S)
    found = {}
    for line in match.group(1).split("\n"):
        words = line.split("#")[0].split()
        if words:
            found[words[0]] = len(re.findall(r"<[^>]*>", line.split("#")[0]))
    return found


def build(effecttool, blocks):
    """Builds an effect of one emitter "e", sub-emitter "s" and type "t"
    with the statements given for each block; effecttool's exit status and
    standard error."""
    lines = ['emitter "e"'] + ["  " + x for x in blocks.get("emitter", [])]
    lines += ['  sub "s"'] + ["    " + x for x in blocks.get("sub", [])]
    for name, statements in blocks.get("types", [("t", blocks.get("type", []))]):
        lines += [f'    type "{name}"'] + ["      " + x for x in statements] + ["    end"]
    lines += ["  end", "end"]
    with tempfile.TemporaryDirectory() as folder:
        description = os.path.join(folder, "limits.txt")
        with open(description, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        run = subprocess.run([effecttool, "build", description, os.path.join(folder, "limits.ptc")],
                             capture_output=True, text=True)
        return run.returncode, run.stderr.replace(description, "limits.txt")


def limit_problems(text, effecttool):
    """What the table of limits says and effecttool does not do."""
    match = re.search(r"\*\*Limits\.\*\*(.*?)\n\n\| statement \| lowest \| highest \|\n\|[-|]+\|\n((?:\|.*\|\n?)+)", text, re.S)
    if match is None:
        return ["docs/effects.md: the table of limits is missing"]
    pairs = re.findall(r"`(\w+)`", re.search(r"A pair of values \((.*?)\)", match.group(1), re.S).group(1))
    blocks = doc_statements(text)
    arity = arities(text)
    problems = []

    def expect(ok, statements, what):
        status, error = build(effecttool, statements)
        if (status == 0) != ok:
            problems.append(f"docs/effects.md limits: {what} is {'refused' if status else 'taken'} {error.strip()}")

    for row in match.group(2).strip().split("\n"):
        cells = [c.strip() for c in row.strip("|").split("|")]
        word = cells[0].strip("`")
        for block in ("emitter", "sub", "type"):
            if word not in blocks[block]:
                continue
            for side, cell in ((0, cells[1]), (1, cells[2])):
                if cell.startswith("`"):
                    # Bounded by another statement of the block: equal is taken, beyond refused.
                    other = cell.strip("`")
                    beyond = 499 if side == 0 else 501
                    expect(True, {block: [f"{word} 500", f"{other} 500"]}, f"{word} equal to {other}")
                    expect(False, {block: [f"{word} {beyond}", f"{other} 500"]}, f"{word} {beyond} against {other} 500")
                    continue
                bound = float(cell)
                for value, ok in ((bound, True), (bound - 1 if side == 0 else bound + 1, False)):
                    values = " ".join([str(int(value)) if value == int(value) else str(value)] * arity[word])
                    expect(ok, {block: [f"{word} {values}"]}, f"{block} '{word} {values}'")
    for word in pairs:
        expect(False, {"type": [f"{word} 2 1"]}, f"'{word} 2 1'")
    full = [("t%d" % i, ["max_particles 65536"]) for i in range(4)]
    expect(True, {"types": full}, "four types of 65536 particles")
    expect(False, {"types": full + [("t4", ["max_particles 1"])]}, "a fifth type beyond 262144 particles")
    keys = ["color %g 255 255 255 255" % (i / 16) for i in range(17)]
    expect(True, {"type": keys[:16]}, "16 colour keys")
    expect(False, {"type": keys}, "17 colour keys")
    expect(False, {"type": ["color 0.5 1 1 1 1", "color 0.2 1 1 1 1"]}, "colour keys out of order")
    status, error = build(effecttool, {"type": ["max_particles 0"]})
    if error.strip() != 'limits.txt: particle type "t": bad particle count':
        problems.append("docs/effects.md limits: the message for a refused value is now " + repr(error))
    return problems


def main():
    with open(READER, encoding="utf-8") as f:
        reader = reader_statements(f.read())
    with open(DOC, encoding="utf-8") as f:
        text = f.read()
    doc = doc_statements(text)
    problems = []
    if len(sys.argv) == 3 and sys.argv[1] == "--effecttool":
        problems += default_problems(text, sys.argv[2])
        problems += limit_problems(text, sys.argv[2])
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
