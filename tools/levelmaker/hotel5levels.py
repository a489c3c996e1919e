#!/usr/bin/env python3
"""Writes the story levels 41 to 50 of the fifth hotel (Ravenhill Manor, the
haunted manor on the hill) and its endless shifts ("levelendlessshift5.csv")
into data/bundle/assets/levels.
The manor's board: the lobby on the right (guests come in through the great
door and queue from the desk to the buffet's serving hatch in the lobby
wall), the bin, dog-food bag, mop and fruit left of the queue; floor 1 ends at column 39 and floor 2 at column 51,
where the great hall with the pipe organ rises to floor 3's ceiling. Floor 3
runs the whole width with the drinks, the linen closet and the laundry at its
right. The lounge's armchairs stand at floor 2's end, the news rack beside
them. The old lift at column 3 serves every floor; from level 44 the
servants' lift at column 36 joins it between the upper floors.
Levels 44 and 46 bend the manor's west wing: from the left edge to column 11
the corridors rise to the right (an OBLIQUE_LEFT run, the old lift standing
on the slope) and run level from column 12, where the rooms begin.
Ghosts haunt every level, more of them as the story nears its end: before
and after its first request a ghost flies to the nearest guests of its
floor and haunts them until the heroine sends it home; the ghosts come in
the colours of floor 1's rooms, where they find the most neighbours. Each
level also brings or combines something (noisy guests, dogs, the skater and
vases, disasters, a sleepwalker). Arrivals are spread evenly over the level.
The groups are drawn from a fixed seed: rerunning gives the same files.
Run: python3 tools/levelmaker/hotel5levels.py"""
import random

import levelrows

# The hotel's own guest kinds and the requests it serves: a kind or a request
# added here re-rolls this hotel's levels only.
KINDS = levelrows.Kinds(common=['TOURIST', 'YOUNGLADIES', 'BUSINESSWOMAN', 'HUNGRYMAN', 'NEWLYWEDS', 'FITFAN',
                                'TEENBOY'],
                        singles=('SLEEPWALKER', 'GHOST', 'CELLPHONEMAN'))
SERVICES = ('food', 'pillow', 'towel', 'wakeup', 'waterdrop', 'dishout')

# Rooms by floor: (type, column), in the order they open as levels go on.
ROOMS = {
    1: [('SINGLE', 12), ('DOUBLE', 24), ('SINGLE', 18)],
    2: [('SINGLE', 12), ('SINGLE', 18)],
    3: [('DOUBLE', 18), ('SINGLE', 12), ('SINGLE', 29)],
}

# Levels whose west wing slopes: the corridors rise from the left edge to
# column 11, the old lift standing on the slope.
BENT = {44, 46}
STRAIGHT_RUNS = ['HORIZONTAL,0,79', 'HORIZONTAL,80,80', '-,-,-']
BENT_RUNS = ['OBLIQUE_LEFT,0,11', 'HORIZONTAL,12,79', '-,-,-']

# level: (rooms per floor, groups, goal, extras)
LEVELS = {
    41: ((2, 2, 2), 13, 930, {'ghost': 1}),
    42: ((2, 2, 2), 14, 1020, {'ghost': 1, 'noisy': 2}),
    # The first ghost in the colour only floor 1 has: in red it lodged on
    # floor 2 while floor 1's red room was taken, with nobody to haunt there.
    43: ((3, 2, 2), 15, 1140, {'ghost': 2, 'dog': 1, 'ghost_colours': ['YELLOW', 'GREEN']}),
    # Its ghosts come in the second half, when a quick player's hotel is full
    # enough for them to find neighbours.
    44: ((3, 2, 3), 15, 1560, {'ghost': 2, 'skater': 1, 'vases': 2, 'lift': True, 'first_special': 7}),
    45: ((3, 2, 3), 16, 1760, {'ghost': 2, 'blackout': True, 'noisy': 1, 'ghost_colours': ['GREEN', 'RED']}),
    46: ((3, 2, 3), 16, 2230, {'ghost': 2, 'sleepwalker': 1, 'dog': 1, 'lift': True}),
    47: ((3, 2, 3), 17, 2020, {'ghost': 2, 'firealarm': True, 'skater': 1, 'vases': 1, 'lift': True}),
    48: ((3, 2, 3), 17, 2540, {'ghost': 3, 'noisy': 1, 'blackout': True, 'lift': True}),
    49: ((3, 2, 3), 18, 2300, {'ghost': 3, 'dog': 2, 'sleepwalker': 1, 'firealarm': True, 'lift': True}),
    50: ((3, 2, 3), 19, 2320, {'ghost': 4, 'dog': 2, 'skater': 2, 'vases': 2, 'blackout': True,
                                'firealarm': True, 'sleepwalker': 1, 'noisy': 1, 'lift': True}),
}


