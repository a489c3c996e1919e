#!/usr/bin/env python3
"""Measures the players the story levels' goals are set from and sets the goals of
levels 2 to 50 (level 1, the lesson, keeps its own).

    python3 scripts/set_goals.py [--build TREE] [--jobs N] [--write] [--rounds N]

Two players of TREE's test_autoplay are measured (docs/levels.md, "The goals"):
- the player's limits (a look a second, three taps a look), each hotel played in
  order with its own earnings (`CampaignLimits/*`): its score L per level, which
  the goals do not change (its shops are bought with its own scores);
- the slower player (a look every three seconds; one tap a look, and two), the
  story played in order as by a player who won each earlier level with its goal
  (`CampaignSlower/*`, a process a hotel): each level three times, its first look
  0, 1 and 2 s after the start. Its score swings with small changes (a group more
  or less leaves), so it is read as the least of those six runs, S; the goals
  change it (lower goals buy less in the shop).

Each goal is the lower of
- L / (1 + the even curve's margin): each hotel from +100 % down to +67 %, and
- S / (1 + the slower curve's margin): each hotel from +30 % down to +10 %
  (both curves' numbers are tests/autoplay/limits_curve.h's),
rounded to ten, never above S.

Without --write the goals are proposed beside today's. With --write they go into
the level makers' sources (tools/levelmaker/hotel1.csv, hotel2levels.py to
hotel5levels.py), the level tools write the level files again, the tree's bundle
is built again and the slower player is measured again where the goals moved;
a level whose runs then break the rule (a run lost) gets the goal the rule
gives it now, the others keep theirs, for up to --rounds rounds (default 4) or
until no goal moves. The curve's rows of the player's limits
(tests/autoplay/limits_curve.h: its score and its margin over the new goal) are
written too. Print the levels table again afterwards (scripts/levels_table.py).
--save FILE keeps the runs' output, --log FILE reads a first measure's output
instead of running it. A first measure of every level takes about 15 minutes of
CPU in a -O1 tree (the limits' campaigns 3 of them); setting the goals of today
took four measures, 42 minutes of CPU, 16 minutes at three runs at a time.
Needs Python 3 and a built tree (cmake --build TREE --target bundle test_autoplay).
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
TOOLS = os.path.join(ROOT, "tools")
ASSETS = os.path.join(ROOT, "data", "bundle", "assets")
CURVE = os.path.join(ROOT, "tests", "autoplay", "limits_curve.h")
HOTEL1 = os.path.join(TOOLS, "levelmaker", "hotel1.csv")
HOTEL_SCRIPT = os.path.join(TOOLS, "levelmaker", "hotel%dlevels.py")
HOTELS = range(1, 6)
FIRST_LOOKS = "0,1000,2000"

CURVE_ROW = re.compile(r"^\[ curve \] \{(\d+), (-?\d+), (-?\d+)\},")
# "[ slower1 ] | level | groups | arrivals | spread | lobby | idle | score | goal | margin | bucks |"
# and " first look at N ms" after the rows of runs whose first look was not at the start.
SLOWER_ROW = re.compile(r"^\[ slower([12]) \] \| (\d+) \| \d+ \| \d+-\d+ \| \d+% \| \d+ \| \d+% \| (-?\d+) \| (\d+) \| "
                        r"[+-]\d+% \| \d+ \|(?: \d+ \|)?(?: first look at (\d+) ms)?$")


def constants():
    """The curves' numbers of limits_curve.h."""
    found = dict(re.findall(r"inline constexpr int (k\w+) = (-?\d+);", open(CURVE).read()))
    return {k: int(v) for k, v in found.items()}


def curve_margin(level, first, last):
    """limits_curve.h's curveMargin: first at a hotel's first level, last at its tenth."""
    k = (level - 1) % 10
    return first - ((first - last) * k * 2 + 9) // 18


def first_of_hotel(level):
    return level > 1 and level % 10 == 1


def hotel_of(level):
    return (level + 9) // 10


