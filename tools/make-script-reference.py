#!/usr/bin/env python3
"""Writes docs/script-functions.md, the list of the script libraries'
functions, from the sources themselves:

- the libraries and their order: scriptlib/ScriptLibraries.h;
- each library's functions: the row list its `<X>LibFunctions` points at,
  followed through `LibTable`/`JoinRows` into the shared row families
  (`CObjectRows<Target>::Placement`, `CSpriteRows<Target>::Rows`...), which
  are looked up in the class they name (through `using` aliases); a row is
  `{"name", LibCall<body>}`, `Bind<"name", Target, Operation, min, max>`
  (`NoTarget` for a function that acts on none; an operation may be a
  template over a member, `GetValue<&Class::Getter>`) or
  `GetProperty`/`SetProperty<"name", Target, &Class::Accessor>`;
- the argument counts: for a `Bind` row its target's handle count (the
  `.handles` field of its `CLibTarget`, 1 when left out, 0 for `NoTarget`; a `WithReason` copy keeps it,
  a family's `Target` stands for the library's target it was given) plus
  the values written in the row; for a property row the handles plus one
  value, two for a `CVector2Property`, three for a `CColorProperty`; for a `LibCall` row the count test
  (`CheckCount(L, n)`, helpers called with `(L, n, __func__`) in its body
  or a helper's, `?` when none is found;
- the number of results: the `return` statements of the body or operation
  (a property getter or `GetValue` gives one value, two for a vector,
  three for a colour);
- the failure texts: the "<library>.<function> failed: ..." texts the Lua
  tests expect, the target's "not found" reason for a `Bind` or property
  row, and the reasons the body passes to the failure path;
- an example: the first call of the function in the Lua tests;
- each library's purpose and what its functions take: tools/script-libraries.txt
  ("library<TAB>purpose<TAB>takes"), which must name every library once;
- what each function does, its arguments (name, type, default) and what it
  returns: tools/script-functions/<library>.txt, one file per library named
  exactly as the library, read and checked by tools/script_descriptions.py
  (its docstring gives the format). The check fails when a function has no
  entry, an entry names no bound function, a `like` names no entry, or the
  arguments disagree with the binding's fewest and most; a function whose
  binding count is `?` is listed and not counted. Every library must have
  its file.

  python3 tools/make-script-reference.py            writes docs/script-functions.md
  python3 tools/make-script-reference.py --check    exits 1 when the file is out of date
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import script_descriptions as descriptions  # noqa: E402
OUT = os.path.join(ROOT, "docs", "script-functions.md")
PURPOSES = os.path.join(ROOT, "tools", "script-libraries.txt")
DESCRIPTIONS = os.path.join(ROOT, "tools", "script-functions")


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
    return re.findall(r"extern const CLibRow\* const (\w+);\s*//\s*([\w.]+)", src["ScriptLibraries.h"])


def purposes(names):
    """(purpose, takes) of each library by name, from PURPOSES; stops when a
    library has no line or a line names no library."""
    found = {}
    for number, line in enumerate(read(PURPOSES).splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 3 or fields[0] in found or fields[0] not in names:
            raise SystemExit("make-script-reference: %s:%d: not \"library<TAB>purpose<TAB>takes\" of a "
                             "library listed once" % (os.path.relpath(PURPOSES, ROOT), number))
        found[fields[0]] = (fields[1], fields[2])
    missing = [n for n in names if n not in found]
    if missing:
        raise SystemExit("make-script-reference: no line for %s in %s"
                         % (", ".join(missing), os.path.relpath(PURPOSES, ROOT)))
    return found


def balanced(text, start):
    """The text from start (just after an opening bracket) to its closing one."""
    depth, i = 1, start
    while depth and i < len(text):
        depth += {"{": 1, "(": 1, "}": -1, ")": -1}.get(text[i], 0)
        i += 1
    return text[start:i - 1]


def split_top(text):
    """The comma-separated parts of the text outside brackets (<> included)."""
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "{(<[":
            depth += 1
        elif ch in "})>]":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    return parts


def class_file(src, name):
    """The file that defines the class or struct of that name."""
    for f, text in src.items():
        if re.search(r"(?:struct|class) " + name + r"\b[^;{]*\{", text):
            return f
    return None


def scope(src, qualifier, file, env):
    """Where a qualifier (`Rows`, `Impl`, `CObjectRows<Item>`) leads: the file
    of its class and the target its template parameter stands for."""
    m = re.match(r"(\w+)(?:<([\w:]+)[^>]*>)?$", qualifier)
    name, arg = m.group(1), m.group(2)
    alias = re.search(r"using " + name + r" = ([\w:]+)(?:<([\w:]+)[^>]*>)?;", src[file])
    if alias:
        name, arg = alias.group(1).split("::")[-1], alias.group(2)
    target_file = class_file(src, name) or file
    return target_file, ({"Target": (arg, file)} if arg else env)


def target(src, expr, file, env):
    """(reason when absent, handle count) of a CLibTarget named in a row."""
    if "::" in expr:
        qualifier, name = expr.rsplit("::", 1)
        file, env = scope(src, qualifier, file, env)
    else:
        name = expr
    if name in env:
        return target(src, env[name][0], env[name][1], {})
    m = re.search(r"CLibTarget<\w+> " + name + r"\s*(?:\{|= )", src[file])
    if not m and file != "CScriptLib.h":
        # The layer's own targets (NoTarget).
        return target(src, name, "CScriptLib.h", {})
    if not m:
        return None, 1
    if src[file][m.end() - 1] == "{":
        fields = named_fields(balanced(src[file], m.end()))
    else:
        rest = " ".join(src[file][m.end():src[file].index(";", m.end())].split())
        derived = re.match(r"(\w+)\.WithReason\((.*)\)$", rest)
        if derived:
            return derived.group(2).strip(), target(src, derived.group(1), file, env)[1]
        maker = re.match(r"(?:\w+::)?(\w+)(?:<[^<>]*>)?\(\s*(.*)\)$", rest)
        # A function making the target: its returned fields, its parameter
        # standing for the argument given.
        head = r"\b" + maker.group(1) + r"\(\s*[\w\s*]*?(\w+)\)[^{;]*\{"
        text = next(t for t in src.values() if re.search(head, t))
        found = re.search(head, text)
        fields = named_fields(re.search(r"return \{(.*?)\};", balanced(text, found.end()), re.S).group(1))
        fields = {k: maker.group(2) if v == found.group(1) else v for k, v in fields.items()}
    reason = fields.get("notFound")
    return (reason if reason != "nullptr" else None), int(fields.get("handles", "1"))


def named_fields(text):
    """The fields of a CLibTarget written with designated initialisers."""
    return dict(re.match(r"\.(\w+)\s*=\s*(.*)$", part, re.S).groups() for part in split_top(text))


ROW = re.compile(r'Bind<"(\w+)",\s*([\w:]+),\s*([\w:]+(?:<[^<>]*>)?),\s*(\d+)(?:,\s*(\d+))?>'
                 r'|\{"(\w+)",\s*LibCall<([\w:]+)>\}'
                 r'|(Get|Set)Property<"(\w+)",\s*([\w:]+),\s*&([\w:]+)>')


def rows(src, expr, file, env):
    """The rows a row list expression gives, in order, each as
    (match of ROW, file of the row, template environment)."""
    expr = expr.strip()
    if expr.startswith("std::array{"):
        return [(m, file, env) for m in ROW.finditer(balanced(expr, len("std::array{")))]
    if "::" in expr:
        qualifier, name = expr.rsplit("::", 1)
        file, env = scope(src, qualifier, file, env)
    else:
        name = expr
    text = src[file]
    m = re.search(r"(?:CLibRow " + name + r"\[\] = \{|std::array " + name + r"\{|auto " + name
                  + r" = (?:LibTable|JoinRows)\()", text)
    if not m:
        raise SystemExit("make-script-reference: no row list " + expr)
    if text[m.end() - 1] == "{":
        return [(r, file, env) for r in ROW.finditer(balanced(text, m.end()))]
    found = []
    for part in split_top(balanced(text, m.end())):
        found += rows(src, part, file, env)
    return found


def member_type(member, pattern):
    """The type the class's member (`Class::Name`) gives, by the pattern of
    its declaration ({name} stands for the name)."""
    cls, name = member.rsplit("::", 1)
    for d in ("gui", "scene", "core", "game", "sound"):
        for f in sorted(os.listdir(os.path.join(ROOT, d))):
            if f.startswith(cls + ".") and f.endswith(".h"):
                m = re.search(pattern.format(name=name), read(os.path.join(ROOT, d, f)))
                if m:
                    return m.group(1)
    return None


def property_kind(accessor):
    """The property class the target's accessor gives (CBoolProperty...)."""
    return member_type(accessor, r"(\w+)& {name}\(\)")