# A ghost's haunting: it flies to the nearest guests of its floor and
# haunts them until the heroine reaches either party and sends it home.
HAUNT = '%d,disturb,' % 4


def requests(rng, level, haunt=False):
    """Two or three requests of the services the manor has; a ghost haunts
    before and after the first, whenever it then finds guests on its floor
    (the hauntings draw nothing, so that the other rows stay as they were)."""
    words = levelrows.service_words(rng, SERVICES)
    n = 2 if level < 44 else rng.choice([2, 3])
    if not haunt:
        return levelrows.request_cells(rng, words, n)
    return ','.join([HAUNT, levelrows.request_cells(rng, words, 1), HAUNT,
                     levelrows.request_cells(rng, words, n - 1)])


def groups(rng, level, count, extras, free_colours, ghost_colours):
    specials = (['GHOST'] * extras.get('ghost', 0) + ['CELLPHONEMAN'] * extras.get('noisy', 0) +
                ['SLEEPWALKER'] * extras.get('sleepwalker', 0))
    # Specials arrive from the first quarter of the level on, one apart.
    rows = levelrows.group_rows(rng, KINDS, count,
                                level - 41, 21 - (level - 41) // 3, specials, extras.get('first_special', count // 5), free_colours,
                                lambda kind: requests(rng, level, kind == 'GHOST'),
                                # From the third night the hotel must stay full enough for
                                # a ghost to find neighbours.
                                eased=2)
    # The ghosts come in the colours of floor 1's rooms in turn, where they
    # find the most neighbours to haunt (the colours are written over the
    # drawn ones: the other rows stay as they were).
    ghosts = 0
    for i, row in enumerate(rows):
        cells = row.split(',', 5)
        if cells[3] == 'GHOST':
            cells[4] = ghost_colours[ghosts % len(ghost_colours)]
            rows[i] = ','.join(cells)
            ghosts += 1
    return rows


def board(per_floor, extras):
    out, colours = levelrows.room_rows(ROOMS, per_floor)
    # The laundry at floor 3's right end, beyond the linen closet.
    out.append(',SINGLE,3,72,WHITE,yes')
    out += ['-', 'Elevators', ',"0,1,2,3",3,NORMAL']
    if extras.get('lift'):
        out.append(',"1,2,3",36,NORMAL')
    out += ['-', 'BuffetTable', ',0,36,0,1,2', '-', 'Trash', ',0,28', '-', 'Closet', '-', 'Mop', ',0,14', '-',
            'FruitBasket', ',0,9', '-', 'NewspPost', ',2,30', '-', 'RecreationAreas',
            ',lounge,2,44', '-', 'BeverageDispensers', ',3,48', '-']
    if extras.get('dog'):
        out += ['DogFoodBag', ',0,19', '-', 'Dog']
        # The dogs lie down clear of the luggage's rows: between them and
        # the queue, and left of them by the lift.
        out += [',0,right,0,%d,%d,0,right' % ((30, 3)[i], 40 + 60 * i) for i in range(extras['dog'])]
        out.append('-')
    if extras.get('vases'):
        out += ['ObstacleJar'] + [',%d,%d' % (f, c) for f, c in [(3, 44), (2, 26)][:extras['vases']]] + ['-']
    if extras.get('skater'):
        out += ['SkateKid'] + [',%d,8,%d,%d,%d' % (f, f, end, 40 + 45 * i)
                               for i, (f, end) in enumerate([(3, 60), (1, 33)][:extras['skater']])] + ['-']
    drimsa = []
    if extras.get('blackout'):
        out += ['SwitchBlackOut', ',2,10', '-']
        # Floor 2 ends at column 51 (the great hall is right of it): the
        # troublemaker comes and goes there, not in the hall's air.
        drimsa.append(',BLACKOUT,55,2,51,51')
    if extras.get('firealarm'):
        # Its switch hangs on floor 3 between the ice machine and the towel
        # shelf (postlayout.lua's firealarm5), clear of the left lift and of
        # room 302's request bubble.
        out += ['SwitchFireAlarm', ',3,58', '-']
        drimsa.append(',FIREALARM,95,3,82,82')
    if drimsa:
        out += ['Drimsa', ',kind,seconds,floor,in,out'] + drimsa + ['-']
    return out, sorted(set(colours))


