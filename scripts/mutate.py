#!/usr/bin/env python3
"""Mutation testing for the C++ sources: which small changes do the tests not notice?

    scripts/mutate.py [options] FILE...        (or: make mutate FILES="...")

Each named source file is changed one statement at a time by a fixed set of mutations: relational,
arithmetic and logical operators, constants +-1, true/false, a negated condition, min/max,
break/continue; a deleted statement (one line or several); a value return made `return {};`; an
initialised declaration made to start from its type's zero value (`T x{};`); a deleted `case`
label of a switch. For each change only what it touches is rebuilt and only the tests that cover
the file are run, with a time limit; a change that no test notices "survives" and is listed with
its file:line and the change. --since REV keeps only the statements a change since that git
revision added or altered (the lines of a branch's work: --since main).

The work happens in a copy of the source tree inside the build folder (build/mutate/w<N>/src, with
its own build below it), so the working tree is never changed and the release build is left alone.
The copy follows the working tree (uncommitted changes included) at every start; every mutated file
is put back after its mutant, on Ctrl-C and on SIGTERM too.

Which tests cover a file: every test program of the mirroring test folder (game/farm/src/X.cpp ->
tests/game/farm/), plus any test program elsewhere built from a source named after the file
(X.cpp or X_Facet.cpp -> XTest.cpp, X_FacetTest.cpp) or including the header of its class.
--tests PROGRAM[:FILTER] replaces that choice; the unchanged run that must pass and sets the time
limit then uses the same filters. Program-level runs (tests/game/program) are left out unless named.
--ctest REGEX adds the CTest tests that `ctest -R REGEX` selects in the mirror's build tree (command
tests: a tool's usage, its summary line), run after the test programs: one that fails kills the
mutant. What such a test runs or reads that the build makes (its program, a pak) is rebuilt for each
mutant, and the content of what its command names is part of the tests a verdict is kept for.

A verdict is kept in <build dir>/results.jsonl under a key made of the product file's content,
the change, the compile flags and the content of the tests that ran: each test program's binary as
the unchanged tree builds it (which holds its test sources and all the code it links) and the files
of its test folder (the data it reads). A later run reuses a verdict only while all of these are the
same; an edit to the file, to a test or to anything a test program links runs the mutant again.

Changes shown to be unable to alter behaviour are listed, with the reason, in
scripts/mutate-equivalents.txt. An entry of a file in the run that matches no change of that file,
or an entry given twice, stops the run before anything is built (--check-list checks the whole list
and builds nothing). Listed changes are built and run like the others, and each must survive: one
that a test notices has a false reason, and the run ends with status 1 (--trust-listed skips
running them; the record then says they were not checked).

Every run writes its record: the command, the tree's revision, the files with their content hashes,
the test programs with theirs, per file and in all the mutants, killed, survived, unbuilt and listed
(checked or not), the survivors and every mutant's verdict. It goes to
<build dir>/records/<UTC time>.txt and is copied to <build dir>/record.txt; the figures and the
survivors are printed too.
"""

import argparse
import concurrent.futures
import datetime
import glob
import hashlib
import json
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOOL = os.path.abspath(__file__)
# The results of an older form of the key are not reused.
RESULTS_VERSION = 2


# ---------------------------------------------------------------------------------------------------
# Mutations
# ---------------------------------------------------------------------------------------------------

# (name, pattern, replacement) applied to each match in turn: one mutant per match. The patterns
# run over the code part of a line with string and character literals and comments blanked out,
# so nothing inside a literal is changed. Binary operators are matched with a blank on each side,
# the house layout, which keeps template brackets, pointers and references out of it.
OPERATORS = [
    ("ror", r" < ", " <= "),
    ("ror", r" <= ", " < "),
    ("ror", r" > ", " >= "),
    ("ror", r" >= ", " > "),
    ("ror", r" == ", " != "),
    ("ror", r" != ", " == "),
    ("aor", r" \+ ", " - "),
    ("aor", r" - ", " + "),
    ("aor", r" \* ", " / "),
    ("aor", r" / ", " * "),
    ("aor", r" % ", " * "),
    ("aor", r" \+= ", " -= "),
    ("aor", r" -= ", " += "),
    ("aor", r" \*= ", " /= "),
    ("aor", r" /= ", " *= "),
    ("aor", r"\+\+", "--"),
    ("aor", r"(?<!-)--(?!-)", "++"),
    ("sor", r" >> ", " << "),
    ("sor", r" << ", " >> "),
    ("lor", r" && ", " || "),
    ("lor", r" \|\| ", " && "),
    ("lor", r" & ", " | "),
    ("lor", r" \| ", " & "),
    ("not", r"!(?!=)", ""),
    ("neg", r"(?<=[(,=?:] )-(?=[A-Za-z_(])|(?<=[(])-(?=[A-Za-z_(])|(?<=return )-(?=[A-Za-z_(])", ""),
    ("bool", r"\btrue\b", "false"),
    ("bool", r"\bfalse\b", "true"),
    ("minmax", r"\bstd::min\b", "std::max"),
    ("minmax", r"\bstd::max\b", "std::min"),
    ("jump", r"\bbreak;", "continue;"),
    ("jump", r"\bcontinue;", "break;"),
]
KINDS = ("ror", "aor", "sor", "lor", "not", "neg", "bool", "minmax", "jump", "const", "cond", "delete", "return",
         "init", "case")

NUMBER = re.compile(r"(?<![\w.])(0[xX][0-9a-fA-F]+|\d+\.\d*(?:[eE][-+]?\d+)?|\.\d+(?:[eE][-+]?\d+)?|\d+)"
                    r"([uUlLfF]*)(?![\w.])")
CONDITION = re.compile(r"\b(if|while)\s*\(")
STATEMENT_START = re.compile(r"^\s*(?:[A-Za-z_][\w:]*(?:\.|->|\(|\s*=|\s*[-+*/|&]=|\+\+|--|\[|\s+[A-Za-z_(*])|\+\+|--|\*)")
DECLARATION = re.compile(r"^\s*(?!delete\b|throw\b|goto\b)(?:const\s+|static\s+|constexpr\s+|auto\b|unsigned\b|signed\b|int\b|float\b|"
                         r"double\b|bool\b|char\b|long\b|short\b|"
                         r"(?:std::)?[A-Za-z_]\w*(?:<[^;]*>)?[\s*&]+\w+\s*[=({;\[])")
# Words that start a statement which is neither an expression, a declaration nor a return.
KEYWORD_START = re.compile(r"^\s*(?:if|for|while|switch|do|else|case|default|goto|try|catch|namespace|class|struct|"
                           r"union|enum|template|using|typedef|static_assert|extern|public|private|protected|"
                           r"friend|delete|throw|new|co_return|co_yield|break|continue|return)\b")
# A declaration with its initialiser: the part before the name (qualifiers, type, *, &), the name,
# an optional array bound, and the sign that starts the initialiser.
DECL_INIT = re.compile(
    r"^(?P<head>\s*(?:(?:static|const|constexpr|inline|thread_local|volatile|unsigned|signed|long|short)\s+)*"
    r"(?P<type>[A-Za-z_][\w:]*(?:<[^;={}]*>)?)(?:\s+(?:const|int|long|double|char))*\s*(?P<ptr>[\s*&]*?))"
    r"(?<=[\s*&])(?P<name>[A-Za-z_]\w*)(?P<bound>\s*\[[^\]]*\])?\s*(?P<sign>=|\{|\()")
NOT_TYPES = {"return", "delete", "throw", "goto", "case", "else", "new", "co_return", "co_yield", "using", "typedef",
             "operator", "sizeof", "template", "friend", "namespace", "struct", "class", "enum", "union"}
# Values a `return {};` or `T x{};` would give again.
ZERO_VALUE = re.compile(r"^(?:0+[uUlL]*|0?\.0*[fF]?|0\.0*[fF]?|false|true|nullptr|NULL|\{\s*\}|\"\"|[\w:<>]+\{\s*\}|"
                        r"std::nullopt)$")
# A lambda in an initialiser: its zero value would be another closure with the same body.
LAMBDA = re.compile(r"\]\s*(?:\(|\{|mutable\b|->)")
# The longest statement (in lines) a deletion, value return or initialiser mutant takes whole.
MAX_STATEMENT_LINES = 16