def value_results(getter):
    """How many values a GetValue row pushes: two for a vector, else one."""
    return "2" if member_type(getter, r"(\w+)&? {name}\(\) const") == "Vector2" else "1"


_DEFINITIONS = {}


def definitions(text):
    """Where each `int name(lua_State* L...) {` or `int X::name(...) {` of the
    text begins its body, by name (the first of a name)."""
    key = id(text)
    if key not in _DEFINITIONS:
        found = {}
        for m in re.finditer(r"\bint (?:\w+::)?(\w+)\(lua_State\*(?: L)?[^)]*\)\s*\n?\s*\{", text):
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
    """Named texts, those of the files `first` before any other file's."""
    result = {}
    for name in list(dict.fromkeys(first + list(src))):
        for m in re.finditer(r'constexpr (?:const )?char(?:\s*\*\s*|\s+)(\w+)(?:\[\])? = "([^"]*)"', src.get(name, "")):
            result.setdefault(m.group(1), m.group(2))
    return result


def reasons(body, consts):
    found = []
    for m in re.finditer(r'Fail\([^;]*?,\s*(?:"([^"]*)"|(\w+))\s*\)', body):
        found.append(m.group(1) if m.group(1) is not None else consts.get(m.group(2)))
    for m in re.finditer(r'__func__,\s*(?:"([^"]*)"|([A-Z]\w+))\s*\)', body):
        found.append(m.group(1) if m.group(1) is not None else consts.get(m.group(2)))
    return [r for r in found if r]


