#!/usr/bin/python3
"""Derives every one-token mutant of the game's own code.

The C++ under src/ is parsed with libclang (Debian's python3-clang), so an
operator is only mutated where it is one (a `<` of a template or a `*` of a
pointer is left alone) and an argument swap only pairs arguments of the same
type. The launcher script is read line by line.

Each mutant has an id that survives edits elsewhere in its file:

    FILE:LINEHASH:OPERATOR:OCCURRENCE

LINEHASH is the first 8 hex digits of the SHA-1 of the mutated line's text
with its white space collapsed, OPERATOR names the change (lt-le, int+1,
call-removed, ...) and OCCURRENCE counts the same operator on lines of the
same text in that file, from 1, in the order they stand.

    /usr/bin/python3 tools/mutation/mutants.py               # every mutant, one a line
    /usr/bin/python3 tools/mutation/mutants.py src/gameplay  # only those under a path
    /usr/bin/python3 tools/mutation/mutants.py --count       # how many, per file
"""

import glob
import hashlib
import json
import os
import re
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor
from dataclasses import asdict, dataclass

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LAUNCHER = "packaging/brimvex.sh.in"

NAMES = {
    "<": "lt", "<=": "le", ">": "gt", ">=": "ge", "==": "eq", "!=": "ne",
    "+": "add", "-": "sub", "*": "mul", "/": "div",
    "+=": "addeq", "-=": "subeq", "*=": "muleq", "/=": "diveq",
    "&&": "and", "||": "or", "&": "bitand", "|": "bitor", "&=": "andeq", "|=": "oreq",
    "++": "inc", "--": "dec",
}
BINARY = {
    "<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "==",
    "+": "-", "-": "+", "*": "/", "/": "*",
    "&&": "||", "||": "&&", "|": "&", "&": "|",
}
COMPOUND = {"+=": "-=", "-=": "+=", "*=": "/=", "/=": "*=", "|=": "&=", "&=": "|="}
INCREMENT = {"++": "--", "--": "++"}


@dataclass
class Mutant:
    id: str
    file: str
    line: int
    start: int  # byte offsets of the replaced text in the file
    end: int
    original: str
    replacement: str
    operator: str

    def apply(self, source: bytes) -> bytes:
        return source[: self.start] + self.replacement.encode() + source[self.end :]


def line_hash(text: str) -> str:
    return hashlib.sha1(" ".join(text.split()).encode()).hexdigest()[:8]


def finish(path: str, source: bytes, edits) -> list:
    """Turns (start, end, replacement, operator) edits into mutants with ids."""
    lines = source.split(b"\n")
    starts = [0]
    for line in lines:
        starts.append(starts[-1] + len(line) + 1)
    seen = {}
    mutants = []
    for start, end, replacement, operator in sorted(set(edits)):
        original = source[start:end].decode()
        if original == replacement:
            continue
        # The line the change begins on names it.
        number = next(i for i in range(len(starts)) if starts[i + 1] > start)
        digest = line_hash(lines[number].decode())
        key = (digest, operator)
        seen[key] = seen.get(key, 0) + 1
        mutant_id = f"{path}:{digest}:{operator}:{seen[key]}"
        mutants.append(Mutant(mutant_id, path, number + 1, start, end, original, replacement, operator))
    return mutants


# ---------------------------------------------------------------- C++ ------

def clang_args(windows=False):
    args = ["-x", "c++", "-std=c++17", f"-I{ROOT}/src"]
    if windows:
        args += windows_args()
    else:
        args.append("-I/usr/include/SDL2")
    # libclang does not find its own built-in headers (stddef.h) by itself;
    # they come with it (libclang-common), beside the library.
    import clang.cindex as ci

    library = os.path.realpath(ci.conf.get_filename() if hasattr(ci.conf, "get_filename") else "")
    candidates = sorted(glob.glob(os.path.join(os.path.dirname(library), "clang", "*", "include", "stddef.h")))
    candidates += sorted(glob.glob("/usr/lib/llvm-*/lib/clang/*/include/stddef.h"))
    if candidates:
        args.append("-resource-dir=" + os.path.dirname(os.path.dirname(candidates[0])))
    return args