def blank_literals(line, in_block):
    """The code of a line with literals and comments replaced by blanks (same length), and whether a
    block comment is still open at its end."""
    out = []
    i = 0
    n = len(line)
    while i < n:
        if in_block:
            end = line.find("*/", i)
            if end < 0:
                out.append(" " * (n - i))
                return "".join(out), True
            out.append(" " * (end + 2 - i))
            i = end + 2
            in_block = False
            continue
        c = line[i]
        if line.startswith("//", i):
            out.append(" " * (n - i))
            break
        if line.startswith("/*", i):
            in_block = True
            continue
        if c in "\"'":
            # A raw string or a digit separator are not expected in this tree.
            j = i + 1
            while j < n and line[j] != c:
                j += 2 if line[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + (line[j - 1] if j - i >= 2 else ""))
            i = j
            continue
        out.append(c)
        i += 1
    return "".join(out), in_block


def number_mutations(text):
    """Constants +-1 (a float literal keeps its form and suffix)."""
    for m in NUMBER.finditer(text):
        lit, suffix = m.group(1), m.group(2)
        if lit.lower().startswith("0x"):
            value = int(lit, 16)
            forms = [str(value + 1), str(value - 1) if value > 0 else None]
        elif "." in lit or ("e" in lit.lower() and not lit.lower().startswith("0x")):
            value = float(lit)
            forms = [repr(value + 1.0), repr(value - 1.0) if value >= 1.0 else "0.0"]
            if suffix and "f" in suffix.lower():
                forms = [f if f is None or "." in f or "e" in f else f + ".0" for f in forms]
        else:
            value = int(lit)
            forms = [str(value + 1), str(value - 1) if value > 0 else None]
        for form in forms:
            if form is None or form == lit:
                continue
            yield m.start(), m.end(), form + suffix


