#!/usr/bin/env python3
"""Prints, one to a line, the sources whose own includes reach every header named:
through the project's headers (quoted includes, followed at any depth through the
folders given), each names every header of the list in an include of angle brackets.
A precompiled header of those headers then changes nothing such a source sees but
the time it takes; any other source is left to compile without it.

    pch_sources.py --headers "string;vector" --include-dirs "DIR;DIR" SOURCE...

Prints the files read (sources and project headers) to the file given by --depends,
one to a line: the list is made again when any of them changes.
"""
import argparse
import os
import re

QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
ANGLED = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.M)


class Scanner:
    def __init__(self, include_dirs):
        self.include_dirs = include_dirs
        self.reached = {}   # file -> the angle-bracket headers its includes reach
        self.read = set()

    def resolve(self, name, including):
        for folder in [os.path.dirname(including)] + self.include_dirs:
            path = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(path):
                return path
        return None

    def reach(self, path, open_files=()):
        if path in self.reached:
            return self.reached[path]
        if path in open_files:   # an include cycle: its headers are counted where it began
            return set()
        self.read.add(path)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        out = set(ANGLED.findall(text))
        for name in QUOTED.findall(text):
            found = self.resolve(name, path)
            if found:
                out |= self.reach(found, open_files + (path,))
        self.reached[path] = out
        return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--headers", required=True, help="headers, separated by ';'")
    ap.add_argument("--include-dirs", default="", help="the project's include folders, separated by ';'")
    ap.add_argument("--depends", help="file to list the files read in")
    ap.add_argument("sources", nargs="*")
    opts = ap.parse_args()
    wanted = {h for h in opts.headers.split(";") if h}
    scanner = Scanner([d for d in opts.include_dirs.split(";") if d])
    for source in opts.sources:
        if wanted <= scanner.reach(os.path.normpath(source)):
            print(source)
    if opts.depends:
        with open(opts.depends, "w", encoding="utf-8") as f:
            f.write("\n".join(sorted(scanner.read)) + "\n")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