def counts(body):
    """(fewest, most) arguments of the body's count test, or None."""
    m = re.search(r"CheckCount\(L,\s*(\d+)(?:,\s*(\d+))?\)", body) or re.search(r"\(L,\s*(\d+)(?:,\s*(\d+))?,\s*__func__", body)
    if m:
        return int(m.group(1)), int(m.group(2) or m.group(1))
    return None


def results(body, helpers=None):
    values = set()
    for m in re.finditer(r"return ([^;]+);", body):
        r = m.group(1).strip()
        if r.isdigit():
            values.add(int(r))
        elif "PushVector" in r:
            values.add(2)
        elif "PushColor" in r:
            values.add(3)
        elif re.search(r"Push(Id|String|WideText|Bool|Number)\b", r):
            values.add(1)
        elif "Fail(" in r:
            continue
        elif helpers is not None and re.match(r"(\w+)\(", r):
            inner = helpers(re.match(r"(\w+)\(", r).group(1))
            if inner:
                values.update(int(v) for v in re.findall(r"\d+", results(inner)))
    if not values:
        return ""
    return "–".join(str(v) for v in sorted(values)) if len(values) > 1 else str(values.pop())


_CALLS = {}


def examples(tests, library, name):
    """The first test line that calls library.name, not a comment, not a
    failure case and not too long for a table."""
    if not _CALLS:
        call = re.compile(r"(?<![\w.])([A-Za-z_][\w.]*)\.(\w+)\(")
        for _, text in tests:
            for line in text.splitlines():
                if "failed:" in line or len(line.strip()) > 110 or line.lstrip().startswith("--"):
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


def is_lookup(src, name):
    """Is the operation of that name a lookup: (L, library, registry) only."""
    form = re.compile(r"\bint (?:\w+::)?" + name + r"\(lua_State\*\s*\w*,\s*const char\*\s*\w*,\s*CRegistry\*\s*\w*\)")
    return any(form.search(text) for text in src.values())


