#!/usr/bin/env python3
"""Writes the story levels 11 to 20 of the second hotel (Frostfall Lodge)
and its endless shifts ("levelendlessshift2.csv") into
data/bundle/assets/levels. Each level keeps the lodge's board (lobby on the
left, floors 1 and 2 walkable from column 28, the closet on floor 3 by the
right elevator) and adds one thing: more rooms and groups, noisy guests, a
new elevator, dogs, the skater, disasters, a sleepwalker, a ghost. Arrivals
are spread evenly over the level and difficulty rises step by step.
Levels 16 and 19 turn the corridor: from column 66 the wall rises to the
right (an OBLIQUE_LEFT run), with a room of floors 1 and 2, the closet, the
buffet and the right elevator on the turn. That elevator (its oblique shaft
is drawn left of its column) stands at the right edge and serves floors 1
and 2 only: floor 3's far end rises too close to the top, and the lobby's
buffet and news rack stand below it.
The groups are drawn from a fixed seed: rerunning gives the same files.
Run: python3 tools/levelmaker/hotel2levels.py"""
import random

import levelrows

# The hotel's own guest kinds and the requests it serves: a kind or a request
# added here re-rolls this hotel's levels only.
KINDS = levelrows.Kinds(common=['TOURIST', 'YOUNGLADIES', 'BUSINESSWOMAN', 'HUNGRYMAN', 'NEWLYWEDS', 'FITFAN',
                                'TEENBOY'],
                        singles=('SLEEPWALKER', 'GHOST', 'CELLPHONEMAN'))
SERVICES = ('food', 'pillow', 'towel', 'wakeup', 'waterdrop', 'dishout')

# Rooms by floor: (type, column); a fourth room joins each floor as levels go on.
ROOMS = {
    1: [('SINGLE', 35), ('DOUBLE', 54), ('SINGLE', 67), ('SINGLE', 43)],
    2: [('SINGLE', 36), ('SINGLE', 54), ('SINGLE', 60), ('SINGLE', 67)],
    3: [('SINGLE', 36), ('DOUBLE', 16), ('SINGLE', 8), ('SINGLE', 54)],
}
# On a bent corridor the rooms of the turn stand at its first column: an
# oblique door is drawn right of its column, the oblique shaft left of its.
BENT_ROOMS = {
    1: [('SINGLE', 35), ('DOUBLE', 54), ('SINGLE', 66), ('SINGLE', 43)],
    2: [('SINGLE', 36), ('SINGLE', 54), ('SINGLE', 61), ('SINGLE', 66)],
    3: [('SINGLE', 36), ('DOUBLE', 16), ('SINGLE', 8), ('SINGLE', 54)],
}

# level: (rooms per floor, groups, goal, extras)
LEVELS = {
    11: ((3, 3, 2), 13, 1260, {}),
    12: ((3, 3, 3), 14, 1640, {'noisy': 2}),
    13: ((3, 4, 3), 15, 2530, {}),
    14: ((3, 4, 3), 15, 2290, {'dog': 1}),
    15: ((3, 4, 3), 16, 2930, {'skater': 1, 'vases': 2}),
    16: ((3, 4, 3), 16, 3570, {'blackout': True, 'noisy': 2}),
    17: ((3, 4, 3), 17, 3540, {'sleepwalker': 1, 'dog': 1}),
    18: ((3, 4, 3), 17, 3440, {'firealarm': True, 'skater': 1, 'vases': 1}),
    19: ((3, 4, 4), 18, 3720, {'ghost': 1, 'noisy': 2, 'blackout': True}),
    20: ((3, 4, 4), 19, 3940, {'dog': 2, 'skater': 2, 'vases': 2, 'blackout': True, 'firealarm': True,
                                'sleepwalker': 1, 'ghost': 1, 'noisy': 2}),
}


# Kinds a level does not bring yet, and the kind that stands in for them (drawn
# as before, so the rest of the level stays): the noisy teen waits for level 12,
# which introduces noisy guests, so that level 11 brings only its pillows.
NOT_YET = {11: ('TEENBOY', 'TOURIST')}


# Levels whose corridor rises to the right from column 66.
BENT = {16, 19}
STRAIGHT_RUNS = ['HORIZONTAL,0,79', 'HORIZONTAL,80,80', '-,-,-']
BENT_RUNS = ['HORIZONTAL,0,65', 'OBLIQUE_LEFT,66,79', '-,-,-']


def requests(rng, level, recreation):
    """Two or three requests of the services the lodge has."""
    words = levelrows.service_words(rng, SERVICES)
    if recreation:
        words.append(('recreation', lambda: '"%s,%d"' % (rng.choice(['spa', 'gym']), rng.choice([8, 10, 12]))))
    n = 2 if level < 15 else rng.choice([2, 3])
    return levelrows.request_cells(rng, words, n)


def groups(rng, level, count, extras, free_colours):
    specials = (['CELLPHONEMAN'] * extras.get('noisy', 0) + ['SLEEPWALKER'] * extras.get('sleepwalker', 0) +
                ['GHOST'] * extras.get('ghost', 0))
    # Specials arrive in the middle half of the level, one apart.
    return levelrows.group_rows(rng, KINDS, count,
                                level - 11, 22 - (level - 11) // 3, specials, count // 4, free_colours,
                                lambda kind: requests(rng, level, True))


