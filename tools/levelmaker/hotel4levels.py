#!/usr/bin/env python3
"""Writes the story levels 31 to 40 of the fourth hotel (the Tiki Lagoon, an
island resort of bamboo, thatch and torches) and its endless shifts
("levelendlessshift4.csv") into data/bundle/assets/levels.
The resort's board: the lobby on the left (guests come in from the beach and
queue by the reception), floors 1 and 2 walkable from column 28 (open
terraces with the lagoon view lie left of it), the linen closet on floor 1,
the lounge with its peacock chairs and the news rack on the right of
floor 3, the buffet, the fruit basket, the dog-food bag and the bin in the
lobby. Elevators at columns 29 and 75 serve every floor. Each level adds or
combines one thing: a dog lover's own dog (level 32 opens the dog-food
lesson), a clown among the vases, guests with a pile of luggage, the
skater, the troublemaker's blackout of floor 3, a sleepwalker, the fire
alarm, a ghost. Levels 35 and 38 turn the corridor: from column 66 the wall
rises to the right (an OBLIQUE_LEFT run), with a room of floor 1 on the
turn and the right elevator at the right edge (its oblique shaft is drawn
left of its column), serving floors 1 and 2 only: floor 3's far end rises
too close to the top, and the lobby's buffet stands below it. Arrivals are
spread evenly over the level and difficulty rises step by step. The groups
are drawn from a fixed seed: rerunning gives the same files.
Run: python3 tools/levelmaker/hotel4levels.py"""
import random

import levelrows

# The hotel's own guest kinds and the requests it serves: a kind or a request
# added here re-rolls this hotel's levels only.
KINDS = levelrows.Kinds(common=['TOURIST', 'YOUNGLADIES', 'BUSINESSWOMAN', 'HUNGRYMAN', 'NEWLYWEDS', 'FITFAN',
                                'TEENBOY'],
                        singles=('SLEEPWALKER', 'GHOST', 'CELLPHONEMAN', 'CLOWN'))
SERVICES = ('food', 'pillow', 'towel', 'wakeup', 'waterdrop', 'dishout')

# Rooms by floor: (type, column), in the order they open as levels go on.
# The closet stands on floor 1 from column 43 to 52; the news rack (column
# 45) and the lounge take floor 3 right of column 44.
ROOMS = {
    1: [('SINGLE', 36), ('DOUBLE', 55), ('SINGLE', 69)],
    2: [('SINGLE', 36), ('DOUBLE', 50), ('SINGLE', 43), ('SINGLE', 62)],
    3: [('SINGLE', 36), ('DOUBLE', 16), ('SINGLE', 8)],
}

# On a bent corridor floor 1's last room stands on the turn, at its first
# column (an oblique door is drawn right of its column); floor 2 keeps
# three rooms left of it.
BENT_ROOMS = {
    1: [('SINGLE', 36), ('DOUBLE', 54), ('SINGLE', 66)],
    2: [('SINGLE', 36), ('DOUBLE', 50), ('SINGLE', 43)],
    3: [('SINGLE', 36), ('DOUBLE', 16), ('SINGLE', 8)],
}
# Levels whose corridor rises to the right from column 66.
BENT = {35, 38}
STRAIGHT_RUNS = ['HORIZONTAL,0,79', 'HORIZONTAL,80,80', '-,-,-']
BENT_RUNS = ['HORIZONTAL,0,65', 'OBLIQUE_LEFT,66,79', '-,-,-']

# level: (rooms per floor, groups, goal, extras)
LEVELS = {
    31: ((2, 2, 3), 14, 1410, {}),
    32: ((2, 3, 3), 15, 1620, {'doglover': 1}),
    33: ((3, 3, 3), 15, 1670, {'vases': 2, 'clown': 1}),
    34: ((3, 3, 3), 16, 1510, {'fashion': 2, 'skater': 1}),
    35: ((3, 3, 3), 16, 2070, {'blackout': True, 'noisy': 2, 'dog': 1}),
    36: ((3, 4, 3), 17, 2510, {'sleepwalker': 1, 'doglover': 2}),
    37: ((3, 4, 3), 17, 2470, {'firealarm': True, 'fashion': 1, 'vases': 1, 'clown': 1}),
    38: ((3, 4, 3), 18, 2470, {'ghost': 1, 'blackout': True, 'skater': 1}),
    39: ((3, 4, 3), 18, 2410, {'doglover': 1, 'dog': 1, 'sleepwalker': 1, 'firealarm': True, 'noisy': 2}),
    40: ((3, 4, 3), 19, 2180, {'dog': 1, 'doglover': 1, 'skater': 2, 'vases': 2, 'clown': 1, 'blackout': True,
                                'firealarm': True, 'sleepwalker': 1, 'ghost': 1, 'fashion': 1}),
}


