"""The rows every hotel's level script (hotel<N>levels.py) writes alike: the
rooms of a board, the requests and groups of a level, and the files around
them. Each script keeps its hotel's own tables and board; these functions
only lay them out, drawing from the script's seeded random source in the
same order every run, so that rerunning gives the same files."""
import collections
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import generated  # noqa: E402

# The levels folder of the assets named on the command line (default: the bundle's).
OUT = os.path.join(generated.assets_root(), 'levels')
COLOURS = ['BLUE', 'RED', 'GREEN', 'YELLOW']
# A hotel's guest kinds: common, the kinds drawn for its ordinary groups (in
# draw order: a kind added to the list re-rolls that hotel's groups only);
# singles, the kinds that come alone, never as a group of two or three.
Kinds = collections.namedtuple('Kinds', 'common singles')
GROUP_HEADER = ('* arrival s, s per heart, kind, colour, guests, pause s, hearts, floor, then requests '
                '(delay s, word, parameter)')


# How each request word's parameter is drawn when the request is asked.
PARAMETERS = {
    'food': lambda rng: rng.choice(['1', '2', '"1,2"', '3', '"2,3"']),
    'pillow': lambda rng: '',
    'towel': lambda rng: '',
    'wakeup': lambda rng: str(rng.choice([15, 20, 25])),
    'waterdrop': lambda rng: '',
    'dishout': lambda rng: '',
}


def service_words(rng, words):
    """The requests a hotel serves, in the order of its list words: (word, its
    parameter drawn when asked)."""
    return [(word, lambda draw=PARAMETERS[word]: draw(rng)) for word in words]


def request_cells(rng, words, n):
    """n requests drawn from words, each after a delay of a few seconds."""
    out = []
    for _ in range(n):
        word, param = rng.choice(words)
        out.append('%d,%s,%s' % (rng.choice([5, 6, 8, 10]), word, param()))
    return ','.join(out)


def room_rows(rooms, per_floor):
    """The "Rooms" heading and the first per_floor[f - 1] rooms of each floor f
    of rooms ({floor: [(type, column)]}), coloured in turn; and the colours."""
    out = ['Rooms']
    colours = []
    n = 0
    for floor in (1, 2, 3):
        for kind, column in rooms[floor][:per_floor[floor - 1]]:
            colour = COLOURS[(n + floor) % 4]
            colours.append(colour)
            out.append(',%s,%d,%d,%s' % (kind, floor, column, colour))
            n += 1
    return out, colours


def arrival_seconds(day, eased=3):
    """The seconds a hotel's day spreads its arrivals over: 100 + 4 * day, but
    the first eased days of a hotel longer (160, 144 and 128 s), as the player
    comes with nothing of the hotel bought yet (no cart, no radio)."""
    return max(100 + 4 * day, 160 - 16 * day) if day < eased else 100 + 4 * day


def group_rows(rng, kinds, count, day, heart, specials, first_slot, free_colours, ask, pause_first=True, eased=3):
    """The "Customers Group" rows of a level: count groups spread evenly over
    the day's arrival_seconds, heart seconds per heart, of the hotel's kinds (its
    KINDS: the common kinds drawn, and the kinds that come alone); the
    specials replace every other group from first_slot on. ask(kind) draws a
    group's requests, after its pause (before it when not pause_first)."""
    step = arrival_seconds(day, eased) / count
    rows = []
    slots = list(range(first_slot, first_slot + 2 * len(specials), 2))
    for i in range(count):
        kind = rng.choice(kinds.common)
        if i in slots:
            kind = specials[slots.index(i)]
        colour = rng.choice(free_colours)
        size = 1 if kind in kinds.singles else rng.choice([1, 2, 2, 3])
        if pause_first:
            pause = rng.choice([2, 3, 3, 4])
            asked = ask(kind)
        else:
            asked = ask(kind)
            pause = rng.choice([2, 3, 3, 4])
        rows.append(',%d,%d,%s,%s,%d,%d,,,%s' % (round(i * step), heart, kind, colour, size, pause, asked))
    return rows


# A group of three takes a double room (a single takes at most two guests). A
# group holds its room for about STAY_S seconds (its walk, luggage, requests and
# check-out while the heroine serves the others, and the cleaning after); the
# smaller groups take singles first, a double when no single is free; a group of
# three waits at most WAIT_S seconds in the lobby for a double to come free.
STAY_S = 110
WAIT_S = 20


