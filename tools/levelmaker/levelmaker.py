#!/usr/bin/env python3
"""The level maker: writes the guests of a hotel's story levels from a plan,
so that every level spreads its arrivals over a working day and the
difficulty rises evenly from one level to the next.

    python3 tools/levelmaker/levelmaker.py PLAN.csv LEVELS_DIR [SEED]
    python3 tools/levelmaker/levelmaker.py --check PLAN.csv LEVELS_DIR [SEED]

With --check nothing is written: the run fails (and names the files) when a
level file differs from what the plan writes, so that the bundled levels
stay the plan's (a test runs this).

PLAN.csv has one row per level (see hotel1.csv for its columns). For each row
the level file LEVELS_DIR/level<N>.csv keeps its board (rooms, elevators,
posts, props, dogs, disasters) as written by hand; the maker rewrites only
its "Customers Group" section, its "Goal" and "Expert" rows and, when the
plan places them, the spa's and the gym's rows of "RecreationAreas" (the
lounge's rows are kept). The same plan and seed always write the same files.

Arrivals: the groups come one by one from the start of the day to its end,
evenly spaced with a little jitter, so that the lobby never fills at once.
Groups of three: a single room takes two guests at most, so a group of three
comes only when a double room will be free for it (levelrows.fit_trios);
one that would find every double held comes as a pair.
Requests: each group asks for one to the plan's most requests; the share of
groups with more requests grows with the level. Dishes are numbered from 1
up to the number of dishes the level's buffet offers.
Needs nothing but Python 3.
"""
import csv
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import generated  # noqa: E402
import levelrows  # noqa: E402  (beside this file)

# The maker in the header of a level whose board is written by hand (the maker
# writes its guests, goal, expert score and the spa's and gym's places).
MAKER = "tools/levelmaker/levelmaker.py from its plan hotel1.csv"
GROUP_HEADER = "* arrival s, s per heart, kind, colour, guests, pause s, hearts, floor, then requests (delay s, word, parameter)"


def read_plan(path):
    rows = []
    with open(path, newline="") as f:
        lines = [l for l in f if l.strip() and not l.startswith("*")]
    for row in csv.DictReader(lines):
        rows.append(row)
    return rows


def buffet_dishes(lines):
    """How many dishes the level's buffet offers (1 when it has no buffet)."""
    for i, line in enumerate(lines):
        if line.split(",")[0] == "BuffetTable" and i + 1 < len(lines):
            cells = next(csv.reader([lines[i + 1]]))[3:6]
            return max(1, sum(1 for c in cells if c.strip() and int(c) >= 0))
    return 1


def room_colours(lines):
    colours, inside = [], False
    for line in lines:
        head = line.split(",")[0]
        if head == "Rooms":
            inside = True
        elif inside and head == "-":
            break
        elif inside and line.startswith(","):
            cells = next(csv.reader([line]))
            laundry = len(cells) > 5 and cells[5] == "yes"
            if not laundry and cells[4] not in colours:
                colours.append(cells[4])
    return colours or ["BLUE"]


def request(word, rng, dishes, kind):
    """One request's three cells: delay, word, parameter."""
    delay = str(rng.randint(5, 10))
    if word == "food":
        count = 1 if dishes == 1 or rng.random() < 0.5 else 2
        picked = sorted(rng.sample(range(1, dishes + 1), count))
        return [delay, "food", ",".join(str(d) for d in picked)]
    if word == "wakeup":
        return [delay, "wakeup", str(rng.choice([15, 20, 25]))]
    if word in ("spa", "gym"):
        return [delay, "recreation", "%s,%d" % (word, rng.choice([8, 10, 12]))]
    return [delay, word, ""]


def group_requests(plan, level_t, rng, dishes, kind):
    words = plan["words"].split()
    most = int(plan["requests"])
    count = 1
    # The chance of each further request grows with the level.
    while count < most and rng.random() < 0.25 + 0.45 * level_t:
        count += 1
    chosen = []
    for _ in range(count):
        pool = [w for w in words if w not in chosen or w == "food"]
        # The fitness fan goes to the gym first.
        if kind == "FITFAN" and "gym" in pool and "gym" not in chosen:
            word = "gym"
        else:
            # Food is asked for most often, as in any hotel.
            weights = [3 if w == "food" else 1 for w in pool]
            word = rng.choices(pool, weights)[0]
        chosen.append(word)
    cells = []
    for word in chosen:
        cells += request(word, rng, dishes, kind)
    return cells


def arrival_times(groups, day, rng):
    if groups == 1:
        return [0.0]
    gap = day / (groups - 1)
    times = [0.0]
    for i in range(1, groups - 1):
        t = i * gap + rng.uniform(-0.3, 0.3) * gap
        times.append(round(t * 2) / 2)
    times.append(float(day))
    return times


