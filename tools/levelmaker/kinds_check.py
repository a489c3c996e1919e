#!/usr/bin/env python3
"""Checks that the level scripts of hotels 2 to 5 (hotel<N>levels.py) still
write the bundled levels, and that each hotel's guest kinds are its own: a
kind added to one hotel's KINDS re-rolls that hotel's levels and leaves every
other hotel's files as they are.

    python3 tools/levelmaker/kinds_check.py LEVELS_DIR

Nothing is written to LEVELS_DIR: the scripts write into a scratch folder.
Exits 1 (naming the files) on any difference."""
import importlib
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelrows  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from generated import MARK  # noqa: E402

HOTELS = (2, 3, 4, 5)
# The kind added to one hotel in the second pass: one no hotel draws today.
ADDED = ('CLOWN', 3)


def write_all(folder, added=None):
    """Runs every hotel's script into folder; added = (kind, hotel) appends
    the kind to that hotel's common kinds first. Returns {hotel: [file names]}."""
    levelrows.OUT = folder
    files = {}
    for hotel in HOTELS:
        module = importlib.reload(importlib.import_module('hotel%dlevels' % hotel))
        if added and added[1] == hotel:
            module.KINDS = module.KINDS._replace(common=module.KINDS.common + [added[0]])
        before = set(os.listdir(folder))
        for level in module.LEVELS:
            module.write_level(level)
        module.write_endless()
        files[hotel] = sorted(set(os.listdir(folder)) - before)
    return files


def body(path):
    """A level file's text without its header line, which names whichever
    tool ran the script (this check, when it runs them)."""
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    if lines and MARK in lines[0]:
        lines = lines[1:]
    return lines


def differing(left, right, names):
    return [n for n in names if body(os.path.join(left, n)) != body(os.path.join(right, n))]


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    bundled = argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as plain, tempfile.TemporaryDirectory() as grown:
        files = write_all(plain)
        for hotel, names in files.items():
            failures += ['%s differs from what hotel%dlevels.py writes' % (n, hotel)
                         for n in differing(plain, bundled, names)]
        write_all(grown, ADDED)
        kind, changed = ADDED
        for hotel, names in files.items():
            moved = differing(plain, grown, names)
            if hotel == changed and not moved:
                failures.append('%s added to hotel %d changed none of its levels' % (kind, hotel))
            if hotel != changed and moved:
                failures += ['%s added to hotel %d changed %s of hotel %d' % (kind, changed, n, hotel) for n in moved]
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
