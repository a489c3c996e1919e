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
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from include_closure import Scanner  # noqa: E402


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
        if wanted <= scanner.reach(source)[0]:
            print(source)
    if opts.depends:
        with open(opts.depends, "w", encoding="utf-8") as f:
            f.write("\n".join(sorted(scanner.texts)) + "\n")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