def bound_functions():
    """The libraries in order, each with its functions as the binding rows
    give them: name, counts ((fewest, most) or None), results, failure
    texts and example."""
    src = sources()
    tests = lua_tests()
    found_libraries = []
    for symbol, library in libraries(src):
        lib_file = next(f for f in src if re.search(r"const CLibRow\* const " + symbol + " = ", src[f]))
        listed = re.search(r"const CLibRow\* const " + symbol + r" = (\w+)", src[lib_file]).group(1)
        stem = lib_file.rsplit(".", 1)[0]
        files = [f for f in src if f.startswith(stem)]
        functions = []
        for row, row_file, env in rows(src, listed, lib_file, {}):
            found, c, res = [], None, ""
            if row.group(8):
                # A property row: a vector takes and gives two numbers, a
                # colour three, the rest one.
                name = row.group(9)
                reason, handles = target(src, row.group(10), row_file, env)
                values = {"CVector2Property": 2, "CColorProperty": 3}.get(property_kind(row.group(11)), 1)
                if row.group(8) == "Get":
                    c, res = (handles, handles), str(values)
                else:
                    c, res = (handles + values, handles + values), "0"
                found = [reason]
            else:
                name = row.group(1) or row.group(6)
                callee = row.group(3) or row.group(7)
                # A template operation (`GetValue<&Class::Getter>`, `I::getHandler<"on_click">`)
                # is its template's body.
                member = re.match(r"([\w:]+)<&?([^>]*)>", callee)
                if member:
                    callee = member.group(1)
                fname = callee.split("::")[-1]
                order = [row_file] + files
                if "::" in callee:
                    owner = callee.split("::")[-2]
                    alias = re.search(r"using " + owner + r" = (\w+)", src[row_file])
                    owner = alias.group(1) if alias else owner
                    order = [f for f in src if f.startswith(owner + ".")] + order
                body_file, fbody = function_body(src, list(dict.fromkeys(order)), fname)
                consts = constants(src, [body_file, lib_file] if body_file else [lib_file])
                # The helpers are looked up in the body's file and its pair (a
                # template's body in a header calls into the class's source).
                helper_files = [f for f in src if f.rsplit(".", 1)[0] == body_file.rsplit(".", 1)[0]] if body_file else files
                helper_files.sort(key=lambda f: f != body_file)

                def helper(n, fname=fname, helper_files=helper_files):
                    return function_body({f: src[f] for f in helper_files}, helper_files, n)[1] if n != fname else ""

                # The helpers of the same file the body passes the Lua state to.
                helpers = [helper(n) for n in dict.fromkeys(re.findall(r"\b(\w+)\(L\b", fbody))]
                if row.group(1):
                    reason, handles = target(src, row.group(2), row_file, env)
                    low = int(row.group(4))
                    high = int(row.group(5) or low)
                    c = (handles + low, handles + high)
                    # A lookup operation (library and registry only) names no
                    # target, so the target's reason never comes.
                    found = [] if is_lookup(src, fname) else [reason]
                else:
                    c = counts(fbody)
                    for h in helpers:
                        c = c or counts(h)
                    # A body that runs another row's binder: that binder's
                    # target and counts.
                    bound = re.search(r'BoundOperation<"\w+",\s*(\w+),\s*(\w+),\s*(\d+),\s*(\d+)>', fbody)
                    if c is None and bound:
                        reason, handles = target(src, bound.group(1), body_file, env)
                        c = (handles + int(bound.group(3)), handles + int(bound.group(4)))
                        found = [reason] + reasons(helper(bound.group(2)), consts)
                if member and fname == "GetValue":
                    res = value_results(member.group(2))
                else:
                    res = results(fbody, helper)
                found += reasons(fbody, consts)
                for h in helpers:
                    found += reasons(h, consts)
                found = [consts.get(r.split("::")[-1], r) if r and not r.startswith('"') else r for r in found]
            found = [r.strip('"') for r in found if r]
            fails = []
            for r in failures(tests, library, name) + found:
                if r not in fails:
                    fails.append(r)
            functions.append({"name": name, "counts": c, "results": res or "?", "fails": fails,
                              "example": examples(tests, library, name)})
        found_libraries.append((library, functions))
    return found_libraries


def anchor(heading):
    """The link target of a heading as Markdown viewers make it."""
    return re.sub(r"[^a-z0-9 _-]", "", heading.lower()).replace(" ", "-")


def signature(library, entry, handles):
    """`library.name(a, b, [c = 1])` of a described function."""
    names = [h["name"] for h in handles]
    for arg in entry["args"]:
        if arg["name"] == "...":
            names.append("...")
        elif arg["default"] is not None:
            names.append("[%s = %s]" % (arg["name"], arg["default"]))
        else:
            names.append(arg["name"])
    return "%s.%s(%s)" % (library, entry["name"], ", ".join(names))


