"""What a source's includes reach within the project: the project headers its quoted
includes name, followed at any depth through the folders given, and the headers named in
angle brackets along the way. Read from the files' text (no compiler): shared by
compile_each.py and pch_sources.py."""
import os
import re

QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
ANGLED = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.M)


class Scanner:
    def __init__(self, include_dirs):
        self.include_dirs = include_dirs
        self.texts = {}     # file read -> its text
        self.reached = {}   # file -> (angle-bracket headers, project files) its includes reach

    def text(self, path):
        if path not in self.texts:
            with open(path, encoding="utf-8", errors="replace") as f:
                self.texts[path] = f.read()
        return self.texts[path]

    def resolve(self, name, including):
        for folder in [os.path.dirname(including)] + self.include_dirs:
            path = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(path):
                return path
        return None

    def reach(self, path, open_files=()):
        """(the angle-bracket headers, the project files, itself included) path reaches."""
        path = os.path.normpath(path)
        if path in self.reached:
            return self.reached[path]
        if path in open_files:   # an include cycle: its headers are counted where it began
            return set(), set()
        text = self.text(path)
        angled, files = set(ANGLED.findall(text)), {path}
        for name in QUOTED.findall(text):
            found = self.resolve(name, path)
            if found:
                more_angled, more_files = self.reach(found, open_files + (path,))
                angled |= more_angled
                files |= more_files
        self.reached[path] = (angled, files)
        return angled, files