def windows_args():
    """The Windows layer is parsed as the MinGW-w64 cross compiler sees it: its
    C++ library and Windows headers, and the graphics library's headers, which
    are the same for both systems (a folder that holds only them, so that no
    Linux header is found)."""
    cxx = sorted(glob.glob("/usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++"))
    if not cxx:
        raise RuntimeError("the Windows layer needs the MinGW-w64 compiler (g++-mingw-w64-x86-64-posix)")
    headers = os.path.join(tempfile.gettempdir(), f"brimvex-mutation-sfml-{os.getuid()}")
    os.makedirs(headers, exist_ok=True)
    link = os.path.join(headers, "SFML")
    if not os.path.islink(link):
        os.symlink("/usr/include/SFML", link)
    return ["--target=x86_64-w64-mingw32", "-nostdinc++", "-isystem", cxx[-1],
            "-isystem", os.path.join(cxx[-1], "x86_64-w64-mingw32"), "-isystem", headers]


def is_game_text(text: str) -> bool:
    """A text a player reads: letters, and neither a path, a file name nor a
    C library open mode ("wb")."""
    text = text.strip('"')
    if not re.search(r"[A-Za-z]", text):
        return False
    if re.fullmatch(r"[rwa][+b]{0,2}", text):
        return False
    if "/" in text or re.search(r"\.[a-z]{2,4}$", text):
        return False
    return True


def changed_character(literal: str):
    """The literal with its first letter's case changed (or None)."""
    body = literal[1:-1]
    # Escapes (\n) and conversions (%06i) are not letters of the text.
    skipped = set()
    for match in re.finditer(r"\\.|%[-+ #0-9.]*[a-zA-Z]|\$\w+|\$\{[^}]*\}|@\w+@", body):
        skipped.update(range(match.start(), match.end()))
    for i, c in enumerate(body):
        if c.isalpha() and c.isascii() and i not in skipped:
            return '"' + body[:i] + c.swapcase() + body[i + 1 :] + '"'
    return None


def scaled_float(spelling: str, factor: float):
    match = re.fullmatch(r"([0-9.]+(?:[eE][-+]?[0-9]+)?)([fFlL]?)", spelling)
    if not match:
        return None
    value = float(match.group(1))
    if value == 0.0:
        return None
    text = repr(value * factor)
    if "." not in text and "e" not in text:
        text += ".0"
    return text + match.group(2)


def shifted_int(spelling: str, delta: int):
    match = re.fullmatch(r"(0[xX][0-9a-fA-F]+|[0-9]+)([uUlL]*)", spelling)
    if not match:
        return None
    literal = match.group(1)
    # A leading zero makes C++ read the digits as octal (file modes: 0666).
    octal = len(literal) > 1 and literal[0] == "0" and literal[1] not in "xX"
    value = int(literal, 8 if octal else 0) + delta
    if literal.lower().startswith("0x") and value >= 0:
        digits = hex(value)
    elif octal and value >= 0:
        digits = "0" + format(value, "o")
    else:
        digits = str(value)
    return digits + match.group(2)