def board(level, per_floor, extras):
    out, colours = levelrows.room_rows(BENT_ROOMS if level in BENT else ROOMS, per_floor)
    out.append(',SINGLE,3,0,WHITE,yes')
    right = ',"1,2",79,NORMAL' if level in BENT else ',"0,1,2,3",75,NORMAL'
    out += ['-', 'Elevators', ',"0,1,2,3",29,NORMAL', right]
    # The third elevator serves the guest floors only, clear of the lounge.
    if level >= 13:
        out.append(',"1,2,3",47,NORMAL%s' % (',yes' if level == 13 else ''))
    out += ['-', 'BuffetTable', ',0,68,0,1,2', '-', 'Trash', ',0,38', '-', 'Closet', '-', 'Mop', ',0,38', '-',
            'FruitBasket', ',1,72', '-', 'NewspPost', ',2,72', '-', 'RecreationAreas', ',spa,2,6',
            ',gym,1,6', ',lounge,0,56', '-', 'BeverageDispensers', ',1,44', '-']
    if extras.get('dog'):
        out += ['DogFoodBag', ',2,44', '-', 'Dog']
        # The dogs lie down in the lobby left of the luggage's rows (a dog
        # before the cases would hide them).
        out += [',0,right,0,%d,%d,0,right' % (30 + 3 * i, 40 + 60 * i) for i in range(extras['dog'])]
        out.append('-')
    if extras.get('vases'):
        out += ['ObstacleJar'] + [',%d,%d' % (f, c) for f, c in [(3, 45), (2, 19)][:extras['vases']]] + ['-']
    if extras.get('skater'):
        out += ['SkateKid'] + [',%d,30,%d,70,%d' % (f, f, 40 + 45 * i)
                               for i, f in enumerate([1, 2][:extras['skater']])] + ['-']
    drimsa = []
    if extras.get('blackout'):
        out += ['SwitchBlackOut', ',3,61', '-']
        drimsa.append(',BLACKOUT,55,3,82,82')
    if extras.get('firealarm'):
        out += ['SwitchFireAlarm', ',3,65', '-']
        drimsa.append(',FIREALARM,95,1,82,82')
    if drimsa:
        out += ['Drimsa', ',kind,seconds,floor,in,out'] + drimsa + ['-']
    return out, sorted(set(colours))


NEWS = {
    11: 'the first day at the lodge: log walls, snow at the windows and a fire in the lobby',
    12: 'noisy guests: a phone caller disturbs the rooms beside his own',
    13: 'a third elevator, on sale in the shop before this level',
    14: 'a guest dog by the fire: keep it fed',
    15: 'the skater and the vases in the corridors',
    16: 'the troublemaker puts out the lights of floor 3',
    17: 'a sleepwalker wanders the corridors at night',
    18: 'the fire alarm rings while the skater is about',
    19: 'a ghost haunts a room, and the lights go out again',
    20: 'the whole lodge at once: dogs, skaters, a sleepwalker, a ghost and both disasters',
}


def stand_ins(level, rows):
    if level not in NOT_YET:
        return rows
    kind, other = NOT_YET[level]
    return [r.replace(',%s,' % kind, ',%s,' % other) for r in rows]


def write_level(level):
    per_floor, count, goal, extras = LEVELS[level]
    rng = random.Random(1000 + level)
    rows, colours = board(level, per_floor, extras)
    about = ('* Level %d, day %d of the second hotel (Frostfall Lodge): %d rooms, %d groups.'
             % (level, level - 10, sum(per_floor), count))
    lines = levelrows.level_lines(about, NEWS[level], BENT_RUNS if level in BENT else STRAIGHT_RUNS, rows,
                                  goal, 'tw_venue2_1', stand_ins(level, groups(rng, level, count, extras, colours)))
    levelrows.write_lines('level%d.csv' % level, lines)


# The endless shifts: goal, the kinds with their weights, the seconds between arrivals and the
# guests of a group (levelrows.shift_rows).
SHIFTS = [
    (1800, [('TOURIST', 2), ('YOUNGLADIES', 1)], (6, 9), (1, 2)),
    (4000, [('TOURIST', 2), ('YOUNGLADIES', 1), ('BUSINESSWOMAN', 1)], (5, 8), (1, 3)),
    (6800, [('TOURIST', 1), ('YOUNGLADIES', 1), ('BUSINESSWOMAN', 1), ('HUNGRYMAN', 1)], (4, 7), (1, 3)),
    (10000, [('TOURIST', 2), ('YOUNGLADIES', 1), ('BUSINESSWOMAN', 2), ('HUNGRYMAN', 1),
             ('NEWLYWEDS', 1)], (4, 6), (2, 3)),
    (14500, [('TOURIST', 2), ('YOUNGLADIES', 2), ('BUSINESSWOMAN', 2), ('HUNGRYMAN', 2),
             ('NEWLYWEDS', 2)], (3, 5), (2, 4)),
]


def write_endless():
    rows, _ = board(16, (3, 4, 3), {})
    lines = ['Version,2', '* Endless shifts of the second hotel: the lodge with three elevators, its corridor',
             '* rising at the far end, its guests and five shifts that bring more kinds, bigger groups and',
             '* shorter waits between them.',
             'Ranges for visualization,,'] + BENT_RUNS
    lines += [r for r in rows if r != ',"1,2,3",47,NORMAL,yes']
    lines += ['Music', ',tw_venue2_1', '-', '* kind, seconds per heart, (unused), then requests: delay in seconds, '
              'word, parameter', 'CustomersData',
              ',TOURIST,28,,5,food,1,12,pillow,', ',YOUNGLADIES,28,,5,towel,,10,food,2',
              ',BUSINESSWOMAN,25,,4,food,2,12,dishout,', ',HUNGRYMAN,25,,4,food,"1,2",10,food,1',
              ',NEWLYWEDS,25,,6,pillow,,8,wakeup,20', '-', 'Levels']
    lines += levelrows.shift_rows(rows, SHIFTS) + ['-']
    levelrows.write_lines('levelendlessshift2.csv', lines)


if __name__ == '__main__':
    for n in LEVELS:
        write_level(n)
    write_endless()