def group_rows(plan, lines, seed):
    level = int(plan["level"])
    level_t = max(0.0, min(1.0, (level - 2) / 8.0))
    rng = random.Random(seed * 1000 + level)
    dishes = buffet_dishes(lines)
    colours = room_colours(lines)
    kinds = plan["kinds"].split()
    rows = []
    times = arrival_times(int(plan["groups"]), float(plan["day"]), rng)
    for t in times:
        kind = rng.choice(kinds)
        size = 1
        while size < int(plan["size"]) and rng.random() < 0.35 + 0.2 * level_t:
            size += 1
        pause = rng.randint(2, 4)
        arrival = ("%g" % t)
        cells = ["", arrival, plan["heart"], kind, rng.choice(colours), str(size), str(pause), "", ""]
        cells += group_requests(plan, level_t, rng, dishes, kind)
        rows.append(cells)
    ensure_every_word(plan, rows, rng, dishes)
    # Groups of three come as the double rooms can take them.
    levelrows.fit_trios(rows, levelrows.rooms_of(lines))
    return rows


def asked(rows):
    words = set()
    for cells in rows:
        for i in range(9, len(cells) - 2, 3):
            words.add(cells[i + 2].split(",")[0] if cells[i + 1] == "recreation" else cells[i + 1])
    return words


def ensure_every_word(plan, rows, rng, dishes):
    """Every request the level offers is asked at least once: what the level
    brings is met in play. A missing one is added to a group of the day's
    middle that has room for it."""
    for word in plan["words"].split():
        if word in asked(rows):
            continue
        shortest = min(range(len(rows) // 3, len(rows)), key=lambda i: len(rows[i]))
        rows[shortest] += request(word, rng, dishes, rows[shortest][3])


def csv_line(cells):
    out = []
    for c in cells:
        out.append('"%s"' % c if "," in c else c)
    return ",".join(out)


def replace_section(lines, name, body):
    """Puts body (rows, without the end row) in place of the section's rows;
    a missing section is added before "Goal"."""
    for i, line in enumerate(lines):
        if line.split(",")[0] == name:
            end = i + 1
            while end < len(lines) and lines[end].split(",")[0] != "-":
                end += 1
            return lines[:i + 1] + body + lines[end:]
    at = next(i for i, l in enumerate(lines) if l.split(",")[0] == "Goal")
    return lines[:at] + [name] + body + ["-"] + lines[at:]


def section_rows(lines, name):
    for i, line in enumerate(lines):
        if line.split(",")[0] == name:
            rows = []
            for row in lines[i + 1:]:
                if row.split(",")[0] == "-":
                    break
                rows.append(row)
            return rows
    return []


def areas(plan, lines):
    keep = [r for r in section_rows(lines, "RecreationAreas") if next(csv.reader([r]))[1] not in ("spa", "gym")]
    placed = []
    for kind in ("spa", "gym"):
        spot = (plan.get(kind) or "").strip()
        if spot:
            floor, column = spot.split(":")
            placed.append(",%s,%s,%s" % (kind, floor, column))
    return placed + keep


def make_level(plan, path, seed, check=False):
    """Writes the level (or, checking, compares it); the number of groups,
    or -1 when checking found the file different."""
    with open(path) as f:
        text = f.read()
    lines = text.rstrip("\n").split("\n")
    # The guests go at the end of the file, after everything they use.
    at = next(i for i, l in enumerate(lines) if l.split(",")[0] == "Customers Group")
    if at > 0 and lines[at - 1].startswith("* arrival"):
        at -= 1
    board = lines[:at]
    goal = int(plan["goal"])
    expert = int(round(goal * 1.4 / 50.0)) * 50
    board = [("Goal,%d" % goal) if l.split(",")[0] == "Goal" else l for l in board]
    board = [("Expert,%d" % expert) if l.split(",")[0] == "Expert" else l for l in board]
    if plan.get("spa") or plan.get("gym"):
        board = replace_section(board, "RecreationAreas", areas(plan, board))
    rows = [csv_line(r) for r in group_rows(plan, board, seed)]
    out = "\n".join(board + [GROUP_HEADER, "Customers Group"] + rows + ["-"]) + "\n"
    # The board stays the hand-written part; the header names the maker for the rest.
    out = generated.stamp(path, out, MAKER, part=True)
    if check:
        return len(rows) if out == text else -1
    generated.write(path, out, MAKER, part=True)
    return len(rows)


def main(argv):
    check = len(argv) > 1 and argv[1] == "--check"
    if check:
        argv = argv[:1] + argv[2:]
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    seed = int(argv[3]) if len(argv) > 3 else 1
    status = 0
    for plan in read_plan(argv[1]):
        path = os.path.join(argv[2], "level%s.csv" % plan["level"])
        if not os.path.exists(path):
            sys.stderr.write("levelmaker: %s is missing; its board is written by hand first\n" % path)
            return 1
        n = make_level(plan, path, seed, check)
        if n < 0:
            sys.stderr.write("levelmaker: %s is not what the plan writes; run the maker\n" % path)
            status = 1
        else:
            print("%s: %d groups over %s s, goal %s" % (path, n, plan["day"], plan["goal"]))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
