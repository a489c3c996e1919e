#!/usr/bin/env python3
"""Measures the players the story levels' goals are set from and sets the goals of
levels 2 to 50 (level 1, the lesson, keeps its own).

    python3 scripts/set_goals.py [--build TREE] [--jobs N] [--write] [--rounds N]

The players of TREE's test_autoplay (docs/levels.md, "The goals"):
- the player's limits (a look a second, three taps a look), each hotel played in
  order with its own earnings (`CampaignLimits/*`): its score L per level, which
  the goals do not change (its shops are bought with its own scores);
- the people of `CampaignSlower/*` (a process a hotel and player), the story played
  in order as by a player who won each earlier level with its goal (lower goals buy
  less in the shop): the slower player (a look every three seconds, one tap a look)
  on SEEDS days of arrivals, S its score on the tests' day (1) and A the mean of its
  days; a new player (a look and a tap every five seconds), N.

Each goal g (rounded to ten; the expert score is 40 % above it in the first hotel,
35 % in the others) keeps, as far as the runs allow:
- the slower player wins by +10 % to +60 % (S / 1.6 <= g <= S / 1.1, as the tests
  ask), aiming at A / 1.3 (its mean day won by +30 %) kept within +12 % to +55 %;
- the player's limits reach the expert score (g <= (L - 25) / expert factor / 1.01:
  the first hotel's expert score is rounded to 50);
- the new player stays below the expert score (g >= N * 1.03 / expert factor);
- no goal falls more than a tenth below the level before in its hotel (level 2
  aside: level 1 is the lesson), and each hotel's first goal is at least 40 % of the
  last goal of the hotel before.
Where the runs leave no goal that keeps them all, the levels before give way first
(a lower goal there), then the slower player's upper margin and the new player's
expert score; the report lists such levels' faults.

Without --write the goals are proposed beside today's. With --write they go into the
level makers' sources (tools/levelmaker/hotel1.csv, hotel2levels.py to
hotel5levels.py), the level tools write the level files again, the tree's bundle is
built again and the people are measured again (their shops follow the goals); levels
whose runs then break a rule get the rule's goal from the new runs, the others keep
theirs, for up to --rounds rounds (default 3) or until no goal moves. The curve's rows
of the player's limits (tests/autoplay/limits_curve.h) are written too. scripts/
remeasure.sh runs this, builds the tests again, prints the levels table and remakes
the pictures that show goals: the one command after a change of the game.
--save FILE keeps the runs' output, --log FILE reads a first measure's output instead
of running it. Needs Python 3 and a built tree (cmake --build TREE --target bundle
test_autoplay).
"""
import argparse
import concurrent.futures
import math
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
SEEDS = (1, 2, 3)
# The people measured: their rows' tag and the days each plays.
PEOPLE = {"slower1": SEEDS, "new": (1,)}

# The slower player's band over the goal: the tests' (+10 % to +60 %, kept by its
# tested day), the band its aim keeps where it can (a little inside), and the
# margin its mean day aims at.
SLOWER_LEAST, SLOWER_MOST = 1.103, 1.597
SLOWER_AIM_LEAST, SLOWER_AIM_MOST, SLOWER_AIM = 1.12, 1.55, 1.30
# Within a hotel a goal falls at most this much below the level before; a hotel's
# first goal is at least this share of the last goal before it.
FALL, OPENING = 0.9, 0.4

CURVE_ROW = re.compile(r"^\[ curve \] \{(\d+), (-?\d+), (-?\d+)\},")
# "[ slower1 ] | level | groups | arrivals | spread | lobby | idle | score | goal | margin | bucks | lost |"
# and " seed N" after the rows of days other than the tests' (1).
PERSON_ROW = re.compile(r"^\[ (slower1|new) \] \| (\d+) \| \d+ \| \d+-\d+ \| \d+% \| \d+ \| \d+% \| "
                        r"(-?\d+) \| (\d+) \| [+-]\d+% \| \d+ \|(?: \d+ \|)?"
                        r"(?: first look at \d+ ms)?(?: seed (\d+))?$")


def first_of_hotel(level):
    return level > 1 and level % 10 == 1


def hotel_of(level):
    return (level + 9) // 10


def expert_of(level, goal):
    """The expert score the level makers write for a goal."""
    return int(round(goal * 1.4 / 50.0)) * 50 if level <= 10 else int(round(goal * 1.35))


