#!/usr/bin/env python3
"""Writes docs/script-functions.md, the list of the script libraries'
functions, from the sources themselves:

- the libraries and their order: scriptlib/ScriptLibraries.h;
- each library's functions: its registration table (`<X>LibFunctions[]`,
  with the LAYOUT_WINDOW_* macros expanded);
- the argument counts: the counts written in the registration (`Target<f, 1, 2>`)
  or the count test (`CheckCount(L, n)`, helpers called with `(L, n, __func__`)
  in the function's body;
- the number of results: the function's `return` statements;
- the failure texts: the reasons its body passes to the failure path and the
  "<library>.<function> failed: ..." texts the Lua tests expect;
- an example: the first call of the function in the Lua tests.

  python3 tools/make-script-reference.py            writes docs/script-functions.md
  python3 tools/make-script-reference.py --check    exits 1 when the file is out of date
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "docs", "script-functions.md")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def sources():
    d = os.path.join(ROOT, "scriptlib")
    return {name: read(os.path.join(d, name)) for name in sorted(os.listdir(d)) if name.endswith((".cpp", ".h"))}


def lua_tests():
    d = os.path.join(ROOT, "tests", "lua")
    return [(name, read(os.path.join(d, name))) for name in sorted(os.listdir(d)) if name.endswith(".lua")]


def libraries(src):
    return re.findall(r"extern const luaL_Reg (\w+)\[\];\s*//\s*([\w.]+)", src["ScriptLibraries.h"])


def macros(src):
    """#define NAME(params) body, with continuation lines joined."""
    result = {}
    for text in src.values():
        for m in re.finditer(r"#define (\w+)\(([^)]*)\)((?:[^\n]*\\\n)*[^\n]*)", text):
            result[m.group(1)] = ([p.strip() for p in m.group(2).split(",")], m.group(3).replace("\\\n", "\n"))
    return result


def table(src, symbol):
    for name, text in src.items():
        m = re.search(r"const luaL_Reg " + symbol + r"\[\] = \{(.*?)\{nullptr, nullptr\}", text, re.S)
        if m:
            return name, m.group(1)
    raise SystemExit("make-script-reference: no table " + symbol)


def entries(body, defs):
    """(name, bound expression) in table order, macros expanded."""
    result = []
    pos = 0
    pattern = re.compile(r'\{"(\w+)",\s*((?:[^{}]|<[^<>]*>)*?)\}|\b([A-Z][A-Z_]+)\(([^)]*)\)')
    for m in pattern.finditer(body, pos):
        if m.group(1):
            result.append((m.group(1), m.group(2).strip()))
        elif m.group(3) in defs:
            params, text = defs[m.group(3)]
            args = [a.strip() for a in m.group(4).split(",")]
            for p, a in zip(params, args):
                text = re.sub(r"\b" + re.escape(p) + r"\b", a, text)
            result.extend(entries(text, defs))
    return result


_DEFINITIONS = {}


def definitions(text):
    """Where each `int name(lua_State* L...) {` or `int X::name(...) {` of the
    text begins its body, by name (the first of a name)."""
    key = id(text)
    if key not in _DEFINITIONS:
        found = {}
        for m in re.finditer(r"\bint (?:\w+::)?(\w+)\(lua_State\* L[^)]*\)\s*\n?\s*\{", text):
            found.setdefault(m.group(1), m.end())
        _DEFINITIONS[key] = (text, found)
    return _DEFINITIONS[key][1]


def function_body(src, files, name):
    """The body of `int name(lua_State* L...)` or `int X::name(lua_State* L...)`,
    looked up first in the library's own files."""
    order = files + [f for f in src if f not in files]
    for f in order:
        text = src[f]
        start = definitions(text).get(name)
        if start is None:
            continue
        depth, i = 1, start
        while depth and i < len(text):
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        return f, text[start:i - 1]
    return None, ""


def constants(src, first):
    """Named texts, those of the file `first` before any other file's."""
    result = {}
    for name in [first] + [f for f in src if f != first]:
        for m in re.finditer(r'constexpr (?:const )?char(?:\s*\*\s*|\s+)(\w+)(?:\[\])? = "([^"]*)"', src.get(name, "")):
            result.setdefault(m.group(1), m.group(2))
    return result


def reasons(body, consts, defs):
    found = []
    for m in re.finditer(r'Fail\([^;]*?,\s*(?:"([^"]*)"|(\w+))\s*\)', body):
        found.append(m.group(1) if m.group(1) is not None else consts.get(m.group(2)))
    for m in re.finditer(r'__func__,\s*(?:"([^"]*)"|([A-Z]\w+))\s*\)', body):
        found.append(m.group(1) if m.group(1) is not None else consts.get(m.group(2)))
    for m in re.finditer(r"\b(REQUIRE_\w+)\(", body):
        if m.group(1) in defs:
            found += re.findall(r'"([^"]+)"', defs[m.group(1)][1])
            found += [consts[c] for c in re.findall(r"\b([A-Z]\w+)\s*\)\s*$", defs[m.group(1)][1].strip()) if c in consts]
    return [r for r in found if r]


