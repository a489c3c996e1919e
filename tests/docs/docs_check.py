#!/usr/bin/env python3
"""Checks that the docs tell the truth about the tree: every file under docs/
and README.md is read, and each thing it names must exist.

    python3 tests/docs/docs_check.py [REPOSITORY]

What is checked, wherever it stands in a page (prose, backticks, links,
code blocks):
- repository paths ("tools/levelmaker/levelrows.py", "tests/game/<folder>/"):
  the file or folder exists; "<...>" and "*" stand for any name; a path the
  bundle holds ("scripts/game.lua") may also be found under data/bundle/assets;
- links: the target (without its "#anchor") exists beside the page;
- program names: "test_<folder>" is a test folder, "bench_<name>" a benchmark
  and "fuzz_<name>" a fuzz target in tests/;
- in backticks: a test ("Suite.Name") is a GoogleTest test or a CTest name in
  the test sources; a file name ("customergroup_requests.cpp") is a file
  somewhere in the tree; a class or member of ours ("KStage::carryAssets",
  "TLoader", "cvAllocPixels") is named in the sources.
Each false line is printed as "page:line: what is missing"; the run fails when
there is one.
Needs nothing but Python 3.
"""
import glob
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
TOP = ("engine", "game", "tests", "tools", "docs", "scripts", "data", "cmake", "packaging", ".ci")
SOURCE_DIRS = ("engine", "game", "tests", "tools", "cmake", "scripts", "packaging", "data")
SOURCE_EXT = (".cpp", ".h", ".c", ".py", ".cmake", ".txt", ".sh", ".lua", ".in")
FILE_EXT = ("cpp", "h", "py", "md", "txt", "csv", "lua", "xml", "svg", "cmake", "sh", "png", "snd", "font", "supp")

PATH = re.compile(r"(?<![\w/.$~-])((?:%s)/[\w.<>*{}\-/]*)" % "|".join(re.escape(t) for t in TOP))
LINK = re.compile(r"\]\(([^)\s]+)\)")
TICKS = re.compile(r"`([^`\n]+)`")
PROGRAM = re.compile(r"(?<![\w/])(test|bench|fuzz)_(\w+|<\w+>)")
TEST_NAME = re.compile(r"^([A-Z]\w*)\.([A-Z]\w*)$")
FILE_NAME = re.compile(r"^[\w./-]*\w\.(%s)$" % "|".join(FILE_EXT))
OUR_NAME = re.compile(r"^((?:[KT][A-Z]\w+|cv[A-Z]\w+)(?:::\w+)?)(?:\(\))?$")


def pages():
    out = [os.path.join(ROOT, "README.md")]
    for folder, _, names in os.walk(os.path.join(ROOT, "docs")):
        out += [os.path.join(folder, n) for n in sorted(names) if n.endswith(".md")]
    return out


def tree_files():
    """Every file of the tree (outside build trees and .git), by relative path."""
    out = []
    for folder, dirs, names in os.walk(ROOT):
        rel = os.path.relpath(folder, ROOT)
        dirs[:] = [d for d in dirs if not (rel == "." and (d.startswith("build") or d in (".git", ".cache")))]
        out += [os.path.normpath(os.path.join(rel, n)) for n in names]
    return out


class Sources:
    """The words of every source file and the tests they declare."""

    def __init__(self, files):
        self.words, self.tests = set(), set()
        for rel in files:
            if rel.split(os.sep)[0] in SOURCE_DIRS and rel.endswith(SOURCE_EXT) and "/golden/" not in rel:
                with open(os.path.join(ROOT, rel), errors="replace") as f:
                    text = f.read()
                self.words.update(re.findall(r"\w+", text))
                if rel.startswith("tests") or rel.endswith(("CMakeLists.txt", ".cmake")):
                    self.tests.update(re.findall(r"TEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\)", text))
                    self.tests.update(re.findall(r"NAME\s+(\w+)\.(\w+)", text))


def path_exists(path):
    path = path.rstrip(".,;:")
    pattern = re.sub(r"<[^>]*>|\{[^}]*\}", "*", path).rstrip("/")
    if not pattern:
        return True
    for base in (ROOT, os.path.join(ROOT, "data", "bundle", "assets"), os.path.join(ROOT, "data", "bundle")):
        if glob.glob(os.path.join(base, pattern)):
            return True
    return False


def program_exists(kind, name):
    name = "*" if name.startswith("<") else name
    if kind == "test":
        return bool(glob.glob(os.path.join(ROOT, "tests", "*", name)) or glob.glob(os.path.join(ROOT, "tests", name)))
    folder = "bench" if kind == "bench" else "fuzz"
    return bool(glob.glob(os.path.join(ROOT, "tests", folder, name + ".cpp")))


def check_line(page, number, line, names, text, problems):
    def fail(what):
        problems.append("%s:%d: %s" % (os.path.relpath(page, ROOT), number, what))

    for path in PATH.findall(line):
        if not path_exists(path):
            fail("no path %s" % path)
    for target in LINK.findall(line):
        target = target.split("#")[0]
        if target and "://" not in target and not os.path.exists(os.path.join(os.path.dirname(page), target)):
            fail("no link target %s" % target)
    for kind, name in PROGRAM.findall(line):
        if not name.isupper() and not program_exists(kind, name):
            fail("no program %s_%s" % (kind, name))
    for span in TICKS.findall(line):
        span = span.strip()
        test = TEST_NAME.match(span)
        if span.startswith("build"):
            continue  # a build tree's output
        if test and (test.group(1), test.group(2)) not in text.tests:
            fail("no test %s" % span)
        elif FILE_NAME.match(span) and "/" not in span.rstrip("/") and span not in names:
            fail("no file named %s" % span)
        elif FILE_NAME.match(span) and "/" in span and not PATH.match(span) \
                and not any(f.endswith(os.sep + span) or f == span for f in names["/paths"]):
            fail("no file %s" % span)
        elif OUR_NAME.match(span):
            name = OUR_NAME.match(span).group(1)
            for part in name.split("::"):
                if part not in text.words:
                    fail("%s is not named in the sources" % span)
                    break


def main():
    files = tree_files()
    names = set(os.path.basename(f) for f in files)
    names = {n: True for n in names}
    names["/paths"] = files
    text = Sources(files)
    problems = []
    for page in pages():
        with open(page) as f:
            for number, line in enumerate(f, 1):
                check_line(page, number, line, names, text, problems)
    for p in problems:
        sys.stderr.write(p + "\n")
    if problems:
        sys.stderr.write("docs_check: %d false names in the docs; mend the page or the name\n" % len(problems))
        return 1
    print("docs_check: every path, program, test and name the docs give exists")
    return 0


if __name__ == "__main__":
    sys.exit(main())