def program(build):
    path = os.path.join(build, "tests", "autoplay", "test_autoplay")
    if not os.access(path, os.X_OK):
        sys.exit("no %s: build it first (cmake --build %s --target bundle test_autoplay)" % (path, build))
    return path


def run(build, jobs, hotels, limits):
    """The runs' output: the slower player's in the hotels given (a process a hotel and
    taps a look) and, with limits, the player's limits' hotel campaigns."""
    work = []
    if limits:
        work += [("CampaignLimits/PlayersLimitsHotel.*/hotel%d" % h, {}) for h in HOTELS]
    for taps in (1, 2):
        for h in hotels:
            levels = ",".join(str(l) for l in range(10 * h - 9, 10 * h + 1))
            work.append(("CampaignSlower/SlowerPlayer.*/taps%d" % taps,
                         {"AUTOPLAY_LEVELS": levels, "AUTOPLAY_FIRST_LOOKS": FIRST_LOOKS}))

    def one(item):
        env = dict(os.environ, **item[1])
        return subprocess.run([program(build), "--gtest_filter=" + item[0]], cwd=build, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        return "".join(pool.map(one, work))


def parse(output):
    """{level: L} of the limits' campaigns and {level: {(taps, first look): score}}."""
    limits, slower = {}, {}
    for line in output.splitlines():
        line = line.strip()
        m = CURVE_ROW.match(line)
        if m:
            limits[int(m.group(1))] = int(m.group(2))
            continue
        m = SLOWER_ROW.match(line)
        if m:
            look = int(m.group(5) or 0)
            slower.setdefault(int(m.group(2)), {})[(int(m.group(1)), look)] = int(m.group(3))
    return limits, slower


def read_curve_scores():
    """The player's limits' scores of limits_curve.h's rows."""
    return {int(l): int(s) for l, s, _ in re.findall(r"^\s+\{(\d+), (-?\d+), (-?\d+)\},", open(CURVE).read(), re.M)}


def margin(score, goal):
    return int(round(100.0 * (score - goal) / goal)) if goal > 0 else 0


def tested(runs):
    """The runs the tests play: a look at the start, one tap a look and two."""
    return {taps: score for (taps, look), score in runs.items() if look == 0}


def rule(level, limits, slower, goals, c):
    """The goal the rule gives the level, the goals of the levels before it given."""
    even = curve_margin(level, c["kEvenFirst"], c["kEvenLast"])
    low = min(slower[level].values())
    goal = min(limits[level] / (1 + even / 100.0),
               low / (1 + curve_margin(level, c["kSlowerFirst"], c["kSlowerLast"]) / 100.0))
    goal = max(10, int(goal / 10.0 + 0.5) * 10)
    while goal > 10 and goal > low:
        goal -= 10
    return goal


def faults(level, slower, goals):
    """What the level's runs say against the rule's promises ("" when nothing)."""
    out = []
    goal = goals[level]
    for (taps, look), score in sorted(slower.get(level, {}).items()):
        if score < goal:
            out.append("lost with %d tap%s a look, first look at %d ms (%d of %d)" %
                       (taps, "s" if taps > 1 else "", look, score, goal))
    return "; ".join(out)


def report(goals, old, limits, slower):
    print("| level | goal before | goal | player's limits: score | margin | slower, 1 tap: score | margin "
          "| 2 taps: score | margin | least of its six runs | margin | faults |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for level in sorted(goals):
        g = goals[level]
        runs = slower.get(level, {})
        t = tested(runs)
        cells = [str(level), str(old.get(level, "-")), str(g), str(limits[level]), "%+d%%" % margin(limits[level], g)]
        for taps in (1, 2):
            cells += [str(t[taps]), "%+d%%" % margin(t[taps], g)] if taps in t else ["-", "-"]
        low = min(runs.values()) if runs else None
        cells += [str(low), "%+d%%" % margin(low, g)] if low is not None else ["-", "-"]
        cells.append(faults(level, slower, goals) or "")
        print("| " + " | ".join(cells) + " |")
    sys.stdout.flush()


def level_goal(level):
    for line in open(os.path.join(ASSETS, "levels", "level%d.csv" % level)):
        cells = line.strip().split(",")
        if cells[0] == "Goal":
            return int(cells[1])
    return 0


def write_goals(goals):
    """Puts the goals into the level makers' sources and writes the level files again."""
    lines = open(HOTEL1).read().split("\n")
    for i, line in enumerate(lines):
        cells = line.split(",")
        if len(cells) > 8 and cells[0].isdigit() and int(cells[0]) in goals:
            cells[8] = str(goals[int(cells[0])])
            lines[i] = ",".join(cells)
    open(HOTEL1, "w").write("\n".join(lines))
    row = re.compile(r"^(\s+)(\d+): \(\((\d+, \d+, \d+)\), (\d+), (\d+),", re.M)
    for hotel in range(2, 6):
        path = HOTEL_SCRIPT % hotel
        text = row.sub(lambda m: "%s%s: ((%s), %s, %d," % (m.group(1), m.group(2), m.group(3), m.group(4),
                                                         goals.get(int(m.group(2)), int(m.group(5)))),
                       open(path).read())
        open(path, "w").write(text)
    sys.path.insert(0, TOOLS)
    import regenerate
    for tool, args in regenerate.RUNS:
        if tool.startswith("levelmaker/") and not regenerate.run(tool, args, ASSETS):
            sys.exit("the level tools failed")


def write_curve(limits):
    """The curve's rows: the player's limits' score and its margin over the level's goal."""
    def row(m):
        level = int(m.group(2))
        if level not in limits:
            return m.group(0)
        return "%s{%d, %d, %d}," % (m.group(1), level, limits[level], margin(limits[level], level_goal(level)))
    text = re.sub(r"^(\s+)\{(\d+), (-?\d+), (-?\d+)\},", row, open(CURVE).read(), flags=re.M)
    open(CURVE, "w").write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the built tree (default: build)")
    parser.add_argument("--jobs", type=int, default=4, help="runs at a time (default 4)")
    parser.add_argument("--write", action="store_true", help="write the goals and the curve's rows")
    parser.add_argument("--rounds", type=int, default=4, help="measures after writing (default 4)")
    parser.add_argument("--save", help="keep the runs' output in this file")
    parser.add_argument("--log", help="read the first measure's output from this file instead of running it")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    c = constants()
    output = open(args.log).read() if args.log else run(build, args.jobs, HOTELS, limits=True)
    if args.save:
        open(args.save, "w").write(output)
    limits, slower = parse(output)
    if not limits:
        limits = read_curve_scores()
        print("no campaign of the player's limits in the output: the curve's scores are used", file=sys.stderr)
    levels = [l for l in sorted(limits) if l >= 2 and l in slower]
    old = {level: level_goal(level) for level in levels}
    print("the goals the runs were played with and the rule's:")
    goals = {}
    for level in levels:
        goals[level] = rule(level, limits, slower, goals, c)
    report(goals, old, limits, slower)
    if not args.write:
        return
    written = dict(old)
    for r in range(1, args.rounds + 1):
        moved = {hotel_of(l) for l in levels if goals[l] != written[l]}
        if not moved:
            print("no goal moves: done")
            break
        write_goals(goals)
        written = dict(goals)
        subprocess.run(["cmake", "--build", build, "--target", "bundle"], check=True, stdout=subprocess.DEVNULL)
        output = run(build, args.jobs, sorted(moved), limits=False)
        if args.save:
            open(args.save, "a").write(output)
        fresh = parse(output)[1]
        slower.update(fresh)
        print("measure %d (hotels %s) at the goals written:" % (r, ", ".join(str(h) for h in sorted(moved))))
        report(goals, old, limits, slower)
        # A level whose runs break the rule gets the rule's goal now; the others keep theirs.
        for level in levels:
            if faults(level, slower, goals):
                goals[level] = min(goals[level], rule(level, limits, slower, goals, c))
    else:
        if goals != written:
            print("goals still move after %d measures: run again (the files hold the last measured goals)" %
                  args.rounds)
    write_curve(limits)


if __name__ == "__main__":
    main()