NEWS = {
    41: 'the first night at Ravenhill Manor: the lobby on the right, and a ghost that haunts the guests'
        ' nearest its room until the heroine sends it home',
    42: 'noisy guests among the ghosts',
    43: 'two ghosts and a guest dog by the buffet',
    44: 'the skater and the vases; the servants\' lift opens',
    45: 'the troublemaker darkens floor 2 while two ghosts roam',
    46: 'a sleepwalker, a dog and two ghosts',
    47: 'the fire alarm rings while the skater is about',
    48: 'three ghosts, a noisy guest and the dark',
    49: 'three ghosts, two dogs, a sleepwalker and the fire alarm',
    50: 'the last night: four ghosts, dogs, skaters, a sleepwalker and both disasters',
}


def write_level(level):
    per_floor, count, goal, extras = LEVELS[level]
    rng = random.Random(5000 + level)
    rows, colours = board(per_floor, extras)
    about = ('* Level %d, night %d of the fifth hotel (Ravenhill Manor): %d rooms, %d groups.'
             % (level, level - 40, sum(per_floor), count))
    floor1 = [row.split(',')[4] for row in rows if row.startswith((',SINGLE,1,', ',DOUBLE,1,'))]
    lines = levelrows.level_lines(about, NEWS[level], BENT_RUNS if level in BENT else STRAIGHT_RUNS, rows,
                                  goal, 'tw_venue5_1',
                                  groups(rng, level, count, extras, colours, extras.get('ghost_colours', floor1)))
    levelrows.write_lines('level%d.csv' % level, lines)


# The endless shifts: goal, the kinds with their weights, the seconds between arrivals and the
# guests of a group (levelrows.shift_rows).
SHIFTS = [
    (1800, [('TOURIST', 2), ('YOUNGLADIES', 1)], (6, 9), (1, 2)),
    (4000, [('TOURIST', 2), ('YOUNGLADIES', 1), ('GHOST', 1)], (5, 8), (1, 3)),
    (6000, [('TOURIST', 1), ('YOUNGLADIES', 1), ('BUSINESSWOMAN', 1), ('HUNGRYMAN', 1), ('GHOST', 1)], (4, 7), (1, 3)),
    (9200, [('TOURIST', 2), ('YOUNGLADIES', 1), ('BUSINESSWOMAN', 2), ('HUNGRYMAN', 1), ('GHOST', 1)], (4, 6), (2, 3)),
    (14000, [('TOURIST', 2), ('YOUNGLADIES', 2), ('BUSINESSWOMAN', 2), ('HUNGRYMAN', 2), ('GHOST', 2),
             ('FITFAN', 1)], (3, 5), (2, 4)),
]


def write_endless():
    rows, _ = board((3, 2, 3), {'lift': True})
    lines = ['Version,2', '* Endless shifts of the fifth hotel: the manor with every room, its guests in three',
             '* colours, ghosts among them, and five shifts that bring more kinds, bigger groups and shorter waits.',
             'Ranges for visualization,,', 'HORIZONTAL,0,79', 'HORIZONTAL,80,80', '-,-,-']
    lines += rows
    lines += ['Music', ',tw_venue5_1', '-', '* kind, seconds per heart, (unused), then requests: delay in seconds, '
              'word, parameter', 'CustomersData',
              ',TOURIST,27,,5,food,1,12,pillow,', ',YOUNGLADIES,27,,5,towel,,10,food,2',
              ',BUSINESSWOMAN,24,,4,food,2,12,dishout,', ',HUNGRYMAN,24,,4,food,"1,2",10,food,1',
              ',GHOST,24,,6,pillow,,' + HAUNT + ',8,waterdrop,', ',FITFAN,24,,5,waterdrop,,10,towel,', '-', 'Levels']
    lines += levelrows.shift_rows(rows, SHIFTS) + ['-']
    levelrows.write_lines('levelendlessshift5.csv', lines)


if __name__ == '__main__':
    for n in LEVELS:
        write_level(n)
    write_endless()