def rooms_of(board_rows):
    """The single and double guest rooms among a board's rows (none under
    construction, the laundry left out): (singles, doubles)."""
    singles = doubles = 0
    for r in board_rows:
        cells = r.split(',')
        if not r.startswith((',SINGLE,', ',DOUBLE,')) or (len(cells) > 5 and cells[5] == 'yes') or \
                (len(cells) > 7 and cells[7] == 'yes'):
            continue
        if cells[1] == 'DOUBLE':
            doubles += 1
        else:
            singles += 1
    return singles, doubles


def fit_trios(rows, rooms, size_cell=5, arrival_cell=1):
    """Spreads the day's groups of three over its double rooms: the day is played
    through with each group holding a room STAY_S seconds (rooms = (singles,
    doubles)), and a group of three that would find every double held past WAIT_S
    seconds comes as a pair (the rest of its row stays), so that no group is lost
    in the lobby for want of a room that fits. rows are lists of cells, in arrival
    order; changed in place."""
    singles = [0.0] * rooms[0]
    doubles = [0.0] * rooms[1]
    for cells in rows:
        t = float(cells[arrival_cell])
        soonest_double = min(range(len(doubles)), key=lambda d: doubles[d]) if doubles else None
        if int(cells[size_cell]) >= 3:
            if soonest_double is not None and doubles[soonest_double] <= t + WAIT_S:
                doubles[soonest_double] = max(t, doubles[soonest_double]) + STAY_S
                continue
            cells[size_cell] = '2'
        # A pair or a single: a free single, else a free double, else the room free soonest.
        soonest_single = min(range(len(singles)), key=lambda r: singles[r]) if singles else None
        if soonest_single is not None and singles[soonest_single] <= t:
            singles[soonest_single] = t + STAY_S
        elif soonest_double is not None and doubles[soonest_double] <= t:
            doubles[soonest_double] = t + STAY_S
        elif soonest_single is not None and (soonest_double is None or
                                             singles[soonest_single] <= doubles[soonest_double]):
            singles[soonest_single] += STAY_S
        elif soonest_double is not None:
            doubles[soonest_double] += STAY_S


def fit_trio_lines(lines, rooms):
    """fit_trios over "Customers Group" rows written as lines (cells without commas
    inside up to the group's size)."""
    rows = [l.split(',') for l in lines]
    fit_trios(rows, rooms)
    return [','.join(r) for r in rows]


def level_lines(about, news, runs, board, goal, music, groups):
    """A story level's file: its comment lines, corridor runs, board, goal
    (and the expert score a third above it), music and groups."""
    lines = ['Version,2', about, '* New here: %s.' % news, 'Ranges for visualization,,'] + runs
    lines += board
    lines += ['Goal,%d' % goal, '-', 'Expert,%d' % round(goal * 1.35), '-', 'Music', ',' + music, '-',
              GROUP_HEADER, 'Customers Group']
    lines += fit_trio_lines(groups, rooms_of(board))
    lines.append('-')
    return lines


def write_lines(name, lines):
    """Writes lines to OUT/name, each ended by a newline, after the line
    naming the tool that wrote them."""
    generated.write(os.path.join(OUT, name), '\n'.join(lines) + '\n')


# The kinds every hotel's guests are mostly drawn from; the others (a ghost, the
# newlyweds, the fashion lover, the fitness fan) are the shifts' spice.
COMMON_KINDS = ('TOURIST', 'YOUNGLADIES', 'BUSINESSWOMAN', 'HUNGRYMAN')
LOBBY_PLACES = 4


def guest_rooms(board_rows):
    """The guest rooms among a board's rows (the laundry left out)."""
    return sum(1 for r in board_rows if r.startswith((',SINGLE,', ',DOUBLE,')) and not r.endswith(',yes'))


def shift_rows(board_rows, shifts):
    """The rows of an endless shift table: (goal, [(kind, weight)...], (least, most seconds between
    arrivals), (least, most guests)) a shift. A kind's count is how many groups of it may be in
    the hotel at once (a group drawn leaves the bag until it checks out), so a shift's counts must
    fill every guest room and the lobby's places, or the lobby stands empty until a group leaves:
    the common kinds' weights are multiplied until they do; the others keep theirs."""
    need = guest_rooms(board_rows) + LOBBY_PLACES
    out = []
    for goal, kinds, seconds, guests in shifts:
        common = sum(n for kind, n in kinds if kind in COMMON_KINDS)
        rest = sum(n for kind, n in kinds if kind not in COMMON_KINDS)
        times = max(1, -(-(need - rest) // common))
        cells = ','.join('%s,%d' % (kind, n * times if kind in COMMON_KINDS else n) for kind, n in kinds)
        out.append(',%d,"%s","%d,%d","%d,%d"' % ((goal, cells) + tuple(seconds) + tuple(guests)))
    return out