def requests(rng, level):
    """Two or three requests of the services the resort has."""
    words = levelrows.service_words(rng, SERVICES)
    n = 2 if level < 34 else rng.choice([2, 3])
    return levelrows.request_cells(rng, words, n)


def groups(rng, level, count, extras, free_colours):
    specials = (['DOGLOVER'] * extras.get('doglover', 0) + ['CELLPHONEMAN'] * extras.get('noisy', 0) +
                ['CLOWN'] * extras.get('clown', 0) + ['FASHIONLOVER'] * extras.get('fashion', 0) +
                ['SLEEPWALKER'] * extras.get('sleepwalker', 0) + ['GHOST'] * extras.get('ghost', 0))
    # Specials arrive from the second group on, one apart; the first dog
    # lover comes early, so that level 32's lesson opens soon.
    return levelrows.group_rows(rng, KINDS, count,
                                level - 31, 20 - (level - 31) // 3, specials, 1, free_colours,
                                lambda kind: group_requests(rng, level, kind),
                                pause_first=False)


def group_requests(rng, level, kind):
    """A group's requests; a dog lover naps first."""
    req = requests(rng, level)
    if kind == 'DOGLOVER':
        # A nap first: while its owners sleep the dog comes out hungry.
        req = '5,sleep,%d,%s' % (rng.choice([10, 12]), req)
    return req


def board(level, per_floor, extras):
    out, colours = levelrows.room_rows(BENT_ROOMS if level in BENT else ROOMS, per_floor)
    # The laundry at the left end of floor 3.
    out.append(',SINGLE,3,0,WHITE,yes')
    right = ',"1,2",79,NORMAL' if level in BENT else ',"0,1,2,3",75,NORMAL'
    out += ['-', 'Elevators', ',"0,1,2,3",29,NORMAL', right]
    out += ['-', 'BuffetTable', ',0,68,0,1,2', '-', 'Trash', ',0,63', '-', 'Closet', '-', 'Mop', ',3,71', '-',
            'FruitBasket', ',0,53', '-', 'NewspPost', ',3,45', '-', 'RecreationAreas', ',lounge,3,58', '-',
            'BeverageDispensers', ',2,69', '-']
    if extras.get('dog') or extras.get('doglover'):
        out += ['DogFoodBag', ',0,42', '-']
    if extras.get('dog'):
        out += ['Dog'] + [',0,right,0,%d,%d,0,right' % (34 + 14 * i, 40 + 60 * i) for i in range(extras['dog'])]
        out.append('-')
    if extras.get('vases'):
        # Both vases stand on floor 3 before the lounge: floor 1 has no gap
        # between the pillow closet and the double room's door wide enough.
        out += ['ObstacleJar'] + [',%d,%d' % (f, c) for f, c in [(3, 57), (3, 51)][:extras['vases']]] + ['-']
    if extras.get('skater'):
        out += ['SkateKid'] + [',%d,30,%d,72,%d' % (f, f, 40 + 45 * i)
                               for i, f in enumerate([2, 3][:extras['skater']])] + ['-']
    drimsa = []
    if extras.get('blackout'):
        out += ['SwitchBlackOut', ',3,43', '-']
        drimsa.append(',BLACKOUT,55,3,82,82')
    if extras.get('firealarm'):
        # Its switch hangs on floor 2's left wall between the lamp and the
        # torch (postlayout.lua's firealarm4): floor 1 has no gap for it
        # between the closet and the doors. The alarm still floods floor 1.
        out += ['SwitchFireAlarm', ',2,24', '-']
        drimsa.append(',FIREALARM,95,1,82,82')
    if drimsa:
        out += ['Drimsa', ',kind,seconds,floor,in,out'] + drimsa + ['-']
    return out, sorted(set(colours))