def cpp_mutants(job):
    """Every mutant located in `wanted` files that the translation unit shows."""
    import clang.cindex as ci
    from clang.cindex import CursorKind as K

    unit_path, wanted = job
    wanted = set(wanted)
    index = ci.Index.create()
    unit = index.parse(os.path.join(ROOT, unit_path), args=clang_args(windows_only(unit_path)))
    errors = [d for d in unit.diagnostics if d.severity >= ci.Diagnostic.Error]
    if errors:
        raise RuntimeError(f"{unit_path}: libclang cannot parse it: {errors[0]}")
    sources = {}
    edits = {path: [] for path in wanted}

    names = {}

    def relative(location):
        if location.file is None:
            return None
        name = location.file.name
        if name not in names:
            path = os.path.relpath(os.path.realpath(name), ROOT)
            names[name] = path if path in wanted else None
        return names[name]

    def source_of(path):
        if path not in sources:
            sources[path] = open(os.path.join(ROOT, path), "rb").read()
        return sources[path]

    def text(path, extent):
        return source_of(path)[extent.start.offset : extent.end.offset].decode()

    def tokens(cursor):
        end = cursor.extent.end.offset
        return [t for t in cursor.get_tokens() if t.extent.start.offset < end]

    def add(path, start, end, replacement, operator):
        edits[path].append((start, end, replacement, operator))

    def token_edit(path, token, replacement, operator=None):
        if operator is None:
            operator = f"{NAMES[token.spelling]}-{NAMES.get(replacement, 'removed')}"
        add(path, token.extent.start.offset, token.extent.end.offset, replacement, operator)

    def operator_token(cursor, lhs, rhs, spellings):
        for token in tokens(cursor):
            offset = token.extent.start.offset
            if lhs.extent.end.offset <= offset < rhs.extent.start.offset and token.spelling in spellings:
                return token
        return None

    def children(cursor):
        return list(cursor.get_children())

    def call_statement(cursor):
        """The call a statement consists of, if it is one."""
        while cursor.kind == K.UNEXPOSED_EXPR and len(children(cursor)) == 1:
            cursor = children(cursor)[0]
        if cursor.kind != K.CALL_EXPR:
            return None
        name = cursor.spelling
        if name.startswith("operator") and name not in ("operator<<", "operator()"):
            return None
        return cursor

    def bool_type(cursor):
        return cursor.type.get_canonical().spelling == "bool"

    def plain_type(cursor):
        spelling = cursor.type.get_canonical().spelling
        return re.sub(r"\bconst\b|&", "", spelling).strip()

    def visit(cursor, is_statement):
        location = cursor.extent.start
        path = relative(location)
        kind = cursor.kind
        if kind == K.STATIC_ASSERT:
            return  # checked by the compiler, not by the tests
        if path is None and kind != K.TRANSLATION_UNIT:
            return  # a header of the system or of another part of the game
        if relative(cursor.extent.end) == path:
            visit_one(cursor, path, kind, is_statement)
        parts = children(cursor)
        for i, child in enumerate(parts):
            # A statement of a block, or the body of an if, a loop.
            statement = (
                kind == K.COMPOUND_STMT
                or (kind == K.IF_STMT and i >= 1)
                or (kind in (K.FOR_STMT, K.WHILE_STMT, K.CXX_FOR_RANGE_STMT) and i == len(parts) - 1)
            )
            visit(child, statement)

    def visit_one(cursor, path, kind, is_statement):
        if kind in (K.BINARY_OPERATOR, K.COMPOUND_ASSIGNMENT_OPERATOR):
            parts = children(cursor)
            if len(parts) == 2:
                token = operator_token(cursor, parts[0], parts[1], BINARY.keys() | COMPOUND.keys())
                if token is not None:
                    token_edit(path, token, {**BINARY, **COMPOUND}[token.spelling])
        elif kind == K.CALL_EXPR and cursor.spelling.startswith("operator"):
            # An overloaded operator on class values (vectors, strings).
            spelling = cursor.spelling[len("operator") :]
            parts = [c for c in children(cursor) if c.spelling != cursor.spelling]
            if spelling in BINARY or spelling in COMPOUND:
                if len(parts) == 2:
                    token = operator_token(cursor, parts[0], parts[1], {spelling})
                    if token is not None:
                        token_edit(path, token, {**BINARY, **COMPOUND}[spelling])
        elif kind == K.UNARY_OPERATOR:
            parts = tokens(cursor)
            if parts and parts[0].spelling == "!":
                token_edit(path, parts[0], "", "not-removed")
            elif parts and parts[0].spelling in INCREMENT:
                token_edit(path, parts[0], INCREMENT[parts[0].spelling])
            elif parts and parts[-1].spelling in INCREMENT:
                token_edit(path, parts[-1], INCREMENT[parts[-1].spelling])
        elif kind == K.INTEGER_LITERAL:
            parts = tokens(cursor)
            if len(parts) == 1:
                for delta, name in ((1, "int+1"), (-1, "int-1")):
                    shifted = shifted_int(parts[0].spelling, delta)
                    if shifted is not None:
                        token_edit(path, parts[0], shifted, name)
        elif kind == K.FLOATING_LITERAL:
            parts = tokens(cursor)
            if len(parts) == 1:
                for factor, name in ((0.5, "float*0.5"), (2.0, "float*2")):
                    scaled = scaled_float(parts[0].spelling, factor)
                    if scaled is not None:
                        token_edit(path, parts[0], scaled, name)
        elif kind == K.CXX_BOOL_LITERAL_EXPR:
            parts = tokens(cursor)
            if len(parts) == 1 and parts[0].spelling in ("true", "false"):
                flipped = "false" if parts[0].spelling == "true" else "true"
                token_edit(path, parts[0], flipped, f"{parts[0].spelling}-{flipped}")
        elif kind == K.STRING_LITERAL:
            parts = tokens(cursor)
            # One mutant for a text; a literal split over lines changes in its first piece.
            if parts and parts[0].spelling.startswith('"') and is_game_text(cursor.spelling):
                changed = changed_character(parts[0].spelling)
                if changed is not None:
                    token_edit(path, parts[0], changed, "text-changed")
        elif kind == K.CONDITIONAL_OPERATOR:
            parts = children(cursor)
            if len(parts) == 3:
                a, b = parts[1], parts[2]
                source = source_of(path)
                middle = source[a.extent.end.offset : b.extent.start.offset].decode()
                add(path, a.extent.start.offset, b.extent.end.offset,
                    text(path, b.extent) + middle + text(path, a.extent), "ternary-swapped")
        elif kind == K.RETURN_STMT:
            parts = children(cursor)
            if len(parts) == 1 and bool_type(parts[0]) and parts[0].kind != K.CXX_BOOL_LITERAL_EXPR:
                add(path, parts[0].extent.start.offset, parts[0].extent.end.offset,
                    "!(" + text(path, parts[0].extent) + ")", "return-negated")

        if kind == K.CALL_EXPR and not cursor.spelling.startswith("operator"):
            arguments = [a for a in cursor.get_arguments() if relative(a.extent.start) == path]
            for a, b in zip(arguments, arguments[1:]):
                if plain_type(a) == plain_type(b) and text(path, a.extent) != text(path, b.extent):
                    source = source_of(path)
                    middle = source[a.extent.end.offset : b.extent.start.offset].decode()
                    add(path, a.extent.start.offset, b.extent.end.offset,
                        text(path, b.extent) + middle + text(path, a.extent), "args-swapped")

        if is_statement and call_statement(cursor) is not None:
            add(path, cursor.extent.start.offset, cursor.extent.end.offset, "(void)0", "call-removed")

    visit(unit.cursor, False)
    return edits