def matching_paren(code, open_at):
    depth = 0
    for i in range(open_at, len(code)):
        if code[i] == "(":
            depth += 1
        elif code[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


def statement_end(code, start, where=0):
    """Where a statement that starts at code[start][where:] ends: (line index, column of its ';'),
    the ';' standing at the end of that line's code. None when it is no such statement: it closes
    a block it did not open, a block of its own ends it, it runs into a preprocessor line, goes on
    after its ';' on the same line or is longer than MAX_STATEMENT_LINES."""
    depth = 0
    for i in range(start, min(start + MAX_STATEMENT_LINES, len(code))):
        text = code[i]
        if i > start and text.lstrip().startswith("#"):
            return None
        for col in range(where if i == start else 0, len(text)):
            c = text[col]
            if c in "([{":
                depth += 1
            elif c in ")]}":
                depth -= 1
                if depth < 0:
                    return None
            elif c == ";" and depth == 0:
                return (i, col) if not text[col + 1:].strip() else None
        if depth == 0 and text.rstrip().endswith("}"):
            return None
    return None


def trivial(expr):
    return bool(ZERO_VALUE.match(" ".join(expr.split())))


def span_text(lines, first, last, first_col, last_col):
    """The source of lines[first][first_col:] .. lines[last][:last_col] as one string."""
    if first == last:
        return lines[first][first_col:last_col]
    parts = [lines[first][first_col:]] + lines[first + 1:last] + [lines[last][:last_col]]
    return "\n".join(parts)


def replace_span(lines, first, last, first_col, last_col, text):
    """Lines first..last with lines[first][first_col:] .. lines[last][:last_col] replaced by a text
    of one line; the lines it empties stay as blank lines, so every later line keeps its number."""
    head = lines[first][:first_col]
    tail = lines[last][last_col:]
    return [head + text + tail] + [""] * (last - first)


def line_mutants(line, code):
    """(kind, mutated line) for the operator, constant and condition changes of one source line;
    `code` is the line with literals blanked."""
    seen = set()

    def emit(kind, start, end, text):
        mutated = line[:start] + text + line[end:]
        if mutated != line and mutated not in seen:
            seen.add(mutated)
            return [(kind, mutated)]
        return []

    out = []
    for kind, pattern, repl in OPERATORS:
        for m in re.finditer(pattern, code):
            out += emit(kind, m.start(), m.end(), repl)
    for start, end, text in number_mutations(code):
        out += emit("const", start, end, text)
    for m in CONDITION.finditer(code):
        open_at = m.end() - 1
        close_at = matching_paren(code, open_at)
        # A condition with a comparison or && / || in it is turned round by those mutations.
        if close_at > open_at + 1 and not re.search(r" (?:[<>]=?|[=!]=|&&|\|\|) ", code[open_at:close_at]):
            inner = line[open_at + 1:close_at]
            out += emit("cond", open_at, close_at + 1, "(!(" + inner + "))")
    return out


def statement_mutants(lines, code, i, starts_statement):
    """(kind, first line, last line, new texts of those lines) for the changes of a whole statement
    that starts on line i: deleting it, a value return made `return {};`, an initialised declaration
    made to start from its type's zero value, a `case` label removed. Returns within a line (`if (x)
    return y;`) are taken too."""
    out = []
    text, c = lines[i], code[i]
    stripped = c.strip()
    indent = text[:len(text) - len(text.lstrip())]
    # A case label removed: its value goes where the switch sends values it does not name.
    m = re.match(r"^(\s*)case\b.*?[^:]:(?!:)\s*", c)
    if m:
        rest = text[m.end():]
        out.append(("case", i, i, [m.group(1) + ";" + (" " + rest if rest.strip() else "")]))
    # Value returns inside a line (one-line bodies, `if (x) return y;`); a statement that is a
    # return is taken below, over all its lines.
    for r in re.finditer(r"\breturn\s+", c):
        # A lambda's return type is its returns': `return {};` gives it none.
        if r.start() == len(c) - len(c.lstrip()) or LAMBDA.search(c[:r.start()]):
            continue
        end = statement_end(code, i, r.end())
        if end is None or end[0] != i:
            semi = c.find(";", r.end())
            if semi < 0 or c[r.end():semi].count("(") != c[r.end():semi].count(")"):
                continue
            end = (i, semi)
        expr = text[r.end():end[1]]
        if expr.strip() and not trivial(expr):
            out.append(("return", i, i, [text[:r.start()] + "return {};" + text[end[1] + 1:]]))
    if not starts_statement:
        return out
    if stripped.startswith("return ") or stripped.startswith("return("):
        end = statement_end(code, i, len(c) - len(c.lstrip()))
        if end is None:
            return out
        last, col = end
        start = len(c) - len(c.lstrip()) + len("return")
        expr = span_text(lines, i, last, start, col)
        if expr.strip() and not trivial(expr):
            out.append(("return", i, last, replace_span(lines, i, last, len(indent), col + 1, "return {};")))
        return out
    # Deleting a line that is one complete statement and not a declaration or a value return (those
    # do not build or make the function fall off its end): a call, an assignment, `if (x) y;`...
    if (stripped.endswith(";") and stripped.count("(") == stripped.count(")") and "{" not in stripped
            and "}" not in stripped and not stripped.startswith(("case ", "default", "using ", "typedef"))
            and not re.search(r"=\s*(?:delete|default)\s*;$", stripped)
            and (STATEMENT_START.match(c) or stripped in ("break;", "continue;", "return;"))
            and not DECLARATION.match(c)):
        out.append(("delete", i, i, [indent + ";"]))
        return out
    if KEYWORD_START.match(c):
        return out
    d = DECL_INIT.match(c)
    if d and d.group("type") in NOT_TYPES:
        d = None
    if not d and not STATEMENT_START.match(c):
        return out
    end = statement_end(code, i, len(indent))
    if end is None:
        return out
    last, col = end
    if d:
        return out + init_mutant(lines, code, i, last, col, d)
    # A statement over several lines, deleted whole.
    if last > i and not DECLARATION.match(c):
        out.append(("delete", i, last, replace_span(lines, i, last, len(indent), col + 1, ";")))
    return out


def first_declarator_end(code, i, last, col, init_at, sign):
    """Where the initialiser of a declaration's first declarator ends, as (line, column) just past
    it: the ';' of the statement, or the ',' before a second declarator (`int a = 1, b = 2;`)."""
    depth = 0
    for k in range(i, last + 1):
        text = code[k]
        stop = col if k == last else len(text)
        for p in range(init_at + 1 if k == i else 0, stop):
            ch = text[p]
            if ch in "([{":
                depth += 1
            elif ch in ")]}":
                depth -= 1
                if depth < 0 and sign != "=":
                    return (k, p + 1)
            elif ch == "," and depth == 0 and sign == "=":
                return (k, p)
    return (last, col)


def init_mutant(lines, code, i, last, col, d):
    """The first declarator of the declaration of lines i..last (its ';' at column col of the last)
    made to start from its type's zero value: `T x = e;`, `T x(e);` and `T x{e};` become `T x{};`,
    `auto x = e;` becomes `auto x = std::remove_cvref_t<decltype(e)>{};`."""
    head, name, sign = d.group("head"), d.group("name"), d.group("sign")
    ptr = d.group("ptr") or ""
    # A reference other than a const one cannot bind a new value; an array of unnamed bound takes
    # its length from the initialiser.
    if "&" in ptr and not re.search(r"\bconst\b", head):
        return []
    if d.group("bound") is not None and not d.group("bound").strip()[1:-1].strip():
        return []
    init_at = d.end("sign") - 1
    stop_line, stop_col = first_declarator_end(code, i, last, col, init_at, sign)
    if sign == "=":
        expr = span_text(lines, i, stop_line, init_at + 1, stop_col)
    else:
        expr = span_text(lines, i, stop_line, init_at + 1, stop_col - 1)
        # `T f(int a);` declares a function: its parameters are types followed by names.
        if sign == "(" and re.search(r"\b[A-Za-z_][\w:]*(?:<[^>]*>)?[\s*&]+[A-Za-z_]\w*\s*(?:,|$|=)",
                                     " ".join(expr.split())):
            return []
    if not expr.strip() or trivial(expr) or LAMBDA.search(span_text(code, i, stop_line, init_at, stop_col)):
        return []
    declared = lines[i][:d.start("name")] + name + (d.group("bound") or "")
    if d.group("type") == "auto":
        if sign != "=":
            return []
        new = declared + " = std::remove_cvref_t<decltype(" + " ".join(expr.split()) + ")>{}"
    else:
        new = declared + "{}"
    return [("init", i, last, replace_span(lines, i, stop_line, 0, stop_col, new)[:stop_line - i + 1] +
             lines[stop_line + 1:last + 1])]


def normal(text):
    """A statement's text as the equivalents list gives it: each line without its leading and
    trailing blanks, the lines joined by one blank, empty lines left out."""
    return " ".join(part.strip() for part in text.split("\n") if part.strip())


def file_mutants(path, text):
    """Every mutant of a file: dicts of file, line and end (the first and last line it changes),
    twin (which statement of that same text in the file it is, from 0), kind, before and after
    (the texts of those lines, joined by newlines)."""
    mutants = []
    in_block = False
    lines = text.split("\n")
    code = []
    for line in lines:
        c, in_block = blank_literals(line, in_block)
        code.append(c)
    in_macro = False
    last_end = ";"
    counts = {}
    twin_of = {}
    seen = set()

    def twin(first, last):
        if (first, last) not in twin_of:
            key = normal("\n".join(lines[first:last + 1]))
            twin_of[(first, last)] = counts.get(key, 0)
            counts[key] = twin_of[(first, last)] + 1
        return twin_of[(first, last)]

    def add(kind, first, last, new_lines):
        before = "\n".join(lines[first:last + 1])
        after = "\n".join(new_lines)
        if after == before or (first, last, after) in seen:
            return
        seen.add((first, last, after))
        mutants.append({"file": path, "line": first + 1, "end": last + 1, "twin": twin(first, last), "kind": kind,
                        "before": before, "after": after})

    for i, line in enumerate(lines):
        c = code[i]
        stripped = c.strip()
        was_macro = in_macro
        in_macro = (stripped.startswith("#") or was_macro) and stripped.endswith("\\")
        if not stripped or stripped.startswith("#") or was_macro:
            continue
        starts_statement = last_end in ";{})" or last_end == ":" or last_end == "else"
        last_end = "else" if stripped.endswith("else") else stripped[-1]
        # Includes, namespaces, access labels and static_asserts build the same or not at all.
        if re.match(r"^(namespace|using|template|public:|private:|protected:|static_assert|extern)\b", stripped):
            continue
        twin(i, i)
        for kind, mutated in line_mutants(line, c):
            add(kind, i, i, [mutated])
        for kind, first, last, new_lines in statement_mutants(lines, code, i, starts_statement):
            add(kind, first, last, new_lines)
    return mutants


# ---------------------------------------------------------------------------------------------------
# Which tests cover a file
# ---------------------------------------------------------------------------------------------------

COBBLE_TEST = re.compile(r"cobble_test\(\s*(\w+)(.*?)\)\s*$", re.S | re.M)


def test_programs(test_dir):
    """{program name: [source file names]} of the cobble_test calls of one test folder. Sources
    named through variables are followed as far as the folders use them: file(GLOB), set() and
    list(REMOVE_ITEM), in the order they stand; a program of a foreach loop gets every source its
    loop body names (more tests than it may build from, never fewer)."""
    cml = os.path.join(ROOT, test_dir, "CMakeLists.txt")
    if not os.path.exists(cml):
        return {}
    text = open(cml, encoding="utf-8").read()
    # Programs may stand in a file of the folder that the CMakeLists.txt includes.
    for inc in re.findall(r"include\(\$\{CMAKE_CURRENT_SOURCE_DIR\}/([\w.-]+\.cmake)\)", text):
        path = os.path.join(ROOT, test_dir, inc)
        if os.path.exists(path):
            text += "\n" + open(path, encoding="utf-8").read()
    text = re.sub(r"#[^\n]*", "", text)
    variables = {}

    def expand(words):
        out = []
        for w in words:
            w = w.strip('"').replace("${CMAKE_CURRENT_SOURCE_DIR}/", "")
            whole = re.fullmatch(r"\$\{(\w+)\}", w)
            if whole:
                out += variables.get(whole.group(1), [])
            elif w and "$" not in w:
                out.append(w)
        return out

    for m in re.finditer(r"\b(file|set|list)\(\s*([^)]*)\)", text):
        words = m.group(2).split()
        if m.group(1) == "file" and len(words) >= 3 and words[0] == "GLOB":
            found = set()
            for pattern in (w for w in words[2:] if w != "CONFIGURE_DEPENDS"):
                found.update(os.path.basename(h) for h in glob.glob(os.path.join(ROOT, test_dir, pattern)))
            variables[words[1]] = sorted(found)
        elif m.group(1) == "set" and words:
            variables[words[0]] = expand(words[1:])
        elif m.group(1) == "list" and len(words) >= 2 and words[0] == "REMOVE_ITEM":
            gone = set(expand(words[2:]))
            variables[words[1]] = [w for w in variables.get(words[1], []) if w not in gone]

    def sources_of(args):
        sources, take = [], False
        for w in args.split():
            if w == "SOURCES":
                take = True
            elif w in ("DEPS", "LABELS", "THREADED"):
                take = False
            elif take:
                sources.append(w)
        return expand(sources)

    programs = {}
    for m in re.finditer(r"cobble_test\(\s*(\w+)\s+([^)]*)\)", text):
        programs[m.group(1)] = (test_dir, sources_of(m.group(2)))
    # A program named by the variable of a foreach loop (cobble_test(${suite} ...) inside
    # foreach(suite a_tests b_tests)): one program per name, with the sources of every set() in
    # the loop's body and of the call itself.
    for m in re.finditer(r"foreach\(\s*(\w+)\s+([^)]*)\)(.*?)endforeach", text, re.S):
        call = re.search(r"cobble_test\(\s*\$\{%s\}\s+([^)]*)\)" % re.escape(m.group(1)), m.group(3))
        if call:
            body = m.group(3)
            sources = sources_of(call.group(1))
            for s_ in re.finditer(r"\bset\(\s*\w+\s+([^)]*)\)", body):
                sources += [w for w in expand(s_.group(1).split()) if w not in sources]
            for name in m.group(2).split():
                if re.fullmatch(r"\w+", name):
                    programs[name] = (test_dir, list(dict.fromkeys(sources)))
    return programs


def all_test_programs():
    programs = {}
    for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, "tests")):
        if "CMakeLists.txt" in filenames:
            programs.update(test_programs(os.path.relpath(dirpath, ROOT)))
    return programs