NEWS = {
    31: 'the first day at the lagoon: the lobby on the left again, torches and tikis, the closet on floor 1',
    32: 'a dog lover: while the owners nap their dog comes out hungry (the dog-food lesson)',
    33: 'a clown among the vases of the corridors',
    34: 'guests with a pile of luggage, and the skater',
    35: 'the troublemaker puts out the lights of floor 3; noisy guests and the resort dog',
    36: 'two dog lovers and a sleepwalker',
    37: 'the fire alarm on floor 1, with the clown and the vases again',
    38: 'a ghost, the blackout and the skater',
    39: 'dogs, a sleepwalker, noisy guests and the fire alarm',
    40: 'the whole lagoon at once: dogs, skaters, the clown, a sleepwalker, a ghost and both disasters',
}


def write_level(level):
    per_floor, count, goal, extras = LEVELS[level]
    rng = random.Random(4000 + level)
    rows, colours = board(level, per_floor, extras)
    about = ('* Level %d, day %d of the fourth hotel (the Tiki Lagoon): %d rooms, %d groups.'
             % (level, level - 30, sum(per_floor), count))
    lines = levelrows.level_lines(about, NEWS[level], BENT_RUNS if level in BENT else STRAIGHT_RUNS, rows,
                                  goal, 'tw_venue4_1', groups(rng, level, count, extras, colours))
    levelrows.write_lines('level%d.csv' % level, lines)


# The endless shifts: goal, the kinds with their weights, the seconds between arrivals and the
# guests of a group (levelrows.shift_rows).
SHIFTS = [
    (1800, [('TOURIST', 2), ('YOUNGLADIES', 1)], (6, 9), (1, 2)),
    (4000, [('TOURIST', 2), ('YOUNGLADIES', 1), ('BUSINESSWOMAN', 1)], (5, 8), (1, 3)),
    (6200, [('TOURIST', 1), ('YOUNGLADIES', 1), ('BUSINESSWOMAN', 1), ('HUNGRYMAN', 1),
             ('FASHIONLOVER', 1)], (4, 7), (1, 3)),
    (9400, [('TOURIST', 2), ('YOUNGLADIES', 1), ('BUSINESSWOMAN', 2), ('HUNGRYMAN', 1), ('NEWLYWEDS', 1)],
     (4, 6), (2, 3)),
    (14500, [('TOURIST', 2), ('YOUNGLADIES', 2), ('BUSINESSWOMAN', 2), ('HUNGRYMAN', 2), ('NEWLYWEDS', 2),
             ('FITFAN', 1), ('FASHIONLOVER', 1)], (3, 5), (2, 4)),
]


def write_endless():
    rows, _ = board(36, (3, 4, 3), {})
    lines = ['Version,2', '* Endless shifts of the fourth hotel: the Tiki Lagoon with every room, its guests in',
             '* four colours and five shifts that bring more kinds, bigger groups and shorter waits.',
             'Ranges for visualization,,'] + STRAIGHT_RUNS
    lines += rows
    lines += ['Music', ',tw_venue4_1', '-', '* kind, seconds per heart, (unused), then requests: delay in seconds, '
              'word, parameter', 'CustomersData',
              ',TOURIST,26,,5,food,1,12,pillow,', ',YOUNGLADIES,26,,5,towel,,10,food,2',
              ',BUSINESSWOMAN,24,,4,food,2,12,dishout,', ',HUNGRYMAN,24,,4,food,"1,2",10,food,1',
              ',NEWLYWEDS,24,,6,pillow,,8,wakeup,20', ',FITFAN,24,,5,waterdrop,,10,towel,',
              ',FASHIONLOVER,24,,5,towel,,10,food,3', '-', 'Levels']
    lines += levelrows.shift_rows(rows, SHIFTS) + ['-']
    levelrows.write_lines('levelendlessshift4.csv', lines)


if __name__ == '__main__':
    for n in LEVELS:
        write_level(n)
    write_endless()
