#!/usr/bin/env python3
"""Prints the per-level table of docs/levels.md from the level files and a run of
the autoplayer, so that its figures are today's.

    python3 scripts/levels_table.py [--build TREE] [--jobs N] [--write]

For each story level: its goal and expert score (its level file), the score and
margin over the goal of the quick player (`Bundle/AutoplayStory.*`) and of the
player's limits (`Limits/PlayersLimits.*`), both from the shop the curve's scores
pay for, of the slower player (a tap every three seconds) and of the new player
(a tap every five seconds) (`CampaignSlower/*`, the shop the goals pay for), the
groups lost in the lobby for want of a room that fits in the runs of the player's
limits, the slower player at one tap and the new player, the first and last
arrival, the arrival spread and the idle share of the player's limits' run, and the
events the level brings (its file). The runs are those of TREE's test_autoplay (default:
build), in N processes at a time (default 4): a few minutes in an optimised tree.

--write puts the table in docs/levels.md in place of the one between its markers;
otherwise it goes to standard output. --save FILE keeps the runs' output and
--log FILE reads it instead of running them again.
Needs Python 3 and a built test_autoplay.
"""
import argparse
import concurrent.futures
import csv
import os
import re
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
LEVELS = os.path.join(ROOT, "data", "bundle", "assets", "levels")
DOC = os.path.join(ROOT, "docs", "levels.md")
BEGIN = "<!-- levels table: printed by scripts/levels_table.py; re-print it, do not edit it -->"
END = "<!-- end of the levels table -->"
FILTER = "Bundle/AutoplayStory.*:Limits/PlayersLimits.*"
# The people's campaigns, one process a hotel and player.
PEOPLE = "CampaignSlower/PersonsPace.*/%s"
PLAYERS = ("pace", "limits", "slower1", "new")
NAMES = {"pace": "the quick player", "limits": "the player's limits", "slower1": "the slower player",
         "new": "the new player"}
# The runs whose groups lost for want of a room are shown.
LOST = ("limits", "slower1", "new")

# A pace row: level, groups, first-last arrival, spread, most in lobby, idle, score,
# goal, margin, star-bucks, groups lost in the lobby for want of a room that fits.
PACE = re.compile(r"^\[ (pace|limits|slower1|new) \] \| (\d+) \| (\d+) \| (\d+)-(\d+) \| (\d+)% \| (\d+) \| "
                  r"(\d+)% \| (-?\d+) \| (\d+) \| ([+-]\d+)% \| (-?\d+) \|(?: (\d+) \|)?$")

# Requests named in the first hotel's rows (the later hotels' levels offer them all), in
# this order; a recreation request is named by its area.
REQUESTS = {"food": "meals", "towel": "towels", "pillow": "pillows", "wakeup": "wake-up calls",
            "spa": "spa", "gym": "gym", "pool": "pool", "lounge": "lounge", "dishout": "dirty dishes",
            "waterdrop": "mop in a room", "drink": "drinks"}
# Guest kinds that behave apart from the others.
GUESTS = {"TEENBOY": "noisy guests", "CELLPHONEMAN": "noisy guests", "SLEEPWALKER": "sleepwalker",
          "GHOST": "ghost", "DOGLOVER": "dog lover", "CLOWN": "clown", "FASHIONLOVER": "fashion lover",
          "CELEBRITY": "celebrity"}
# Characters and disasters of the board: one per row of the section.
BOARD = {"Dog": "dog", "SkateKid": "skater", "ObstacleJar": "vases"}
DISASTERS = {"BLACKOUT": "blackout", "FIREALARM": "fire alarm"}


def sections(path):
    """The level file's sections: title -> its rows (without the leading empty cell)."""
    out, title = {}, None
    with open(path, newline="") as f:
        for row in csv.reader(f):
            if not row or row[0].startswith("*"):
                continue
            if row[0] == "-":
                title = None
            elif row[0] == "":
                if title is not None:
                    out[title].append(row[1:])
            else:
                title = row[0]
                out.setdefault(title, [])
                # "Goal,970": the value stands on the title row.
                if len(row) > 1 and row[1]:
                    out[title].append(row[1:])
    return out


def counted(names, order):
    """"dog x2, skater" from a list of names, in the order of the given table's names."""
    count = {}
    for name in names:
        count[name] = count.get(name, 0) + 1
    ordered = list(dict.fromkeys(n for n in order if n in count))
    return [n if count[n] == 1 else "%s x%d" % (n, count[n]) for n in ordered]


def events(level, parts):
    """What the level brings: in the first hotel its requests, then in every hotel the
    guest kinds that behave apart and the board's characters and disasters."""
    groups = parts.get("Customers Group", [])
    names = []
    if level <= 10:
        asked = set()
        for row in groups:
            for i in range(9, len(row), 3):
                word, param = row[i], row[i + 1] if i + 1 < len(row) else ""
                asked.add(param.split(",")[0] if word == "recreation" else word)
        names = [REQUESTS[w] for w in REQUESTS if w in asked and (w != "food" or level == 1)]
    names += counted([GUESTS[row[2]] for row in groups if len(row) > 2 and row[2] in GUESTS], GUESTS.values())
    board = []
    for section, name in BOARD.items():
        board += [name] * len(parts.get(section, []))
    for row in parts.get("Drimsa", []):
        if row and row[0] in DISASTERS:
            board.append(DISASTERS[row[0]])
    names += counted(board, list(BOARD.values()) + list(DISASTERS.values()))
    text = ", ".join(names) if names else "the hotel's requests only"
    return "the lesson: " + text if level == 1 else text