def OwnTest(test_source, stem):
    """Whether a test source is named after a source stem: X.cpp or X_Facet.cpp -> XTest.cpp,
    X_FacetTest.cpp or XFacetTest.cpp."""
    t = os.path.splitext(os.path.basename(test_source))[0]
    owner = stem.split("_")[0]
    return t in (stem + "Test", stem.replace("_", "") + "Test", owner + "Test") or (
        t.startswith(owner + "_") and t.endswith("Test"))


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def headers_of(test_dir, sources):
    """The base names of the headers a test program's sources include, directly or through the
    headers of the test tree they include."""
    seen, names = set(), set()
    todo = [os.path.join(ROOT, test_dir, s) for s in sources]
    while todo:
        path = todo.pop()
        if path in seen:
            continue
        seen.add(path)
        try:
            text = open(path, encoding="utf-8").read()
        except OSError:
            continue
        for inc in INCLUDE.findall(text):
            names.add(os.path.basename(inc))
            for base in (os.path.dirname(path), os.path.join(ROOT, "tests", "support", "include")):
                local = os.path.normpath(os.path.join(base, inc))
                if local.startswith(os.path.join(ROOT, "tests")) and os.path.isfile(local):
                    todo.append(local)
    return names


def covering_tests(source, programs):
    """Program names for a source path (relative to the root), the most fitting first: those built
    from a test named after the file, those of the mirroring test folder, and those that include
    the header of the file's class (X.h for X.cpp and X_Facet.cpp)."""
    parts = source.split("/")
    stem = os.path.splitext(parts[-1])[0]
    owner = stem.split("_")[0]
    named = set()
    for name, (test_dir, sources) in programs.items():
        for s in sources:
            s_stem = os.path.splitext(os.path.basename(s))[0]
            if OwnTest(s, stem):
                named.add(name)
    # The mirroring folder: drop a "src" level (engine/core/src/X.cpp -> tests/engine/core).
    mirror = [p for p in parts[:-1] if p != "src"]
    mirrored = set()
    while mirror:
        d = "tests/" + "/".join(mirror)
        found = [n for n, (td, _) in programs.items() if td == d]
        if found:
            mirrored.update(found)
            break
        mirror.pop()
    header = os.path.splitext(parts[-1])[0].split("_")[0] + ".h"
    including = {n for n, (td, srcs) in programs.items() if header in headers_of(td, srcs)}
    chosen = sorted(named) + sorted(n for n in mirrored | including if n not in named)
    # The program-level runs start the whole game: far too slow for each mutant.
    return [n for n in chosen if not programs[n][0].startswith("tests/game/program")]


def suites_of(test_dir, sources):
    """Test suite names defined in the given test sources (TEST, TEST_F, TEST_P, TYPED_TEST)."""
    suites = []
    for s in sources:
        path = os.path.join(ROOT, test_dir, s)
        try:
            text = open(path, encoding="utf-8").read()
        except OSError:
            continue
        for m in re.finditer(r"\b(?:TEST|TEST_F|TEST_P|TYPED_TEST)\(\s*(\w+)\s*,", text):
            if m.group(1) not in suites:
                suites.append(m.group(1))
        for m in re.finditer(r"INSTANTIATE_TEST_SUITE_P\(\s*(\w+)\s*,\s*(\w+)", text):
            name = m.group(1) + "/" + m.group(2)
            if name not in suites:
                suites.append(name)
    return suites


# ---------------------------------------------------------------------------------------------------
# The mirror tree and its build
# ---------------------------------------------------------------------------------------------------

def tree_files():
    out = subprocess.run(["git", "-C", ROOT, "ls-files", "-z", "-c", "-o", "--exclude-standard"],
                         check=True, stdout=subprocess.PIPE).stdout.decode()
    return [f for f in out.split("\0") if f and os.path.isfile(os.path.join(ROOT, f))]


def sync_mirror(mirror):
    """Makes the mirror's sources equal to the working tree's, touching only files that differ (so
    the build redoes only what changed)."""
    os.makedirs(mirror, exist_ok=True)
    wanted = set(tree_files())
    for f in wanted:
        src = os.path.join(ROOT, f)
        dst = os.path.join(mirror, f)
        try:
            with open(src, "rb") as a, open(dst, "rb") as b:
                if a.read() == b.read():
                    continue
        except OSError:
            pass
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        shutil.copy2(src, dst)
        os.utime(dst, None)
    for dirpath, dirnames, filenames in os.walk(mirror):
        rel = os.path.relpath(dirpath, mirror)
        if rel == "build" or rel.startswith("build" + os.sep):
            dirnames[:] = []
            continue
        for name in filenames:
            f = os.path.normpath(os.path.join(rel, name))
            if f not in wanted:
                os.remove(os.path.join(dirpath, name))


class Worker:
    """One mirror of the tree with its own build."""

    def __init__(self, base, index, args):
        self.src = os.path.join(base, "w%d" % index, "src")
        self.build = os.path.join(self.src, "build")
        self.args = args
        self.base = base
        self.env = dict(os.environ)
        self.env["COBBLE_SAVE_DIR"] = os.path.join(self.build, "test-saves")
        self.env.pop("DISPLAY", None)
        self.ctest_made = {}

    def configure(self):
        sync_mirror(self.src)
        cache = os.path.join(self.build, "CMakeCache.txt")
        # Each library file compiled alone: a mutant rebuilds its own file, not a batch of them
        # (a tree made before the batches were the default is configured once more).
        if os.path.exists(cache):
            with open(cache, encoding="utf-8", errors="replace") as f:
                if "COBBLE_UNITY_LIBS:BOOL=OFF" in f.read():
                    return
        cmd = ["cmake", "-S", self.src, "-B", self.build, "-G", "Ninja",
               "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCOBBLE_UNITY_LIBS=OFF",
               "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=" + self.args.cxx_flags,
               "-DCMAKE_C_FLAGS_RELWITHDEBINFO=" + self.args.cxx_flags]
        if shutil.which("ld.lld"):
            for kind in ("EXE", "SHARED", "MODULE"):
                cmd.append("-DCMAKE_%s_LINKER_FLAGS=-fuse-ld=lld" % kind)
        if shutil.which("ccache"):
            cmd += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
        run_logged(cmd, self.env, os.path.join(self.base, "configure.log"))

    def build_env(self, cached):
        env = dict(self.env)
        # Paths below the mutate folder are kept relative, so every mirror shares its cache
        # entries; a mutant's own object is never worth caching.
        env["CCACHE_BASEDIR"] = self.base
        if not cached:
            env["CCACHE_DISABLE"] = "1"
        return env

    def build_targets(self, targets, cached, timeout, jobs=None):
        # Ninja itself where it is the generator: one process fewer for each mutant.
        if shutil.which("ninja") and os.path.exists(os.path.join(self.build, "build.ninja")):
            cmd = ["ninja", "-C", self.build, "-j", str(jobs or self.args.jobs)] + targets
        else:
            cmd = ["cmake", "--build", self.build, "-j", str(jobs or self.args.jobs), "--target"] + targets
        return run_quiet(cmd, self.build_env(cached), timeout)

    def program_path(self, name, test_dir):
        return os.path.join(self.build, test_dir, name)

    def ctest_tests(self, regex):
        """The CTest tests `ctest -R regex` selects in this mirror's build: [(name, command, properties)]."""
        shown = subprocess.run(["ctest", "--test-dir", self.build, "-R", regex, "--show-only=json-v1"],
                               env=self.env, capture_output=True, text=True, timeout=300)
        if shown.returncode != 0:
            sys.exit("mutate: ctest cannot list the tests of %s: %s" % (self.build, shown.stderr.strip()))
        tests = [(t["name"], t.get("command"), t.get("properties") or [])
                 for t in json.loads(shown.stdout).get("tests", [])]
        # ctest leaves out the command of a program not built yet: its add_test line gives it.
        if any(not command for _, command, _ in tests):
            defined = self.ctest_commands()
            tests = [(name, command or defined.get(name, []), properties) for name, command, properties in tests]
        return tests

    def ctest_commands(self):
        """{test name: command} from the add_test lines of the build's CTestTestfile.cmake files."""
        commands = {}
        for dirpath, _, filenames in os.walk(self.build):
            if "CTestTestfile.cmake" in filenames:
                with open(os.path.join(dirpath, "CTestTestfile.cmake"), encoding="utf-8") as f:
                    for m in re.finditer(r'^add_test\(\[=\[(.*?)\]=\] ((?:"(?:[^"\\]|\\.)*" ?)+)', f.read(), re.M):
                        commands[m.group(1)] = re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(2))
        return commands

    def ctest_targets(self, regex):
        """What the selected tests run or read that the build makes: the build paths of their words
        that ninja knows as outputs."""
        if regex not in self.ctest_made:
            made = []
            for _, command, _ in self.ctest_tests(regex):
                for word in command:
                    if os.path.isabs(word) and word.startswith(self.build + os.sep):
                        rel = os.path.relpath(word, self.build)
                        known = subprocess.run(["ninja", "-C", self.build, "-t", "query", rel], env=self.env,
                                               capture_output=True, text=True, timeout=300)
                        if known.returncode == 0 and rel not in made:
                            made.append(rel)
            self.ctest_made[regex] = made
        return self.ctest_made[regex]