# ------------------------------------------------------------ launcher ------

def launcher_mutants(path):
    """The launcher's mutants: its tests, joins, exit codes, commands and texts."""
    source = open(os.path.join(ROOT, path), "rb").read()
    edits = []
    offset = 0
    commands = ("rm", "ln", "mkdir", "cd", "exec", "fail", "echo", "exit", "set")
    for raw in source.split(b"\n"):
        line = raw.decode()
        code = line.split("#", 1)[0] if not line.lstrip().startswith("#") else ""
        if line.startswith("#!"):
            code = ""
        for match in re.finditer(r"(?<![\w-])-(n|z)(?= )", code):
            flipped = "-z" if match.group(1) == "n" else "-n"
            edits.append((offset + match.start(), offset + match.end(), flipped, f"test{match.group(0)}-{flipped}"))
        for match in re.finditer(r" (!=|=) ", code):
            flipped = "=" if match.group(1) == "!=" else "!="
            name = {"!=": "ne", "=": "eq"}
            edits.append((offset + match.start(1), offset + match.end(1), flipped,
                          f"{name[match.group(1)]}-{name[flipped]}"))
        for match in re.finditer(r"&&|\|\|", code):
            flipped = "||" if match.group(0) == "&&" else "&&"
            edits.append((offset + match.start(), offset + match.end(), flipped,
                          f"{NAMES[match.group(0)]}-{NAMES[flipped]}"))
        for match in re.finditer(r"\bexit ([0-9]+)", code):
            value = int(match.group(1))
            for delta, name in ((1, "int+1"), (-1, "int-1")):
                if value + delta >= 0:
                    edits.append((offset + match.start(1), offset + match.end(1), str(value + delta), name))
        stripped = code.strip()
        first = stripped.split(" ", 1)[0] if stripped else ""
        if first in commands and not stripped.endswith(("{", "||")):
            start = offset + line.index(stripped)
            edits.append((start, start + len(stripped), ":", "call-removed"))
        for start, end in shell_strings(code):
            literal = code[start:end]
            if " " in literal and re.search(r"[a-z]{3,} [a-z]", literal):
                changed = changed_character(literal)
                if changed is not None:
                    edits.append((offset + start, offset + end, changed, "text-changed"))
        offset += len(raw) + 1
    return finish(path, source, edits)