def generate(found_libraries=None, described=None):
    found_libraries = found_libraries or bound_functions()
    if described is None:
        described = descriptions.read_all(DESCRIPTIONS, found_libraries)
    total = sum(len(functions) for _, functions in found_libraries)
    out = ["<!-- Written by tools/make-script-reference.py; do not edit. -->",
           "# Script functions",
           "",
           "%d functions in %d libraries." % (total, len(found_libraries)),
           "",
           "Every library is a global table (`layoutWindow.gui` and `layoutWindow.location` are fields of "
           "`layoutWindow`). Objects, controls, animations and sounds are passed by their numeric ID "
           "(`object.getIDByPath`, `gui.getIDByPath`, `location.getObjectIDByPath`...). An ID that names "
           "nothing is 4294967295.",
           "",
           "Each function shows:",
           "",
           "- its call, with the arguments' names; an argument in `[ ]` may be left out and then has the "
           "value after `=`. A call with more or fewer arguments than the function takes raises "
           "\"Invalid number of arguments\";",
           "- what it does, each argument's type and meaning, and what it returns (`nothing`, or the "
           "values with their types);",
           "- **fails with**: the reasons of the error it raises, written as "
           "\"`<library>.<function> failed: <reason>`\" (`guiPack` in lower case: \"`guipack.load failed: ...`\") after the chunk and line (`[string \"-- room.lua...\"]:12:`: "
           "a chunk is named by its first line, not by its file);",
           "- **example**: a call from the engine's own Lua tests.",
           "",
           "Types: `number` (any number), `integer` (a whole number; a fraction is cut off), `ID` (a numeric "
           "ID), `string`, `boolean`, `table`, `function`, `any` (a value of any type). A value of another "
           "type raises no error of its own: it is read as its default, or as 0, `false` or \"\" (a number may "
           "be given as a numeric string and a string as a number; a boolean must be `true` or `false`; an ID "
           "that is no number names nothing).",
           "",
           "Libraries: " + ", ".join("[`%s`](#%s)" % (library, anchor(library)) for library, _ in found_libraries)
           + ".",
           ""]
    purposes_by_library = purposes([library for library, _ in found_libraries])
    for library, functions in found_libraries:
        purpose, takes = purposes_by_library[library]
        lib = described.libraries.get(library)
        out += ["## `%s`" % library, "", purpose, "", "**Takes:** " + takes, ""]
        out += ["Functions: " + ", ".join("[`%s`](#%s)" % (f["name"], anchor(library + "." + f["name"]))
                                          for f in functions) + ".", ""]
        handles = lib.handles if lib else []
        if handles:
            out += ["Every function below takes first, unless its call shows otherwise:", ""]
            out += ["- `%s` (%s): %s" % (h["name"], h["type"], h["text"]) for h in handles]
            out.append("")
        for f in functions:
            entry = described.resolved.get((library, f["name"]))
            out += ["### %s.%s" % (library, f["name"]), ""]
            if entry is None:
                args = "?" if f["counts"] is None else (
                    str(f["counts"][0]) if f["counts"][0] == f["counts"][1] else "%s–%s" % f["counts"])
                out += ["Not described yet: takes %s arguments, gives %s values." % (args, f["results"]), ""]
            else:
                own = [] if entry["no_handles"] else handles
                out += ["`%s`" % signature(library, entry, own), "", entry["does"], ""]
                for arg in entry["args"]:
                    kind = arg["type"]
                    if arg["name"] == "...":
                        kind += ", any number of them"
                    elif arg["default"] is not None:
                        kind += ", may be left out: %s" % arg["default"]
                    out.append("- `%s` (%s): %s" % (arg["name"], kind, arg["text"]))
                out.append("- **returns** " + entry["returns"])
            if f["fails"]:
                out.append("- **fails with** " + "; ".join('"%s"' % r for r in f["fails"]))
            if f["example"]:
                out.append("- **example** `%s`" % f["example"])
            if out[-1] != "":
                out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


def main():
    found_libraries = bound_functions()
    described = descriptions.read_all(DESCRIPTIONS, found_libraries)
    for note in described.notes:
        sys.stderr.write("make-script-reference: %s\n" % note)
    for error in described.errors:
        sys.stderr.write("make-script-reference: %s\n" % error)
    text = generate(found_libraries, described)
    if "--check" in sys.argv[1:]:
        current = read(OUT) if os.path.exists(OUT) else ""
        if current != text:
            sys.stderr.write("docs/script-functions.md is out of date: run python3 tools/make-script-reference.py\n")
            return 1
        return 1 if described.errors else 0
    if described.errors:
        return 1
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
