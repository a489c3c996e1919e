#!/usr/bin/env python3
"""Writes the story levels 21 to 30 of the third hotel (the Grand Regent, a
city hotel of marble, curtains and a fountain) and its endless shifts
("levelendlessshift3.csv") into data/bundle/assets/levels.
The Regent's board: the lobby on the right (guests come in from the right
and queue by the desk), floors 1 and 2 end at column 50 where the tall
lobby with its fountain opens, floor 3 runs the whole width with the
lounge's armchairs round the news rack, the laundry, the buffet, the fruit basket and the bin at its right end. The closet stands on
floor 2, every switch in column 9 and the staff member beside it; the
elevators stand at columns 3 and 50 (the right one stops below the lounge
of floor 3). Each level adds one thing: more rooms
and groups, noisy guests, dogs, the skater, disasters, a sleepwalker, a
ghost. Levels 25 and 28 turn the corridor: from column 40 to the right
elevator the wall rises to the right (an OBLIQUE_LEFT run) and the lobby
beyond stands that much higher; a room on floors 1 and 2, the news rack of
floor 3 and the right elevator stand on the turn, and the laundry moves
left, clear of the raised top corner and of the lounge. Arrivals are spread
evenly over the level and difficulty rises step by step. The groups are
drawn from a fixed seed: rerunning gives the same files.
Run: python3 tools/levelmaker/hotel3levels.py"""
import random

import levelrows

# The hotel's own guest kinds and the requests it serves: a kind or a request
# added here re-rolls this hotel's levels only.
KINDS = levelrows.Kinds(common=['TOURIST', 'YOUNGLADIES', 'BUSINESSWOMAN', 'HUNGRYMAN', 'NEWLYWEDS', 'FITFAN',
                                'TEENBOY'],
                        singles=('SLEEPWALKER', 'GHOST', 'CELLPHONEMAN'))
SERVICES = ('food', 'pillow', 'towel', 'wakeup', 'waterdrop', 'dishout')

# Rooms by floor: (type, column), in the order they open as levels go on.
# Floors 1 and 2 end at column 50; the closet takes floor 2's left part.
ROOMS = {
    1: [('SINGLE', 25), ('DOUBLE', 36), ('SINGLE', 17)],
    2: [('SINGLE', 30), ('DOUBLE', 38)],
    3: [('SINGLE', 25), ('SINGLE', 17)],
}

# Levels whose corridor rises to the right from column 40 to 50.
BENT = {25, 28}
BENT_ROOMS = {
    1: [('SINGLE', 17), ('DOUBLE', 26), ('SINGLE', 42)],
    2: [('SINGLE', 30), ('SINGLE', 42)],
    3: [('SINGLE', 25), ('SINGLE', 17)],
}
STRAIGHT_RUNS = ['HORIZONTAL,0,79', 'HORIZONTAL,80,80', '-,-,-']
BENT_RUNS = ['HORIZONTAL,0,39', 'OBLIQUE_LEFT,40,50', 'HORIZONTAL,51,79', '-,-,-']

# level: (rooms per floor, groups, goal, extras)
LEVELS = {
    21: ((3, 1, 2), 14, 1590, {}),
    22: ((3, 2, 2), 14, 1440, {'noisy': 2}),
    23: ((3, 2, 2), 15, 1300, {'dog': 1}),
    24: ((3, 2, 2), 15, 1380, {'skater': 1, 'vases': 2}),
    25: ((3, 2, 2), 16, 2320, {'blackout': True, 'noisy': 2}),
    26: ((3, 2, 2), 16, 2100, {'sleepwalker': 1, 'dog': 1}),
    27: ((3, 2, 2), 17, 1900, {'firealarm': True, 'skater': 1, 'vases': 1}),
    28: ((3, 2, 2), 17, 2860, {'ghost': 1, 'noisy': 2, 'blackout': True}),
    29: ((3, 2, 2), 18, 2790, {'dog': 2, 'sleepwalker': 1, 'firealarm': True}),
    30: ((3, 2, 2), 19, 2770, {'dog': 2, 'skater': 2, 'vases': 2, 'blackout': True, 'firealarm': True,
                                'sleepwalker': 1, 'ghost': 1, 'noisy': 2}),
}


def no_outing(rng):
    """The Regent has no spa or gym: where a guest of the other hotels would go
    out, this one asks for a towel. The draws stay, so the levels keep their tuning."""
    rng.choice(['spa', 'gym'])
    rng.choice([8, 10, 12])
    return ''


def requests(rng, level):
    """Two or three requests of the services the Regent has."""
    words = levelrows.service_words(rng, SERVICES) + [('towel', lambda: no_outing(rng))]
    n = 2 if level < 24 else rng.choice([2, 3])
    return levelrows.request_cells(rng, words, n)


def groups(rng, level, count, extras, free_colours):
    specials = (['CELLPHONEMAN'] * extras.get('noisy', 0) + ['SLEEPWALKER'] * extras.get('sleepwalker', 0) +
                ['GHOST'] * extras.get('ghost', 0))
    # Specials arrive in the middle half of the level, one apart.
    return levelrows.group_rows(rng, KINDS, count,
                                level - 21, 21 - (level - 21) // 3, specials, count // 4, free_colours,
                                lambda kind: requests(rng, level))


