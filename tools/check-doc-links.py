#!/usr/bin/env python3
"""Checks that the documents of docs/ stand on their own: every link in
them that is not a web address or an anchor of the same page names a file
of docs/ that is there. Exits 1 naming each link that does not.
"""
import os
import re
import sys

DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs")


def main():
    docs = os.path.realpath(DOCS)
    problems = []
    for name in sorted(os.listdir(docs)):
        if not name.endswith(".md"):
            continue
        with open(os.path.join(docs, name), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                for target in re.findall(r"\]\(([^)\s]+)\)", line):
                    if re.match(r"[a-z]+:", target) or target.startswith("#"):
                        continue
                    path = os.path.realpath(os.path.join(docs, target.split("#")[0]))
                    if os.path.dirname(path) != docs:
                        problems.append(f"docs/{name}:{number}: {target} lies outside docs/")
                    elif not os.path.isfile(path):
                        problems.append(f"docs/{name}:{number}: {target} is not there")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
