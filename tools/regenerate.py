#!/usr/bin/env python3
"""Runs the level and art tools of tools/ over the bundle's assets, in the
order they build on one another.

    python3 tools/regenerate.py            # rewrites data/bundle/assets
    python3 tools/regenerate.py --check    # writes into a scratch copy and
                                           # fails on any difference

With --check the committed assets are copied to a temporary folder, each
tool runs there in turn, and every file it leaves different from the
committed one (or new) is named with the tool to run; the file is then put
back, so the next tool starts from the committed files. The run fails when
any tool's output differs, so the committed levels and art stay what their
tools write (a CTest test runs this).
Needs nothing but Python 3.
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import time

TOOLS = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(TOOLS)
ASSETS = os.path.join(REPO, "data", "bundle", "assets")

# (tool, its arguments after the assets folder's place). "{assets}" stands
# for the assets folder the run writes into.
RUNS = [
    ("levelmaker/levelmaker.py", ["levelmaker/hotel1.csv", "{assets}/levels"]),
    ("levelmaker/hotel2levels.py", ["{assets}"]),
    ("levelmaker/hotel3levels.py", ["{assets}"]),
    ("levelmaker/hotel4levels.py", ["{assets}"]),
    ("levelmaker/hotel5levels.py", ["{assets}"]),
    ("boardart/venue2art.py", ["{assets}"]),
    ("boardart/venue3art.py", ["{assets}"]),
    ("boardart/venue4art.py", ["{assets}"]),
    ("boardart/venue5art.py", ["{assets}"]),
    ("boardart/venue2intro.py", ["{assets}"]),
    ("boardart/venue3intro.py", ["{assets}"]),
    ("boardart/venue4intro.py", ["{assets}"]),
    ("boardart/venue5intro.py", ["{assets}"]),
    ("roomart/roomart.py", ["{assets}"]),
    ("vipart/vipart.py", ["{assets}"]),
    ("decorart/decorart.py", ["{assets}"]),
    ("specialart/specialart.py", ["{assets}"]),
    ("introart/introart.py", ["{assets}"]),
    ("helpart/helpart.py", ["{assets}"]),
]

# Tools whose committed output was changed after they last ran (by hand or
# by a later tool writing the same file): running them would undo those
# changes, so they are not run here until each is brought in line. Each
# stamps the files it writes like the others.
NOT_IN_LINE = [
    "postart/postart.py",       # the blackout shades, also drawn by specialart.py
    "guestart/guestart.py",     # the lounge strips' registration, the bubbles, the noisy guests' alarm
    "vipart/viplodge.py",       # the VIP guest's place (hotels 2 to 5 keep the guest's old place)
    "vipart/vipregent.py",
    "vipart/viplagoon.py",
    "vipart/viphaunted.py",
]


def run(tool, args, assets):
    argv = [sys.executable, os.path.join(TOOLS, tool)]
    argv += [a.replace("{assets}", assets) if "{assets}" in a else os.path.join(TOOLS, a) for a in args]
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
    if done.returncode != 0:
        sys.stderr.write("regenerate: tools/%s failed (status %d):\n%s" % (tool, done.returncode, done.stderr))
    return done.returncode == 0


def differences(scratch, since):
    """Files under scratch written since the time since (ns) that differ
    from, or are missing in, the assets."""
    out = []
    for folder, _, names in os.walk(scratch):
        for name in names:
            path = os.path.join(folder, name)
            if os.stat(path).st_mtime_ns < since:
                continue
            rel = os.path.relpath(path, scratch)
            committed = os.path.join(ASSETS, rel)
            if not os.path.isfile(committed) or not filecmp.cmp(path, committed, shallow=False):
                out.append(rel)
    return sorted(out)


def check():
    status = 0
    with tempfile.TemporaryDirectory(prefix="regenerate.") as tmp:
        scratch = os.path.join(tmp, "assets")
        shutil.copytree(ASSETS, scratch)
        for tool, args in RUNS:
            since = time.time_ns()
            if not run(tool, args, scratch):
                status = 1
                continue
            for rel in differences(scratch, since):
                sys.stderr.write("regenerate: data/bundle/assets/%s is not what tools/%s writes; run "
                                 "python3 tools/regenerate.py (or that tool) and commit the result\n" % (rel, tool))
                status = 1
                committed = os.path.join(ASSETS, rel)
                if os.path.isfile(committed):
                    shutil.copyfile(committed, os.path.join(scratch, rel))
                else:
                    os.remove(os.path.join(scratch, rel))
    if status == 0:
        print("regenerate: every file the %d tool runs write is as committed" % len(RUNS))
    return status


def main(argv):
    if len(argv) > 1 and argv[1] == "--check":
        return check()
    if len(argv) > 1:
        sys.stderr.write(__doc__)
        return 2
    return 0 if all(run(tool, args, ASSETS) for tool, args in RUNS) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