def board(level, per_floor, extras):
    bent = level in BENT
    out, colours = levelrows.room_rows(BENT_ROOMS if bent else ROOMS, per_floor)
    # The laundry on floor 3 right of the elevator, before the buffet.
    out.append(',SINGLE,3,%d,WHITE,yes' % (9 if bent else 56))
    out += ['-', 'Elevators', ',"0,1,2,3",3,NORMAL', ',"0,1,2",50,NORMAL']
    out += ['-', 'BuffetTable', ',3,68,0,1,2', '-', 'Trash', ',3,76', '-', 'Closet', '-', 'Mop', ',0,10', '-',
            'FruitBasket', ',3,74', '-', 'NewspPost', ',3,40', '-', 'RecreationAreas',
            ',lounge,3,42', '-', 'BeverageDispensers', ',2,12', '-']
    if extras.get('dog'):
        # The bag stands under the lobby's mirror, between the chairs: the
        # queue's places and their hearts never reach it.
        out += ['DogFoodBag', ',0,18', '-', 'Dog']
        # The first dog lies down by the left lift, left of the luggage's
        # rug (a dog before the cases would hide them), the second among
        # the queue.
        out += [',0,right,0,%d,%d,0,right' % ((3, 36)[i], 40 + 60 * i) for i in range(extras['dog'])]
        out.append('-')
    if extras.get('vases'):
        out += ['ObstacleJar'] + [',%d,%d' % (f, c) for f, c in [(3, 33), (1, 33)][:extras['vases']]] + ['-']
    if extras.get('skater'):
        out += ['SkateKid'] + [',%d,14,%d,%d,%d' % (f, f, end, 40 + 45 * i)
                               for i, (f, end) in enumerate([(3, 62), (1, 46)][:extras['skater']])] + ['-']
    drimsa = []
    if extras.get('blackout'):
        out += ['SwitchBlackOut', ',1,9', '-']
        # Floor 1 ends at column 50 (the lobby's hall is right of it): the
        # troublemaker comes and goes there, not in the hall's air.
        drimsa.append(',BLACKOUT,55,1,50,50')
    if extras.get('firealarm'):
        out += ['SwitchFireAlarm', ',3,9', '-']
        drimsa.append(',FIREALARM,95,3,82,82')
    if drimsa:
        out += ['Drimsa', ',kind,seconds,floor,in,out'] + drimsa + ['-']
    return out, sorted(set(colours))


NEWS = {
    21: 'the first day at the Regent: the lobby on the right, guests come in from the street side',
    22: 'noisy guests: a phone caller disturbs the rooms beside his own',
    23: 'a guest dog in the marble lobby: keep it fed',
    24: 'the skater and the vases in the corridors',
    25: 'the troublemaker puts out the lights of the lower floors',
    26: 'a sleepwalker wanders the corridors at night',
    27: 'the fire alarm rings while the skater is about',
    28: 'a ghost haunts a room, and the lights go out again',
    29: 'two dogs, a sleepwalker and the fire alarm',
    30: 'the whole Regent at once: dogs, skaters, a sleepwalker, a ghost and both disasters',
}


def write_level(level):
    per_floor, count, goal, extras = LEVELS[level]
    rng = random.Random(3000 + level)
    rows, colours = board(level, per_floor, extras)
    about = ('* Level %d, day %d of the third hotel (the Grand Regent): %d rooms, %d groups.'
             % (level, level - 20, sum(per_floor), count))
    lines = levelrows.level_lines(about, NEWS[level], BENT_RUNS if level in BENT else STRAIGHT_RUNS, rows,
                                  goal, 'tw_venue3_1', groups(rng, level, count, extras, colours))
    levelrows.write_lines('level%d.csv' % level, lines)


# The endless shifts: goal, the kinds with their weights, the seconds between arrivals and the
# guests of a group (levelrows.shift_rows).
SHIFTS = [
    (1800, [('TOURIST', 2), ('YOUNGLADIES', 1)], (6, 9), (1, 2)),
    (4000, [('TOURIST', 2), ('YOUNGLADIES', 1), ('BUSINESSWOMAN', 1)], (5, 8), (1, 3)),
    (6000, [('TOURIST', 1), ('YOUNGLADIES', 1), ('BUSINESSWOMAN', 1), ('HUNGRYMAN', 1)], (4, 7), (1, 3)),
    (9200, [('TOURIST', 2), ('YOUNGLADIES', 1), ('BUSINESSWOMAN', 2), ('HUNGRYMAN', 1), ('NEWLYWEDS', 1)],
     (4, 6), (2, 3)),
    (14000, [('TOURIST', 2), ('YOUNGLADIES', 2), ('BUSINESSWOMAN', 2), ('HUNGRYMAN', 2), ('NEWLYWEDS', 2),
             ('FITFAN', 1)], (3, 5), (2, 4)),
]


def write_endless():
    rows, _ = board(25, (3, 2, 2), {})
    lines = ['Version,2', '* Endless shifts of the third hotel: the Regent with every room, its corridor rising',
             '* to the right elevator, its guests in four colours and five shifts that bring more kinds,',
             '* bigger groups and shorter waits.',
             'Ranges for visualization,,'] + BENT_RUNS
    lines += rows
    lines += ['Music', ',tw_venue3_1', '-', '* kind, seconds per heart, (unused), then requests: delay in seconds, '
              'word, parameter', 'CustomersData',
              ',TOURIST,27,,5,food,1,12,pillow,', ',YOUNGLADIES,27,,5,towel,,10,food,2',
              ',BUSINESSWOMAN,24,,4,food,2,12,dishout,', ',HUNGRYMAN,24,,4,food,"1,2",10,food,1',
              ',NEWLYWEDS,24,,6,pillow,,8,wakeup,20', ',FITFAN,24,,5,waterdrop,,10,towel,', '-', 'Levels']
    lines += levelrows.shift_rows(rows, SHIFTS) + ['-']
    levelrows.write_lines('levelendlessshift3.csv', lines)


if __name__ == '__main__':
    for n in LEVELS:
        write_level(n)
    write_endless()