def counts(expr, body):
    m = re.search(r"<[\w:]+,\s*(\d+)(?:,\s*(\d+))?", expr)
    if m:
        return m.group(1), m.group(2) or m.group(1)
    if re.search(r"::Get\w+<", expr):
        return "1", "1"
    if re.search(r"::Set(Bool|Float)<", expr):
        return "2", "2"
    if re.search(r"::SetVector<", expr):
        return "3", "3"
    m = re.search(r"CheckCount\(L,\s*(\d+)(?:,\s*(\d+))?\)", body) or re.search(r"\(L,\s*(\d+)(?:,\s*(\d+))?,\s*__func__", body)
    if m:
        return m.group(1), m.group(2) or m.group(1)
    return None


def results(expr, body, helpers=None):
    if re.search(r"::Get(Bool|Float)<", expr):
        return "1"
    if re.search(r"::GetVector<", expr):
        return "2"
    values = set()
    for m in re.finditer(r"return ([^;]+);", body):
        r = m.group(1).strip()
        if r.isdigit():
            values.add(int(r))
        elif "PushVector" in r:
            values.add(2)
        elif "PushColor" in r:
            values.add(3)
        elif re.search(r"Push(Id|String|Bool|Number)\b", r):
            values.add(1)
        elif "Fail(" in r:
            continue
        elif helpers is not None and re.match(r"(\w+)\(", r):
            inner = helpers(re.match(r"(\w+)\(", r).group(1))
            if inner:
                values.update(int(v) for v in re.findall(r"\d+", results("", inner)))
    if not values:
        return ""
    return "–".join(str(v) for v in sorted(values)) if len(values) > 1 else str(values.pop())


_CALLS = {}


def examples(tests, library, name):
    """The first test line that calls library.name, not a failure case and
    not too long for a table."""
    if not _CALLS:
        call = re.compile(r"(?<![\w.])([A-Za-z_][\w.]*)\.(\w+)\(")
        for _, text in tests:
            for line in text.splitlines():
                if "failed:" in line or len(line.strip()) > 110:
                    continue
                for m in call.finditer(line):
                    _CALLS.setdefault((m.group(1), m.group(2)), line.strip())
    return _CALLS.get((library, name), "")


def failures(tests, library, name):
    texts = []
    for _, text in tests:
        # The library's name in a failure text may differ in case ("guipack").
        for m in re.finditer("(?i:" + re.escape(library) + ")" + re.escape("." + name) + r' failed: ([^"\n]*)"', text):
            texts.append(m.group(1))
    return texts


def generate():
    src = sources()
    tests = lua_tests()
    defs = macros(src)
    out = ["<!-- Written by tools/make-script-reference.py from scriptlib/ and tests/lua/; do not edit. -->",
           "# Script functions",
           "",
           "Every library is a global table (`layoutWindow.gui` and `layoutWindow.location` are fields of "
           "`layoutWindow`). Objects, controls, animations and sounds are passed by their numeric ID "
           "(`object.getIDByPath`, `gui.getIDByPath`, `location.getObjectIDByPath`...).",
           "",
           "- **args**: how many arguments the function takes (a call with another count raises "
           "\"Invalid number of arguments\"); `?` where the count is checked further down the call.",
           "- **results**: how many values it returns.",
           "- **fails with**: the reasons of the error it raises, written as "
           "\"`<library>.<function> failed: <reason>`\" after the script's file and line.",
           "- **example**: a call from the engine's own Lua tests.",
           ""]
    total = 0
    for symbol, library in libraries(src):
        lib_file, body = table(src, symbol)
        stem = lib_file.rsplit(".", 1)[0]
        files = [f for f in src if f.startswith(stem)]
        rows = entries(body, defs)
        total += len(rows)
        out += ["## `%s`" % library, "", "| function | args | results | fails with | example |", "|---|---|---|---|---|"]
        for name, expr in rows:
            target = re.match(r"(?:[\w:]+<)?(?:[\w]+::)*(\w+)", expr)
            fname = target.group(1) if target else name
            inner = re.match(r"[\w:]+<(?:[\w]+::)*(\w+)", expr)
            if inner:
                fname = inner.group(1)
            body_file, fbody = function_body(src, files, fname)
            consts = constants(src, body_file)
            helper_files = [body_file] if body_file else files

            def helper(n, fname=fname, helper_files=helper_files):
                return function_body({f: src[f] for f in helper_files}, helper_files, n)[1] if n != fname else ""

            # The helpers of the same file the body passes the Lua state to.
            helpers = [helper(n) for n in dict.fromkeys(re.findall(r"\b(\w+)\(L\b", fbody))]
            c = counts(expr, fbody)
            for h in helpers:
                c = c or counts("", h)
            args = "?" if c is None else (c[0] if c[0] == c[1] else "%s–%s" % c)
            res = results(expr, fbody, helper)
            found = reasons(fbody, consts, defs)
            for h in helpers:
                found += reasons(h, consts, defs)
            fails = []
            for r in failures(tests, library, name) + found:
                if r not in fails:
                    fails.append(r)
            example = examples(tests, library, name).replace("|", "\\|")
            out.append("| `%s` | %s | %s | %s | %s |" % (
                name, args, res or "?", "; ".join('"%s"' % f.replace("|", "\\|") for f in fails),
                "`%s`" % example if example else ""))
        out.append("")
    out.insert(2, "")
    out.insert(3, "%d functions in %d libraries." % (total, len(libraries(src))))
    return "\n".join(out) + "\n"


def main():
    text = generate()
    if "--check" in sys.argv[1:]:
        current = read(OUT) if os.path.exists(OUT) else ""
        if current != text:
            sys.stderr.write("docs/script-functions.md is out of date: run python3 tools/make-script-reference.py\n")
            return 1
        return 0
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