def expert_factor(level):
    return 1.4 if level <= 10 else 1.35


def program(build):
    path = os.path.join(build, "tests", "autoplay", "test_autoplay")
    if not os.access(path, os.X_OK):
        sys.exit("no %s: build it first (cmake --build %s --target bundle test_autoplay)" % (path, build))
    return path


def run(build, jobs, hotels, limits):
    """The runs' output: the people's in the hotels given (a process a hotel and
    player) and, with limits, the player's limits' hotel campaigns."""
    work = []
    if limits:
        work += [("CampaignLimits/PlayersLimitsHotel.*/hotel%d" % h, {}) for h in HOTELS]
    for person, seeds in PEOPLE.items():
        for h in hotels:
            levels = ",".join(str(l) for l in range(10 * h - 9, 10 * h + 1))
            work.append(("CampaignSlower/PersonsPace.*/%s" % person,
                         {"AUTOPLAY_LEVELS": levels, "AUTOPLAY_SEEDS": ",".join(str(s) for s in seeds)}))

    def one(item):
        env = dict(os.environ, **item[1])
        return subprocess.run([program(build), "--gtest_filter=" + item[0]], cwd=build, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        return "".join(pool.map(one, work))


def parse(output):
    """{level: L} of the limits' campaigns and {person: {level: {seed: score}}}."""
    limits, people = {}, {p: {} for p in PEOPLE}
    for line in output.splitlines():
        line = line.strip()
        m = CURVE_ROW.match(line)
        if m:
            limits[int(m.group(1))] = int(m.group(2))
            continue
        m = PERSON_ROW.match(line)
        if m:
            seed = int(m.group(5) or 1)
            people[m.group(1)].setdefault(int(m.group(2)), {})[seed] = int(m.group(3))
    return limits, people


def read_curve_scores():
    """The player's limits' scores of limits_curve.h's rows."""
    return {int(l): int(s) for l, s, _ in re.findall(r"^\s+\{(\d+), (-?\d+), (-?\d+)\},", open(CURVE).read(), re.M)}


def margin(score, goal):
    return int(round(100.0 * (score - goal) / goal)) if goal > 0 else 0


class Runs:
    """What the runs say of a level."""

    def __init__(self, limits, people):
        self.limits, self.people = limits, people

    def tested(self, person, level):
        return self.people[person].get(level, {}).get(1)

    def mean(self, person, level):
        days = self.people[person].get(level, {})
        return sum(days.values()) / float(len(days)) if days else None


def bounds(level, runs):
    """(least, most, aim) of the level's own goal, before the rules between levels."""
    s = runs.tested("slower1", level)
    n, lim = runs.tested("new", level), runs.limits[level]
    most = min(s / SLOWER_LEAST, (lim - 25) / expert_factor(level) / 1.01)
    least = s / SLOWER_MOST
    if n is not None:
        least = max(least, n * 1.03 / expert_factor(level))
    return least, most


def between(level, goals, runs):
    """(least, most) the rules between levels give the level, the goal before it given."""
    before = goals.get(level - 1)
    if before is None or level == 2:
        return 0.0, float("inf")
    # A new hotel's first level may be easier than the last level before it, not a gift.
    return (OPENING / 0.99 if first_of_hotel(level) else FALL / 0.995) * before, float("inf")


def solve(levels, runs, aims):
    """The goals (unrounded) keeping every rule the runs allow, aiming at aims."""
    own = {l: bounds(l, runs) for l in levels}
    aims = {l: min(max(aims[l], runs.tested("slower1", l) / SLOWER_AIM_MOST), runs.tested("slower1", l) / SLOWER_AIM_LEAST)
            for l in levels}
    goals = {l: min(max(aims[l], own[l][0]), own[l][1]) for l in levels}
    caps = {l: float("inf") for l in levels}  # what the levels after a level leave it
    for _ in range(200):
        moved = False
        for level in levels:
            least, most = own[level][0], min(own[level][1], caps[level])
            low, high = between(level, goals, runs)
            g = goals[level]
            if max(low, least) <= min(high, most):
                new = min(max(g, low, least), high, most)
            else:
                # Winning (and a new hotel's ease) first; where the level before asks
                # for more, its goal gives way.
                new = min(high, most)
                if low > new:
                    share = OPENING / 0.99 if first_of_hotel(level) else FALL / 0.995
                    if caps[level - 1] > new / share + 0.5:
                        caps[level - 1] = new / share
                        moved = True
            if abs(new - g) > 0.5:
                goals[level] = new
                moved = True
        if not moved:
            break
    return {l: max(10, int(round(goals[l] / 10.0)) * 10) for l in levels}


def faults(level, goals, runs):
    """What the level's runs and goal say against the rules ("" when nothing)."""
    out = []
    g = goals[level]
    expert = expert_of(level, g)
    s, n, lim = runs.tested("slower1", level), runs.tested("new", level), runs.limits.get(level)
    if s is not None and not 10 <= margin(s, g) <= 60:
        out.append("the slower player by %+d%%" % margin(s, g))
    if n is not None and n >= expert:
        out.append("the new player reaches the expert score (%d of %d)" % (n, expert))
    if lim is not None and lim < expert:
        out.append("the player's limits miss the expert score (%d of %d)" % (lim, expert))
    before = goals.get(level - 1)
    if before and level != 2:
        if first_of_hotel(level) and g < OPENING * before:
            out.append("below 40 %% of level %d's goal" % (level - 1))
        if not first_of_hotel(level) and g < FALL * before:
            out.append("more than a tenth below level %d's goal" % (level - 1))
    return "; ".join(out)


def report(goals, old, runs):
    print("| level | goal before | goal | expert | player's limits | margin | slower, 1 tap (days) | margin "
          "| mean | new player | margin | faults |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for level in sorted(goals):
        g = goals[level]
        cells = [str(level), str(old.get(level, "-")), str(g), str(expert_of(level, g))]
        lim = runs.limits.get(level)
        cells += [str(lim), "%+d%%" % margin(lim, g)] if lim else ["-", "-"]
        days = runs.people["slower1"].get(level, {})
        s = runs.tested("slower1", level)
        cells += ["%d (%s)" % (s, ", ".join(str(days[d]) for d in sorted(days))), "%+d%%" % margin(s, g)] \
            if s is not None else ["-", "-"]
        a = runs.mean("slower1", level)
        cells.append("%+d%%" % margin(a, g) if a else "-")
        for person in ("new",):
            v = runs.tested(person, level)
            cells += [str(v), "%+d%%" % margin(v, g)] if v is not None else ["-", "-"]
        cells.append(faults(level, goals, runs))
        print("| " + " | ".join(cells) + " |")
    new_lost = [l for l in sorted(goals) if runs.tested("new", l) is not None and runs.tested("new", l) < goals[l]]
    print("the new player loses levels %s" % (", ".join(str(l) for l in new_lost) or "none"))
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
    parser.add_argument("--jobs", type=int, default=3, help="runs at a time (default 3)")
    parser.add_argument("--write", action="store_true", help="write the goals and the curve's rows")
    parser.add_argument("--rounds", type=int, default=3, help="measures after writing (default 3)")
    parser.add_argument("--save", help="keep the runs' output in this file")
    parser.add_argument("--log", help="read the first measure's output from this file instead of running it")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    output = open(args.log).read() if args.log else run(build, args.jobs, HOTELS, limits=True)
    if args.save:
        open(args.save, "w").write(output)
    limits, people = parse(output)
    if not limits:
        limits = read_curve_scores()
        print("no campaign of the player's limits in the output: the curve's scores are used", file=sys.stderr)
    runs = Runs(limits, people)
    levels = [l for l in sorted(limits) if l >= 2 and runs.tested("slower1", l) is not None]
    old = {level: level_goal(level) for level in levels}
    goals = solve(levels, runs, {l: runs.mean("slower1", l) / SLOWER_AIM for l in levels})
    print("the goals the runs were played with and the rule's:")
    report(goals, old, runs)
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
        for person in PEOPLE:
            runs.people[person].update(fresh[person])
        print("measure %d (hotels %s) at the goals written:" % (r, ", ".join(str(h) for h in sorted(moved))))
        report(goals, old, runs)
        # Levels whose runs break a rule aim at the rule's goal now; the others keep theirs.
        aims = {l: (runs.mean("slower1", l) / SLOWER_AIM if faults(l, goals, runs) else goals[l]) for l in levels}
        goals = solve(levels, runs, aims)
    else:
        if goals != written:
            print("goals still move after %d measures: run again (the files hold the last measured goals)" %
                  args.rounds)
    write_curve(limits)


if __name__ == "__main__":
    main()