def level_files():
    found = []
    for name in os.listdir(LEVELS):
        m = re.fullmatch(r"level(\d+)\.csv", name)
        if m:
            found.append(int(m.group(1)))
    return sorted(found)


def run(build, jobs):
    """The output of the per-level runs (in jobs shards) and of the slower player's
    campaigns (a process a hotel and taps a look), jobs processes side by side."""
    program = os.path.join(build, "tests", "autoplay", "test_autoplay")
    if not os.access(program, os.X_OK):
        sys.exit("no %s: build it first (cmake --build %s --target bundle test_autoplay)" % (program, build))
    work = [(FILTER, {"GTEST_TOTAL_SHARDS": str(jobs), "GTEST_SHARD_INDEX": str(i)}) for i in range(jobs)]
    for person in ("slower1", "new"):
        for hotel in range(1, 6):
            levels = ",".join(str(l) for l in range(10 * hotel - 9, 10 * hotel + 1))
            work.append((PEOPLE % person, {"AUTOPLAY_LEVELS": levels}))

    def one(item):
        env = dict(os.environ, **item[1])
        return subprocess.run([program, "--gtest_filter=" + item[0]], cwd=build, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True).stdout
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        return "".join(pool.map(one, work))


def table(output):
    rows = {player: {} for player in PLAYERS}
    for line in output.splitlines():
        m = PACE.match(line.strip())
        if m:
            rows[m.group(1)][int(m.group(2))] = m
        elif re.match(r"^\[  FAILED  \] \S+ \(", line):
            # A failed run still gives its row when it ended: the table says what was played.
            print("failed: " + line[13:], file=sys.stderr)
    lines = ["| level | goal | expert | quick player: score | margin | player's limits: score | margin | "
             "slower player: score | margin | new player: score | margin | "
             "lost for want of a room (limits, slower, new) | "
             "arrivals (s) | spread | idle (limits) | events the level brings |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    least = {player: None for player in PLAYERS}
    for level in level_files():
        parts = sections(os.path.join(LEVELS, "level%d.csv" % level))
        goal = int(parts["Goal"][0][0])
        expert = int(parts["Expert"][0][0])
        cells = [str(level), str(goal), str(expert)]
        for player in PLAYERS:
            m = rows[player].get(level)
            if not m:
                print("level %d: no row of the %s run (did it fail?)" % (level, player), file=sys.stderr)
                cells += ["-", "-"]
                continue
            if int(m.group(10)) != goal:
                print("level %d: the %s run played to a goal of %s, the file says %d"
                      % (level, player, m.group(10), goal), file=sys.stderr)
            margin = int(m.group(11))
            cells += [m.group(9), "%+d%%" % margin]
            if least[player] is None or margin < least[player][0]:
                least[player] = (margin, level)
        cells.append(", ".join(rows[p][level].group(13) or "-" if level in rows[p] else "-" for p in LOST))
        m = rows["limits"].get(level) or rows["pace"].get(level)
        cells += ["%s-%s" % (m.group(4), m.group(5)), m.group(6) + "%", m.group(8) + "%"] if m else ["-"] * 3
        cells.append(events(level, parts))
        lines.append("| " + " | ".join(cells) + " |")
    summary = []
    for player in PLAYERS:
        if least[player]:
            summary.append("%s %+d %% (level %d)" % (NAMES[player], least[player][0], least[player][1]))
    if summary:
        lines += ["", "The least margins: " + ", ".join(summary[:-1]) + " and " + summary[-1] + "."]
    return "\n".join(lines) + "\n"


def write(text):
    with open(DOC) as f:
        doc = f.read()
    begin, end = doc.find(BEGIN), doc.find(END)
    if begin < 0 or end < begin:
        sys.exit("docs/levels.md has no markers of the table:\n%s\n%s" % (BEGIN, END))
    with open(DOC, "w") as f:
        f.write(doc[:begin + len(BEGIN)] + "\n" + text + doc[end:])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the built tree (default: build)")
    parser.add_argument("--jobs", type=int, default=4, help="runs at a time (default 4)")
    parser.add_argument("--write", action="store_true", help="rewrite the table in docs/levels.md")
    parser.add_argument("--save", help="keep the runs' output in this file")
    parser.add_argument("--log", help="read the runs' output from this file instead of running them")
    args = parser.parse_args()
    if args.log:
        with open(args.log) as f:
            output = f.read()
    else:
        output = run(os.path.abspath(args.build), max(1, args.jobs))
    if args.save:
        with open(args.save, "w") as f:
            f.write(output)
    text = table(output)
    if args.write:
        write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
