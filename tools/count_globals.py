#!/usr/bin/env python3
"""Lists the mutable globals of the code: variables of static or thread storage that are not constant.

Counted are the definitions at namespace scope (anonymous namespaces included, and the out-of-class
definitions of static data members), the static inline data members of classes and the static and
thread_local variables of function bodies, wherever the object itself is not const (a pointer to const
data is mutable). Declarations with extern and the static members' in-class declarations are not
definitions and do not count. A global "says why" when a comment ends on the line before it or on its
own line.

Usage: tools/count_globals.py [--list] [--why] [dir ...]   (default: source)
  --list  prints every global as file:line: text (with "(no reason)" where no comment says why)
  --why   exits with 1 when a global has no comment saying why
The last line gives the total, how many have no reason, are thread_local or lie in function bodies,
and the count per directory. Variables made by macros are not seen."""

import os
import re
import sys

WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


def strip(text):
    """The text with comments, string and character literals blanked (lines kept), and per line whether
    a comment ended on it."""
    out = []
    commented = set()
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            commented.add(line)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            chunk = text[i:j]
            out.append(re.sub(r"[^\n]", " ", chunk))
            line += chunk.count("\n")
            commented.add(line)
            i = j
        elif c == '"' and text.startswith('R"', i - 1):
            m = re.match(r'"([^(]*)\(', text[i:])
            end = text.find(")" + (m.group(1) if m else "") + '"', i)
            j = n if end < 0 else end + len(m.group(1) if m else "") + 2
            chunk = text[i:j]
            out.append('"' + re.sub(r"[^\n]", " ", chunk[1:-1]) + '"')
            line += chunk.count("\n")
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            if c == "\n":
                line += 1
            out.append(c)
            i += 1
    return "".join(out), commented


def is_const_object(declaration, name):
    """True when the declared object itself is constant."""
    head = declaration.split(name)[0]
    words = WORD.findall(head)
    if "constexpr" in words:
        return True
    # Template arguments say nothing of the object's own constness.
    while re.search(r"<[^<>]*>", head):
        head = re.sub(r"<[^<>]*>", " ", head)
    if "*" in head or "&" in head:
        return bool(re.search(r"[*&]\s*const\s*$", head))
    return "const" in WORD.findall(head)


SKIP_WORDS = {"typedef", "using", "friend", "static_assert", "return", "template", "extern", "goto", "case",
              "delete", "throw", "operator", "class", "struct", "union", "enum", "namespace", "asm"}


def declared_name(statement):
    """The variable's name when the statement (at namespace or class scope, or a static local) defines a
    variable; None otherwise."""
    text = " ".join(statement.split()) + ";"
    if not text:
        return None
    words = WORD.findall(text)
    if not words or words[0] in SKIP_WORDS or "extern" in words[:3]:
        return None
    if words[0] == "template" or text.startswith("#"):
        return None
    # The declarator: up to a top-level '=', '{' or '(' (a function), '[' (an array).
    depth = 0
    for k, ch in enumerate(text):
        if ch in "<":
            depth += 1
        elif ch in ">":
            depth = max(0, depth - 1)
        elif depth == 0 and ch in "={[(;":
            if ch == "(":
                # A function declaration, or a variable initialised by parentheses: the latter has a
                # name before the '(' preceded by a type, and arguments that are not declarations; take
                # it as a function unless the name has the globals' prefixes.
                m = re.search(r"([A-Za-z_][A-Za-z0-9_:]*)\s*$", text[:k])
                if not m or not re.match(r"(.*::)?(g|s)_", m.group(1)):
                    return None
            m = re.search(r"([A-Za-z_][A-Za-z0-9_:]*)\s*$", text[:k])
            if not m:
                return None
            name = m.group(1)
            before = text[: m.start()].strip()
            if not before or before.endswith("::") or name.endswith("operator"):
                return None
            if WORD.findall(before)[-1:] in (["return"], ["else"], ["new"]):
                return None
            return name
    return None