def shell_strings(code):
    """(start, end) of each double-quoted word of a line of shell."""
    found = []
    i = 0
    depth = 0  # inside $( ) a quote opens a string of its own
    start = None
    while i < len(code):
        c = code[i]
        if c == "\\":
            i += 2
            continue
        if start is None and c == "'":
            i = code.find("'", i + 1) + 1 or len(code)
            continue
        if c == '"':
            if start is None:
                start = i
            elif depth == 0:
                found.append((start, i + 1))
                start = None
        elif code.startswith("$(", i) and start is not None:
            depth += 1
        elif c == ")" and depth > 0:
            depth -= 1
        i += 1
    return found


# ----------------------------------------------------------------- all ------

def game_files():
    """The game's own sources: src/, the Windows layer included, and the launcher."""
    found = []
    for folder, _, names in os.walk(os.path.join(ROOT, "src")):
        for name in names:
            if name.endswith((".cpp", ".h")):
                found.append(os.path.relpath(os.path.join(folder, name), ROOT))
    found.append(LAUNCHER)
    return sorted(found)


def windows_only(path):
    return path.startswith("src/app/platform/win32/")


def includers(header, units):
    """A translation unit that includes `header` (directly), so that its code is parsed."""
    include = header[len("src/") :]
    for unit in units:
        if f'#include "{include}"' in open(os.path.join(ROOT, unit), encoding="utf-8").read():
            return unit
    return None


def generate(paths, workers=None):
    """Every mutant of the given files (those of them the generator can see)."""
    paths = sorted(set(paths))
    units = sorted(p for p in game_files() if p.endswith(".cpp") and not windows_only(p))
    jobs = {}
    for path in paths:
        if path == LAUNCHER:
            continue
        unit = path if path.endswith(".cpp") else includers(path, units)
        if unit is None:
            continue
        jobs.setdefault(unit, []).append(path)
    mutants = []
    if LAUNCHER in paths:
        mutants += launcher_mutants(LAUNCHER)
    edits = {}
    with ProcessPoolExecutor(max_workers=workers or min(6, os.cpu_count() or 1)) as pool:
        for found in pool.map(cpp_mutants, sorted(jobs.items())):
            for path, file_edits in found.items():
                edits.setdefault(path, []).extend(file_edits)
    for path, file_edits in sorted(edits.items()):
        source = open(os.path.join(ROOT, path), "rb").read()
        mutants += finish(path, source, file_edits)
    return mutants


def select(prefixes):
    files = game_files()
    if not prefixes:
        return files
    return [f for f in files if any(f == p or f.startswith(p.rstrip("/") + "/") for p in prefixes)]


def main(argv):
    count = "--count" in argv
    as_json = "--json" in argv
    prefixes = [a for a in argv if not a.startswith("--")]
    mutants = generate(select(prefixes))
    if as_json:
        json.dump([asdict(m) for m in mutants], sys.stdout, indent=0)
        return 0
    if count:
        per_file = {}
        for m in mutants:
            per_file[m.file] = per_file.get(m.file, 0) + 1
        for path, n in sorted(per_file.items()):
            print(f"{n:6d}  {path}")
        print(f"{len(mutants):6d}  in all")
        return 0
    for m in mutants:
        print(f"{m.id}\t{m.line}\t{m.original!r} -> {m.replacement!r}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