# Every child runs in its own process group, so a time limit or Ctrl-C ends all of it.
_children = set()
_children_lock = threading.Lock()


def _spawn(cmd, env, cwd=None, stdout=subprocess.DEVNULL):
    p = subprocess.Popen(cmd, env=env, cwd=cwd, stdout=stdout, stderr=subprocess.STDOUT,
                         start_new_session=True)
    with _children_lock:
        _children.add(p)
    return p


def _reap(p):
    with _children_lock:
        _children.discard(p)


def _kill(p):
    try:
        os.killpg(p.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


def run_quiet(cmd, env, timeout, cwd=None):
    """'ok', 'fail' or 'timeout'."""
    p = _spawn(cmd, env, cwd)
    try:
        rc = p.wait(timeout=timeout)
        return "ok" if rc == 0 else "fail"
    except subprocess.TimeoutExpired:
        _kill(p)
        p.wait()
        return "timeout"
    finally:
        _kill(p)
        _reap(p)


def run_logged(cmd, env, log):
    with open(log, "ab") as out:
        p = _spawn(cmd, env, stdout=out)
        try:
            rc = p.wait()
        finally:
            _reap(p)
    if rc != 0:
        sys.exit("mutate: `%s` failed, see %s" % (" ".join(cmd), log))


# ---------------------------------------------------------------------------------------------------
# Running
# ---------------------------------------------------------------------------------------------------

class Interrupted(Exception):
    pass


_stop = threading.Event()


def _on_signal(signum, frame):
    _stop.set()
    with _children_lock:
        for p in list(_children):
            _kill(p)
    raise Interrupted()


def write_file(path, text):
    tmp = path + ".mutate-tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)
    now = time.time_ns()
    os.utime(path, ns=(now, now))


def run_programs(worker, plan, timeout):
    """Runs the plan (list of (program, test_dir, filter)) until one fails: 'killed', 'timeout' or
    'survived'."""
    deadline = time.monotonic() + timeout
    for name, test_dir, gfilter in plan:
        left = deadline - time.monotonic()
        if left <= 0:
            return "timeout"
        if test_dir is None:  # CTest tests, selected by the regular expression
            state = run_quiet(["ctest", "--test-dir", worker.build, "-R", gfilter, "--stop-on-failure"],
                              worker.env, left)
        else:
            path = worker.program_path(name, test_dir)
            cmd = [path, "--gtest_fail_fast", "--gtest_brief=1"]
            if gfilter:
                cmd.append("--gtest_filter=" + gfilter)
            state = run_quiet(cmd, worker.env, left, cwd=os.path.dirname(path))
        if state == "fail":
            return "killed"
        if state == "timeout":
            return "timeout"
    return "survived"


def build_and_run(worker, plan, timeout, build_timeout):
    """Builds each program of the plan just before it runs, so a mutant the first program kills
    costs one link, not one per covering program: 'killed', 'timeout', 'survived', 'unbuilt' or
    'build-timeout'. Programs left unbuilt keep their old link; the next mutant's build brings them
    up to date, as ninja sees the changed object."""
    left = timeout  # test time only: the builds have a limit of their own
    built = set()
    for step in plan:
        if step[0] not in built:
            made = worker.ctest_targets(step[2]) if step[1] is None else [step[0]]
            result = worker.build_targets(made, False, build_timeout) if made else "ok"
            if result != "ok":
                return "unbuilt" if result == "fail" else "build-timeout"
            built.add(step[0])
        started = time.monotonic()
        state = run_programs(worker, [step], left)
        left -= time.monotonic() - started
        if state != "survived":
            return state
    return "survived"


def selected_test_count(worker, name, test_dir, gfilter):
    """How many tests of the program the filter selects (a filter that selects none would make every
    mutant 'survive' without a test having run)."""
    path = worker.program_path(name, test_dir)
    listed = subprocess.run([path, "--gtest_list_tests", "--gtest_filter=" + gfilter], env=worker.env,
                            cwd=os.path.dirname(path), capture_output=True, text=True, timeout=300)
    return sum(1 for line in listed.stdout.splitlines() if line.startswith("  "))


def make_plan(programs, names, source, seconds):
    """The test runs for a file: the suites of the tests named after it first (they fail soonest),
    then the rest of their programs and the other programs, the quickest first."""
    stem = os.path.splitext(os.path.basename(source))[0]
    first, rest = [], []
    for name in names:
        test_dir, sources = programs[name]
        suites = suites_of(test_dir, [s for s in sources if OwnTest(s, stem)])
        if suites:
            positive = ":".join(s + ".*" for s in suites)
            first.append((name, test_dir, positive))
            rest.append((name, test_dir, "-" + positive))
        else:
            rest.append((name, test_dir, ""))
    rest.sort(key=lambda step: seconds.get(step[0], 0.0))
    return first + rest


def changed_lines(rev, path):
    """The numbers of the working tree's lines of a file that were added or changed since a git
    revision (all of them for a file the revision does not have)."""
    diff = subprocess.run(["git", "-C", ROOT, "diff", "-U0", "--no-color", "--no-ext-diff", rev, "--", path],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if diff.returncode != 0:
        sys.exit("mutate: git diff %s -- %s failed: %s" % (rev, path, diff.stderr.strip()))
    lines = set()
    for m in re.finditer(r"^@@ -\S+ \+(\d+)(?:,(\d+))? @@", diff.stdout, re.M):
        start, count = int(m.group(1)), int(m.group(2) or "1")
        lines.update(range(start, start + count))
    return lines


# ---------------------------------------------------------------------------------------------------
# What a verdict depends on
# ---------------------------------------------------------------------------------------------------

def sha1_bytes(data):
    return hashlib.sha1(data).hexdigest()


def sha1_file(path):
    h = hashlib.sha1()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def folder_hash(folder, base):
    """One hash of the names and contents of the files inside a folder (relative to the root) as
    the copy of the tree at `base` holds them: the tests run on that copy, whatever the working
    tree became since it was made."""
    h = hashlib.sha1()
    found = []
    for dirpath, _, filenames in os.walk(os.path.join(base, folder)):
        found += [os.path.relpath(os.path.join(dirpath, n), base) for n in filenames]
    for f in sorted(found):
        h.update(f.encode() + b"\0" + sha1_file(os.path.join(base, f)).encode() + b"\0")
    return h.hexdigest()


def ctest_hashes(worker, regex):
    """What CTest tests are, unchanged: the hash of the files their commands name (the programs and
    what they read) and the hash of their definitions (commands and properties, with the mirror's
    paths made relative, so that every mirror gives the same)."""
    files, definitions = hashlib.sha1(), []
    for name, command, properties in worker.ctest_tests(regex):
        for word in command:
            if os.path.isabs(word) and os.path.isfile(word):
                files.update(os.path.relpath(word, worker.src).encode() + b"\0" + sha1_file(word).encode() + b"\0")
        definitions.append([name, command, properties])
    shown = json.dumps(definitions, sort_keys=True).replace(worker.src + os.sep, "")
    return {"binary": files.hexdigest(), "folder": sha1_bytes(shown.encode()), "dir": "ctest"}


def plan_signature(plan, tests):
    """The tests a mutant runs, with the content of each: [program, filter, binary hash, folder hash]."""
    return [[name, gfilter, tests[name]["binary"], tests[name]["folder"]] for name, _, gfilter in plan]


def verdict_key(m, file_hash, cxx_flags, signature):
    """A verdict's identity: the product file's content, the change, the compile flags and the tests
    with their contents. Any of them different, the mutant is run again."""
    return sha1_bytes(json.dumps([RESULTS_VERSION, m["file"], file_hash, m["line"], m["end"], m["after"], cxx_flags,
                                  signature]).encode())


# ---------------------------------------------------------------------------------------------------
# The list of changes that cannot alter behaviour
# ---------------------------------------------------------------------------------------------------

def read_equivalents(path):
    """The changes a developer has shown cannot alter behaviour, each with its reason: lines of
    "file<TAB>n<TAB>statement<TAB>changed statement<TAB>why", where n says which statement of that
    same text in the file it is (1 for the first) and the texts are as normal() gives them; '#'
    starts a comment line. Returns the entries as dicts with the number of their line, and the sha1
    of the bytes they were read from ("-" when there is no list): the list may be edited while a
    run goes on, and the record names the one the run used."""
    entries = []
    if not os.path.exists(path):
        return entries, "-"
    with open(path, "rb") as f:
        data = f.read()
    for number, raw in enumerate(data.decode("utf-8").splitlines(keepends=True), 1):
        line = raw.rstrip("\n")
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 5 or not all(f.strip() for f in fields) or not fields[1].strip().isdigit() \
                or int(fields[1]) < 1:
            sys.exit("mutate: %s:%d: expected file, n (1 for the first statement of its text), statement, changed "
                     "statement and why, separated by TABs" % (path, number))
        entries.append({"at": number, "file": fields[0].strip(), "twin": int(fields[1]) - 1,
                        "before": fields[2].strip(), "after": fields[3].strip(), "why": fields[4].strip()})
    return entries, sha1_bytes(data)


def listed_key(file, twin, before, after):
    return (file, twin, before, after)


def mutant_listed_key(m):
    return listed_key(m["file"], m["twin"], normal(m["before"]), normal(m["after"]))


def check_equivalents(entries, files, path):
    """The entries of the given files (every file named in the list when files is None) that match no
    change of their file, and the entries given twice: a list of problems, each naming the entry's
    line. Also returns {listed key: entry} for the entries that match."""
    problems = []
    first_at = {}
    for e in entries:
        key = listed_key(e["file"], e["twin"], e["before"], e["after"])
        if key in first_at:
            problems.append("%s:%d: the same change as line %d; remove one" % (path, e["at"], first_at[key]))
        else:
            first_at[key] = e["at"]
    wanted = sorted({e["file"] for e in entries if files is None or e["file"] in files})
    known = {}
    for f in wanted:
        full = os.path.join(ROOT, f)
        if not os.path.isfile(full):
            continue
        for m in file_mutants(f, open(full, encoding="utf-8").read()):
            known[mutant_listed_key(m)] = m
    matched = {}
    for e in entries:
        if e["file"] not in wanted:
            continue
        key = listed_key(e["file"], e["twin"], e["before"], e["after"])
        if not os.path.isfile(os.path.join(ROOT, e["file"])):
            problems.append("%s:%d: %s is not in the tree; remove the entry" % (path, e["at"], e["file"]))
        elif key not in known:
            problems.append("%s:%d: matches no change of %s (statement %d of the text %r made %r): the line was "
                            "edited or went; remove the entry, or state it again as --list shows the change"
                            % (path, e["at"], e["file"], e["twin"] + 1, e["before"], e["after"]))
        else:
            matched[key] = e
    return problems, matched


# ---------------------------------------------------------------------------------------------------
# The record
# ---------------------------------------------------------------------------------------------------

def git_state():
    """The tree's revision and the files that differ from it."""
    head = subprocess.run(["git", "-C", ROOT, "rev-parse", "HEAD"], capture_output=True, text=True).stdout.strip()
    status = subprocess.run(["git", "-C", ROOT, "status", "--porcelain", "--untracked-files=no"], capture_output=True,
                            text=True).stdout.splitlines()
    return head or "(no revision)", [s[3:] for s in status]


def shown_path(path):
    """A path relative to the tree when it is inside it."""
    inside = os.path.relpath(path, ROOT)
    return path if inside.startswith("..") else inside


def describe(m):
    where = "%s:%d" % (m["file"], m["line"]) if m["end"] == m["line"] else "%s:%d-%d" % (m["file"], m["line"], m["end"])
    return "%s: [%s] %s  ->  %s" % (where, m["kind"], normal(m["before"]), normal(m["after"]) or "(nothing)")


COUNTS = ("mutants", "killed", "timeout", "survived", "unbuilt", "listed", "listed-checked", "listed-told",
          "listed-unbuilt", "reused")


def tally(results):
    counts = dict.fromkeys(COUNTS, 0)
    for r in results:
        state = r["state"]
        if r.get("reused"):
            counts["reused"] += 1
        if r.get("why") is not None:
            counts["listed"] += 1
            if state == "survived":
                counts["listed-checked"] += 1
            elif state in ("killed", "timeout"):
                counts["listed-told"] += 1
            elif state in ("unbuilt", "build-timeout"):
                counts["listed-unbuilt"] += 1
            continue
        if state in ("unbuilt", "build-timeout"):
            counts["unbuilt"] += 1
            continue
        counts["mutants"] += 1
        counts[state] += 1
    return counts


def figures(counts, trusted):
    caught = counts["killed"] + counts["timeout"]
    line = ("%d mutants built and run: %d killed (%d by the time limit), %d survived%s; %d did not build; "
            % (counts["mutants"], caught, counts["timeout"], counts["survived"],
               " (%.1f %% caught)" % (100.0 * caught / counts["mutants"]) if counts["mutants"] else "",
               counts["unbuilt"]))
    if trusted:
        line += "%d listed as unable to alter behaviour, not run (--trust-listed)" % counts["listed"]
    else:
        line += ("%d listed as unable to alter behaviour, run: %d survived as their reasons say, %d told apart by a "
                 "test, %d did not build" % (counts["listed"], counts["listed-checked"], counts["listed-told"],
                                              counts["listed-unbuilt"]))
    return line


def write_record(base, header, results, files, trusted, problems):
    """The record of a run: written to <base>/records/<time>.txt and copied to <base>/record.txt;
    returns the text of the figures and survivors that is printed."""
    by_file = {}
    for r in results:
        by_file.setdefault(r["file"], []).append(r)
    summary = []
    for f in files:
        rs = by_file.get(f, [])
        c = tally(rs)
        summary.append("  %s: %s (%d of the verdicts from earlier runs)" % (f, figures(c, trusted), c["reused"]))
    total = tally(results)
    summary.append("all %d files: %s (%d of the verdicts from earlier runs)"
                   % (len(files), figures(total, trusted), total["reused"]))
    order = sorted(results, key=lambda r: (r["file"], r["line"], r["end"], r["kind"], r["after"]))
    survivors = [r for r in order if r["state"] == "survived" and r.get("why") is None]
    told = [r for r in order if r.get("why") is not None and r["state"] != "survived"]
    shown = [""]
    shown.append("survivors:" if survivors else "no survivors")
    shown += [describe(r) for r in survivors]
    if told:
        shown.append("")
        shown.append("listed as unable to alter behaviour, yet told apart by a test or not built (the reason is "
                     "false or the entry needless):")
        shown += ["%s (%s; listed at %s)" % (describe(r), r["state"], r["listed_at"]) for r in told]
    if problems:
        shown.append("")
        shown += problems
    body = list(header) + [""] + summary + shown + ["", "every mutant and its verdict (the listed ones with their reason):"]
    for r in order:
        body.append("%s  =  %s%s%s" % (describe(r), r["state"], " (listed: %s)" % r["why"] if r.get("why") else "",
                                       " [earlier run]" if r.get("reused") else ""))
    text = "\n".join(body) + "\n"
    records = os.path.join(base, "records")
    os.makedirs(records, exist_ok=True)
    stamp = datetime.datetime.now(datetime.timezone.utc).strftime("%Y%m%d-%H%M%S")
    path = os.path.join(records, stamp + ".txt")
    n = 1
    while os.path.exists(path):
        n += 1
        path = os.path.join(records, "%s-%d.txt" % (stamp, n))
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    shutil.copyfile(path, os.path.join(base, "record.txt"))
    return "\n".join(summary + shown) + "\n", path


# ---------------------------------------------------------------------------------------------------
# The run
# ---------------------------------------------------------------------------------------------------

def main():
    global ROOT
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                 formatter_class=argparse.RawDescriptionHelpFormatter,
                                 epilog="\n\n".join(__doc__.split("\n\n")[1:]))
    ap.add_argument("files", nargs="*", help="source files (globs), relative to the tree's root")
    ap.add_argument("--root", default=ROOT, help="the source tree (default: the one this script is in)")
    ap.add_argument("--tests", action="append", default=[],
                    help="PROGRAM[:GTEST_FILTER] to run instead of the covering programs (repeatable)")
    ap.add_argument("--ctest", action="append", default=[], metavar="REGEX",
                    help="the CTest tests `ctest -R REGEX` selects in the mirror's build run too, after the test "
                         "programs; a failing one kills the mutant (repeatable)")
    ap.add_argument("--build-dir", help="where the mirrors, results and records go (default: <root>/build/mutate)")
    ap.add_argument("--equivalents", help="the list of changes unable to alter behaviour "
                                          "(default: <root>/scripts/mutate-equivalents.txt)")
    ap.add_argument("--workers", type=int, default=1, help="mirrors working at once (default 1)")
    ap.add_argument("--jobs", type=int, default=None,
                    help="build jobs per worker (default: --cores shared among the workers, else 2)")
    ap.add_argument("--cores", type=int, default=None,
                    help="cores for all the workers together, each worker building with its share (make mutate "
                         "passes its JOBS here)")
    ap.add_argument("--timeout", type=float, default=0,
                    help="seconds of test time per mutant (default: 4 x the unchanged run, at least 20)")
    ap.add_argument("--build-timeout", type=float, default=900, help="seconds to build one mutant")
    ap.add_argument("--lines", help="only statements starting on lines A-B of each file")
    ap.add_argument("--since", metavar="REV",
                    help="only statements with a line added or changed since the git revision REV")
    ap.add_argument("--kinds", help="only these kinds of change, comma separated (%s)" % ",".join(KINDS))
    ap.add_argument("--survivors", nargs="?", const="", metavar="RESULTS",
                    help="only the mutants whose last verdict, in an earlier run whatever its tests, was 'survived' "
                         "(to try tests written for them); RESULTS: the results.jsonl to look in (default: the build "
                         "folder's)")
    ap.add_argument("--list", action="store_true", help="list the mutants and stop")
    ap.add_argument("--check-list", action="store_true",
                    help="check every entry of the equivalents list against its file, build nothing, and stop")
    ap.add_argument("--fresh", action="store_true", help="forget the results of earlier runs")
    ap.add_argument("--trust-listed", action="store_true",
                    help="do not run the changes of the equivalents list (the record says they were not checked)")
    ap.add_argument("--cxx-flags", default="-O1 -DNDEBUG",
                    help="compile flags of the mutate build (default: -O1 -DNDEBUG)")
    args = ap.parse_args()
    if args.jobs is None:
        args.jobs = max(1, args.cores // max(1, args.workers)) if args.cores else 2
    ROOT = os.path.abspath(args.root)
    equivalents_path = os.path.abspath(args.equivalents or os.path.join(ROOT, "scripts", "mutate-equivalents.txt"))
    shown_list = os.path.relpath(equivalents_path, ROOT)

    # The tool and the list as this run reads them, for its record.
    tool_hash = sha1_file(TOOL)
    entries, list_hash = read_equivalents(equivalents_path)
    if args.check_list:
        problems, matched = check_equivalents(entries, None, shown_list)
        for p in problems:
            print("mutate: " + p, file=sys.stderr)
        if problems:
            return 1
        print("mutate: all %d entries of %s match a change of their file" % (len(entries), shown_list))
        return 0

    files = []
    for pattern in args.files:
        for f in pattern.split():
            hits = sorted(glob.glob(os.path.join(ROOT, f))) or sorted(glob.glob(f))
            if not hits:
                sys.exit("mutate: no file matches %s" % f)
            files += [os.path.relpath(os.path.abspath(h), ROOT) for h in hits]
    if not files:
        ap.error("name the files to mutate (FILES=... with make)")
    files = list(dict.fromkeys(files))

    problems, matched = check_equivalents(entries, set(files), shown_list)
    if problems:
        for p in problems:
            print("mutate: " + p, file=sys.stderr)
        sys.exit("mutate: %d entries of %s to mend before a run" % (len(problems), shown_list))

    mutants = []
    originals = {}
    for f in files:
        originals[f] = open(os.path.join(ROOT, f), encoding="utf-8").read()
        ms = file_mutants(f, originals[f])
        if args.lines:
            a, b = (int(x) for x in args.lines.split("-"))
            ms = [m for m in ms if a <= m["line"] <= b]
        if args.since:
            changed = changed_lines(args.since, f)
            ms = [m for m in ms if any(n in changed for n in range(m["line"], m["end"] + 1))]
        if args.kinds:
            kinds = set(args.kinds.split(","))
            unknown = kinds - set(KINDS)
            if unknown:
                sys.exit("mutate: no kind of change %s (the kinds: %s)" % (", ".join(sorted(unknown)), ", ".join(KINDS)))
            ms = [m for m in ms if m["kind"] in kinds]
        mutants += ms
    if args.survivors is not None:
        last = {}
        results_file = args.survivors or os.path.join(
            os.path.abspath(args.build_dir or os.path.join(ROOT, "build", "mutate")), "results.jsonl")
        if os.path.exists(results_file):
            for line in open(results_file, encoding="utf-8"):
                try:
                    r = json.loads(line)
                except ValueError:
                    r = None
                if not isinstance(r, dict) or not {"file", "line", "after", "state"} <= r.keys():
                    # --survivors takes the word after it as RESULTS: a product file put there is read here.
                    sys.exit("mutate: %s is not a results file of this tool (--survivors RESULTS takes the word "
                             "after it; put the option after the files, or name the results.jsonl)" % results_file)
                last[(r["file"], r["line"], r.get("end", r["line"]), r["after"])] = r["state"]
        mutants = [m for m in mutants if last.get((m["file"], m["line"], m["end"], m["after"])) == "survived"]
    if args.list:
        for m in mutants:
            e = matched.get(mutant_listed_key(m))
            print(describe(m) + ("   [listed: %s]" % e["why"] if e else ""))
        print("%d mutants" % len(mutants))
        return 0

    programs = all_test_programs()
    chosen = {}
    for f in files:
        if args.tests:
            names = []
            for t in args.tests:
                name = t.partition(":")[0]
                if name not in programs:
                    sys.exit("mutate: no test program %s" % name)
                names.append(name)
        else:
            names = covering_tests(f, programs)
            if not names:
                sys.exit("mutate: no tests found for %s; name them with --tests" % f)
        chosen[f] = names

    base = os.path.abspath(args.build_dir or os.path.join(ROOT, "build", "mutate"))
    os.makedirs(base, exist_ok=True)
    results_path = os.path.join(base, "results.jsonl")
    done = {}
    if args.fresh and os.path.exists(results_path):
        os.remove(results_path)
    if os.path.exists(results_path):
        for line in open(results_path, encoding="utf-8"):
            try:
                r = json.loads(line)
                if r.get("version") == RESULTS_VERSION:
                    done[r["key"]] = r
            except (ValueError, KeyError):
                pass

    signal.signal(signal.SIGINT, _on_signal)
    signal.signal(signal.SIGTERM, _on_signal)
    signal.signal(signal.SIGHUP, _on_signal)

    started_at = datetime.datetime.now(datetime.timezone.utc)
    head, dirty = git_state()
    workers = [Worker(base, i + 1, args) for i in range(max(1, args.workers))]
    targets = sorted({name for names in chosen.values() for name in names})
    results = []
    plans = {}
    timeouts = {}
    tests = {}
    stopped = False
    try:
        print("mutate: %d mutants in %d files; tests: %s" % (len(mutants), len(files), ", ".join(targets)),
              flush=True)
        # The mirrors are brought up to date one after the other, so each may use every worker's
        # share of the jobs (the first build of a new mirror is a whole build).
        for w in workers:
            print("mutate: building %s" % w.src, flush=True)
            w.configure()
            made = [t for regex in args.ctest for t in w.ctest_targets(regex)]
            if w.build_targets(targets + made, True, None, args.jobs * len(workers)) != "ok":
                sys.exit("mutate: the unchanged tree does not build in %s (run `cmake --build %s` to see why)"
                         % (w.build, w.build))
        # What each program is, unchanged: its binary (the test sources and all the code it links)
        # and its test folder (the data it reads), from the first mirror.
        for name in targets:
            tests[name] = {"binary": sha1_file(workers[0].program_path(name, programs[name][0])),
                           "folder": folder_hash(programs[name][0], workers[0].src)}
        ctest_steps = []
        for regex in args.ctest:
            if not workers[0].ctest_tests(regex):
                sys.exit("mutate: --ctest %s selects no CTest test (`ctest -N -R REGEX` in a build lists them)" % regex)
            ctest_steps.append(("ctest -R " + regex, None, regex))
            tests["ctest -R " + regex] = ctest_hashes(workers[0], regex)
        for t in args.tests or []:
            name, _, gfilter = t.partition(":")
            if gfilter and selected_test_count(workers[0], name, programs[name][0], gfilter) == 0:
                sys.exit("mutate: --tests %s selects no test of %s (gtest_filter patterns are matched against "
                         "the full names that --gtest_list_tests prints)" % (t, name))
        # Every run the mutants will make, once unchanged: it must pass, and its time orders the runs
        # and sets the limit. Named tests are timed with their filter: the whole of a large program
        # could take many times what the mutants run, and tests they never run need not pass.
        given = [(t.partition(":")[0], programs[t.partition(":")[0]][0], t.partition(":")[2]) for t in args.tests]
        seconds = {}
        for step in (given or [(name, programs[name][0], "") for name in targets]) + ctest_steps:
            begun = time.monotonic()
            if run_programs(workers[0], [step], 3600) != "survived":
                sys.exit("mutate: %s fails without any change; mend it first"
                         % (step[0] + (" --gtest_filter=" + step[2] if step[2] else "")))
            seconds[step[0]] = seconds.get(step[0], 0.0) + time.monotonic() - begun
            print("mutate: %s%s takes %.1f s" % (step[0], " (%s)" % step[2] if step[2] and step[1] else "",
                                                 time.monotonic() - begun), flush=True)
        file_hashes = {f: sha1_bytes(originals[f].encode("utf-8")) for f in files}
        for f in files:
            plans[f] = (given or make_plan(programs, chosen[f], f, seconds)) + ctest_steps
            spent = sum(seconds[n] for n in dict.fromkeys(chosen[f])) + sum(seconds[s[0]] for s in ctest_steps)
            timeouts[f] = args.timeout or max(20.0, 4 * spent)

        todo = []
        for m in mutants:
            signature = plan_signature(plans[m["file"]], tests)
            key = verdict_key(m, file_hashes[m["file"]], args.cxx_flags, signature)
            entry = matched.get(mutant_listed_key(m))
            listed = {"why": entry["why"], "listed_at": "%s:%d" % (shown_list, entry["at"])} if entry else {}
            if entry and args.trust_listed:
                results.append(dict(m, key=key, state="listed", **listed))
            elif key in done:
                results.append(dict(m, key=key, state=done[key]["state"], reused=True, **listed))
            else:
                todo.append((key, m, listed))
        reused = sum(1 for r in results if r.get("reused"))
        print("mutate: %d mutants to run; %d decided by an earlier run on the same file and tests; %d listed in %s%s"
              % (len(todo), reused, len(matched), shown_list,
                 " (not run: --trust-listed)" if args.trust_listed else " (run: each must survive)"), flush=True)

        lock = threading.Lock()
        free = list(workers)
        counter = [0]
        out = open(results_path, "a", encoding="utf-8")

        def one(item):
            key, m, listed = item
            if _stop.is_set():
                return
            with lock:
                w = free.pop()
            path = os.path.join(w.src, m["file"])
            try:
                lines = originals[m["file"]].split("\n")
                new_lines = m["after"].split("\n")
                assert len(new_lines) == m["end"] - m["line"] + 1
                lines[m["line"] - 1:m["end"]] = new_lines
                write_file(path, "\n".join(lines))
                begun = time.monotonic()
                state = build_and_run(w, plans[m["file"]], timeouts[m["file"]], args.build_timeout)
                spent = time.monotonic() - begun
            finally:
                write_file(path, originals[m["file"]])
                with lock:
                    free.append(w)
            if _stop.is_set():
                return
            r = dict(m, key=key, state=state, seconds=round(spent, 1), version=RESULTS_VERSION,
                     tests=plan_signature(plans[m["file"]], tests))
            with lock:
                results.append(dict(r, **listed))
                out.write(json.dumps(r) + "\n")
                out.flush()
                counter[0] += 1
                telling = state == "survived" and not listed or listed and state != "survived"
                if telling or counter[0] % 25 == 0:
                    print("mutate: [%d/%d] %s:%d %s %s%s" % (counter[0], len(todo), m["file"], m["line"], m["kind"],
                                                           state, " (listed)" if listed else ""), flush=True)

        with concurrent.futures.ThreadPoolExecutor(max_workers=len(workers)) as pool:
            for fut in [pool.submit(one, item) for item in todo]:
                fut.result()
    except Interrupted:
        stopped = True
        print("\nmutate: stopped; the mirrors are restored, decided mutants are kept", flush=True)
    finally:
        for w in workers:
            for f, text in originals.items():
                p = os.path.join(w.src, f)
                if os.path.exists(p) and open(p, encoding="utf-8").read() != text:
                    write_file(p, text)

    header = ["mutation record",
              "started %s, ended %s (UTC)" % (started_at.strftime("%Y-%m-%d %H:%M:%S"),
                                              datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M:%S")),
              "command: %s" % " ".join(shlex.quote(a) for a in [shown_path(TOOL)] + sys.argv[1:]),
              "tree: %s at revision %s%s" % (ROOT, head, "; files changed since: " + ", ".join(dirty) if dirty
                                               else ", nothing changed since"),
              "tool: %s (sha1 %s); list: %s (sha1 %s, %d entries)"
              % (shown_path(TOOL), tool_hash, shown_list, list_hash, len(entries)),
              "compile flags: %s; test time limit per mutant: %s" % (args.cxx_flags, ", ".join(
                  "%s %.0f s" % (f, timeouts[f]) for f in files if f in timeouts) or "-"),
              "files (sha1 of the content):"]
    header += ["  %s %s" % (f, sha1_bytes(originals[f].encode("utf-8"))) for f in files]
    header.append("tests (sha1 of the binary as the unchanged tree builds it, of the test folder's files):")
    header += ["  %s (%s) %s %s" % (n, t.get("dir") or programs[n][0], t["binary"], t["folder"])
               for n, t in sorted(tests.items())]
    if args.since or args.lines or args.kinds or args.survivors is not None:
        header.append("only: %s" % "; ".join(x for x in (
            "statements changed since %s" % args.since if args.since else "",
            "lines %s" % args.lines if args.lines else "", "kinds %s" % args.kinds if args.kinds else "",
            "the survivors of earlier runs" if args.survivors is not None else "") if x))
    if stopped:
        header.append("STOPPED before the end: the mutants not run are missing from the figures")
    failures = [r for r in results if r.get("why") is not None and r["state"] not in ("survived", "listed")]
    text, path = write_record(base, header, results, files, args.trust_listed, [])
    print(text, end="")
    print("mutate: the record of this run: %s (and %s)" % (os.path.relpath(path, ROOT),
                                                          os.path.relpath(os.path.join(base, "record.txt"), ROOT)))
    if failures:
        print("mutate: %d listed changes were told apart by a test or did not build: mend their entries in %s"
              % (len(failures), shown_list), file=sys.stderr)
        return 1
    return 1 if stopped else 0


if __name__ == "__main__":
    sys.exit(main())