def scan(path, found):
    with open(path, encoding="utf-8", errors="replace") as f:
        raw = f.read()
    text, commented = strip(raw)
    raw_lines = raw.split("\n")
    # Brace kinds: 'n' namespace, 'c' class, 'f' function body, 'i' initializer or other block.
    stack = []
    statement = []
    statement_line = 1
    line = 1
    i, n = 0, len(text)

    def record(decl, at, local):
        name = declared_name(decl)
        if not name:
            return
        if is_const_object(decl, name):
            return
        why = (at - 1) in commented or at in commented
        found.append((path, at, raw_lines[at - 1].strip(), why, local))

    def scope():
        return stack[-1] if stack else "n"

    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
        if c == "#" and (i == 0 or text[i - 1] == "\n" or text[:i].rstrip(" \t").endswith("\n")):
            # A preprocessor line (with its continuations) is no statement.
            j = i
            while True:
                e = text.find("\n", j)
                if e < 0:
                    e = n
                    break
                if text[e - 1] != "\\":
                    break
                j = e + 1
            line += text[i:e].count("\n")
            i = e
            continue
        if not statement or not "".join(statement).strip():
            statement_line = line
        if c == "{":
            head = " ".join("".join(statement).split())
            kind = scope()
            if kind in "nc" or kind == "f" and re.match(r"^(static|thread_local)\b", head):
                if re.search(r"\bnamespace\b[^;()]*$", head) or re.search(r'extern\s*"', head) or \
                        re.fullmatch(r"extern", head):
                    stack.append("n")
                    statement = []
                elif re.search(r"\b(class|struct|union|enum)\b[^()=]*$", head) and "=" not in head:
                    stack.append("c")
                    statement = []
                elif re.search(r"[)]\s*(const|override|final|noexcept|volatile|&|\s|->\s*[\w:<>*& ]+)*$", head) \
                        or re.search(r"\b(try|do|else)$", head):
                    stack.append("f")
                    statement = []
                else:
                    # An initializer: skip it as part of the statement.
                    depth, j = 1, i + 1
                    while j < n and depth:
                        if text[j] == "{":
                            depth += 1
                        elif text[j] == "}":
                            depth -= 1
                        elif text[j] == "\n":
                            line += 1
                        j += 1
                    statement.append(" {} ")
                    i = j
                    continue
            else:
                stack.append("i" if kind != "c" else "f")
                statement = []
            i += 1
            continue
        if c == "}":
            if stack:
                stack.pop()
            statement = []
            i += 1
            continue
        if c == ";":
            decl = "".join(statement)
            kind = scope()
            words = WORD.findall(decl)
            if kind == "n":
                if not re.search(r"\b(static_assert)\b", decl):
                    record(decl, statement_line, False)
            elif kind == "c":
                if "static" in words and "inline" in words:
                    record(decl.replace("static", " ").replace("inline", " "), statement_line, False)
            elif words[:1] in (["static"], ["thread_local"]) or words[:2] == ["static", "thread_local"]:
                record(re.sub(r"\b(static|thread_local)\b", " ", decl), statement_line, True)
            statement = []
            i += 1
            continue
        if c == ":" and scope() == "c" and re.search(r"\b(public|private|protected)\s*$", "".join(statement)):
            statement = []
            i += 1
            continue
        statement.append(c)
        i += 1


def main(argv):
    listing = "--list" in argv
    need_why = "--why" in argv
    roots = [a for a in argv if not a.startswith("--")] or ["source"]
    found = []
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    scan(os.path.join(folder, name), found)
    found.sort()
    per_dir = {}
    for path, at, text, why, _ in found:
        per_dir[os.path.dirname(path)] = per_dir.get(os.path.dirname(path), 0) + 1
        if listing:
            print(f"{path}:{at}: {text}" + ("" if why else "   (no reason)"))
    missing = sum(1 for entry in found if not entry[3])
    # Per-thread scratch (thread_local) is no state shared between threads, but it is ambient state all
    # the same: counted, and also given apart.
    per_thread = sum(1 for entry in found if "thread_local" in entry[2])
    local = sum(1 for entry in found if entry[4])
    summary = " ".join(f"{d}={c}" for d, c in sorted(per_dir.items()))
    print(f"mutable globals: {len(found)} ({missing} without a reason, {per_thread} thread_local, {local} in "
          f"function bodies) {summary}")
    return 1 if need_why and missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
