#!/usr/bin/env python3
"""Draws the board art of the third hotel, the Grand Regent (a grand city
hotel of marble, velvet and brass): corridor walls and floors by upgrade
level, the tall marble atrium on the right where floors 1 and 2 end in
balconies, the lobby wall with the revolving door, the marble lobby floor,
the decor items (fountain, columns, chandelier, curtains, carpets, mirror
and chairs, flowers), the wall sconces, the lounge's armchair and table,
the reception desk and buffet, and the elevator pieces. Writes each frame
map as an SVG with its ".xml" into data/bundle/assets/hotel/map/venue3,
with the frame helpers of the lodge's script.
Run: python3 tools/boardart/venue3art.py"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import generated  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import venue2art as base  # noqa: E402

ASSETS = generated.assets_root()
base.OUT = os.path.join(ASSETS, 'hotel', 'map', 'venue3')
rect, write_map, write_image, W = base.rect, base.write_map, base.write_image, base.W
FLOORS = base.FLOORS
LOBBY_TOP, LOBBY_FLOOR = base.LOBBY_TOP, base.LOBBY_FLOOR
# Floors 1 and 2 end in balconies here; right of it the atrium is open from
# floor 2's ceiling down to the lobby.
ATRIUM = 664
MARBLE, VEIN, GOLD, VELVET = '#ece4dc', '#cbbfb4', '#c9a24a', '#7d1f2e'


def marble(x, y, w, h, seed=0):
    art = rect(x, y, w, h, MARBLE)
    for i in range(int(w // 70) + 1):
        sx = x + ((i * 53 + seed * 31) % max(1, int(w)))
        art += ('<path d="M%g %g q18 %g 6 %g t10 %g" fill="none" stroke="%s" stroke-width="2" opacity="0.7"/>'
                % (sx, y + 6, h * 0.3, h * 0.5, h * 0.4, VEIN))
    return art


# --- corridors and atrium ---

def wall_band(top, bottom, right, level):
    out = []
    if level == 0:
        out.append(rect(0, top, right, bottom - top, '#efe2c4'))
        for x in range(12, right, 36):
            for y in range(top + 14, bottom - 40, 30):
                out.append('<path d="M%d %d l6 -9 l6 9 l-6 9 z" fill="#dccb9f"/>' % (x, y))
        out.append(rect(0, bottom - 34, right, 34, '#5a3423'))
        for x in range(6, right, 48):
            out.append(rect(x, bottom - 28, 40, 22, 'none', 'stroke="#7a4a31" stroke-width="2"'))
        out.append(rect(0, bottom - 37, right, 4, GOLD))
    else:
        out.append(rect(0, top, right, bottom - top, '#1f4a3c'))
        for x in range(0, right, 20):
            out.append(rect(x, top, 2, bottom - top - 34, '#275a49'))
        for x in range(40, right, 160):
            out.append(rect(x, top, 10, bottom - top - 34, GOLD))
        out.append(rect(0, bottom - 34, right, 34, MARBLE) + rect(0, bottom - 34, right, 3, GOLD))
    out.append(rect(0, top, right, 6, '#3a2418' if level == 0 else GOLD))
    return ''.join(out)


def atrium(level):
    x, y, w, h = ATRIUM, FLOORS[1][0], W - ATRIUM, LOBBY_TOP - FLOORS[1][0]
    art = marble(x, y, w, h, 3)
    # The tall arched window behind the curtains: the city at dusk.
    art += ('<path d="M860 %d v-190 q70 -70 140 0 v190 z" fill="#4b5d86"/>' % (y + 290))
    art += ''.join(rect(872 + c * 22, y + 140 + (c % 3) * 20, 14, 150 - (c % 3) * 20, '#2b3553') +
                   rect(876 + c * 22, y + 160 + (c % 3) * 20, 4, 5, '#ffd36b')
                   for c in range(6))
    art += ('<path d="M860 %d v-190 q70 -70 140 0 v190" fill="none" stroke="%s" stroke-width="8"/>'
            % (y + 290, GOLD if level else '#a48a5c'))
    art += rect(930 - 2, y + 30, 4, 260, GOLD if level else '#a48a5c')
    art += rect(ATRIUM, y, 6, h, '#b8aca0')
    return art


def walls():
    frames = []
    for level in (0, 1):
        art = wall_band(0, FLOORS[0][1], W, level)
        art += ''.join(wall_band(t, b, ATRIUM, level) for t, b, _ in FLOORS[1:])
        art += atrium(level)
        frames.append(('wall_%d' % level, 0, 0, W, LOBBY_TOP, art))
    write_map('wall', 'The Regent\'s corridors: cream damask over a walnut wainscot (wall_0) or green silk '
              'with gold pilasters over marble (wall_1); the marble atrium with its tall window.', frames)


def floors():
    for level in (0, 1):
        art = ''
        for n, (_, line, end) in enumerate(FLOORS):
            right = W if n == 0 else ATRIUM
            h = end - line
            if level == 0:
                art += rect(0, line, right, h, '#8a5a3a') + rect(0, line, right, 4, '#b98a5a')
                art += ''.join(rect(x + (n * 20) % 40, line + 4, 2, h - 4, '#6d452b') for x in range(0, right, 40))
            else:
                art += rect(0, line, right, h, '#5a3423') + rect(0, line + 8, right, h - 14, VELVET)
                art += rect(0, line + 10, right, 2, GOLD) + rect(0, line + h - 8, right, 2, GOLD)
            art += rect(0, end - 4, right, 4, '#2e1c12')
            if n:
                # The balcony's brass railing over the atrium.
                art += rect(ATRIUM - 4, line - 26, 6, h + 26, GOLD)
                art += rect(ATRIUM - 4, line - 28, 14, 4, GOLD)
        write_map('floor%d' % level, 'The Regent\'s corridor floors at level %d (floor_%d): %s.'
                  % (level, level, 'parquet' if level == 0 else 'a burgundy runner with gold edges'),
                  [('floor_%d' % level, 0, FLOORS[0][1], W, FLOORS[2][2] - FLOORS[0][1], art)])


# --- lobby ---

def lobby():
    frames = []
    top, h = LOBBY_TOP, LOBBY_FLOOR - LOBBY_TOP
    for level in (0, 1):
        art = marble(0, top, W, h, 5)
        art += rect(0, LOBBY_FLOOR - 14, W, 14, '#5a3423' if level == 0 else '#2e1c12')
        art += rect(0, LOBBY_FLOOR - 16, W, 3, GOLD)
        for x in range(20, ATRIUM - 40, 120):
            art += rect(x, top + 8, 12, h - 24, '#d8ccbe' if level == 0 else GOLD)
        # The revolving door of the street entrance, where the guests come in.
        art += rect(930, top + 4, 90, h - 4, '#3a2418') + rect(938, top + 14, 74, h - 14, '#a9c3d6')
        art += rect(973, top + 14, 4, h - 14, GOLD) + rect(940, top + 40, 70, 3, GOLD)
        # The name plate stays left of the atrium's column, which stands over
        # the door's right edge.
        art += rect(924, top - 18, 72, 22, VELVET, 'rx="4"')
        art += ('<text x="960" y="%d" font-family="DejaVu Serif" font-size="12" font-weight="bold" fill="%s" '
                'text-anchor="middle">REGENT</text>' % (top - 3, GOLD))
        frames.append(('5upgradelobbywall%d' % level, 0, top - 18, W, h + 18, art))
    write_map('walllobby', 'The Regent\'s lobby wall: marble with pilasters and the revolving door of the '
              'street entrance on the right (5upgradelobbywall<level>).', frames)
    floor_h = 768 - LOBBY_FLOOR
    tiles = []
    for level in (0, 1):
        a, b = ('#e6dfd6', '#3b3b42') if level == 0 else ('#f2ece4', '#7d1f2e')
        art = rect(0, LOBBY_FLOOR, W, floor_h, a)
        art += ''.join('<path d="M%d %d l24 14 l-24 14 l-24 -14 z" fill="%s"/>' % (x, y, b)
                       for y in range(LOBBY_FLOOR + 8, 768, 56) for x in range(((y // 56) % 2) * 48, W + 48, 96))
        art += rect(0, LOBBY_FLOOR, W, 4, '#2e1c12')
        # The rug where the luggage waits: the white room numbers under the
        # pieces read on its dark velvet, not on the pale marble.
        art += rect(166, LOBBY_FLOOR + 22, 248, 74, '#5a2430', 'rx="6"')
        art += rect(172, LOBBY_FLOOR + 28, 236, 62, 'none', 'stroke="%s" stroke-width="2" rx="4"' % GOLD)
        tiles.append(('lobbyfloor_%d' % level, 0, LOBBY_FLOOR, W, floor_h, art))
    write_map('lobby', 'The Regent\'s lobby floor: marble with diamond inlays, then polished with '
              'burgundy inlays (lobbyfloor_<level>).', tiles)


# --- items ---

def armchair(x, y, cloth):
    return (rect(x, y + 14, 44, 22, cloth, 'rx="6"') + rect(x + 4, y, 36, 20, cloth, 'rx="8"') +
            rect(x - 4, y + 12, 10, 24, '#5a3423', 'rx="4"') + rect(x + 38, y + 12, 10, 24, '#5a3423', 'rx="4"') +
            rect(x + 2, y + 36, 4, 6, '#2e1c12') + rect(x + 38, y + 36, 4, 6, '#2e1c12'))


def flower_vase(cx, base):
    return ('<path d="M%g %g q-12 -14 0 -26 h12 q12 12 0 26 z" fill="#2b4f7a"/>' % (cx - 6, base) +
            rect(cx - 8, base - 30, 16, 4, GOLD) +
            ''.join('<circle cx="%g" cy="%g" r="6" fill="%s"/>' % (cx + dx, base - 34 + dy, c)
                    for dx, dy, c in ((-8, -6, '#d94a6a'), (0, -14, '#f2c94c'), (8, -6, '#d94a6a'),
                                      (-3, -2, '#ffffff'), (5, -18, '#e57aa0'))) +
            '<path d="M%g %g l-10 -10 M%g %g l10 -10" stroke="#3f7a3a" stroke-width="3"/>'
            % (cx, base - 30, cx, base - 30))


def curtain(x, y, w, h, cloth, rich):
    art = '<path d="M%g %g h%g q%g %g %g %g h%g z" fill="%s"/>' % (
        x, y, w, -w * 0.6, h * 0.5, -w * 0.2, h, -w * 0.8, cloth)
    art += ''.join('<path d="M%g %g q4 %g 0 %g" fill="none" stroke="#000" stroke-opacity="0.18" stroke-width="3"/>'
                   % (x + 8 + i * 10, y, h * 0.5, h) for i in range(int(w // 10)))
    if rich:
        art += '<circle cx="%g" cy="%g" r="6" fill="%s"/>' % (x + w * 0.45, y + h * 0.55, GOLD)
        art += rect(x, y, w, 8, GOLD)
    return art


def items():
    frames = []
    top1 = FLOORS[1][0]
    # The fountain of the lobby: three marble basins (the water is the effect)
    # on outlined stems, which the marble wall behind would swallow; it
    # stands clear of the lobby's elevator door on its left.
    fx, fy = 784, 580
    stem = 'stroke="#a89a8c" stroke-width="2"'
    fountain = ('<ellipse cx="%d" cy="%d" rx="52" ry="12" fill="#b8aca0"/>' % (fx, fy - 4) +
                rect(fx - 6, fy - 78, 12, 48, '#d9cdbf', stem) +
                rect(fx - 48, fy - 30, 96, 26, MARBLE, 'rx="6" stroke="#a89a8c" stroke-width="2"') +
                '<ellipse cx="%d" cy="%d" rx="48" ry="8" fill="#7fb2d6"/>' % (fx, fy - 30) +
                rect(fx - 6, fy - 62, 12, 32, '#d9cdbf', stem) +
                rect(fx - 4, fy - 100, 8, 24, '#d9cdbf', stem) +
                '<ellipse cx="%d" cy="%d" rx="26" ry="6" fill="#ddd2c6" stroke="#a89a8c" stroke-width="2"/>'
                % (fx, fy - 76) +
                '<circle cx="%d" cy="%d" r="7" fill="%s"/>' % (fx, fy - 104, GOLD))
    frames.append(('fountain', fx - 56, fy - 112, 112, 112, fountain))
    # The sofa's right arm ends short of the right lift's frame (x 632),
    # which it ran into on the bent boards.
    sx = -22
    frames.append(('sofa', 540 + sx, 528, 110, 54,
                   rect(548 + sx, 548, 96, 26, VELVET, 'rx="8"') + rect(552 + sx, 530, 88, 24, VELVET, 'rx="10"') +
                   rect(542 + sx, 544, 14, 32, '#5a3423', 'rx="5"') +
                   rect(636 + sx, 544, 14, 32, '#5a3423', 'rx="5"') +
                   ''.join(rect(x + sx, 552, 22, 14, '#e8d2a0', 'rx="4"') for x in (566, 610))))
    # Floor 2's vase stands between its single room and the double room's
    # door, left of where the bent levels' corridor starts to rise.
    for i, (cx, base) in enumerate(((575, FLOORS[2][1] - 2), (488, FLOORS[1][1] - 2), (60, FLOORS[0][1] - 2))):
        frames.append(('flowers%d' % (i + 1), cx - 22, base - 62, 44, 64, flower_vase(cx, base)))
    frames.append(('littletable', 660, FLOORS[0][1] - 34, 40, 36,
                   '<ellipse cx="680" cy="%d" rx="18" ry="5" fill="#5a3423"/>' % (FLOORS[0][1] - 26) +
                   rect(677, FLOORS[0][1] - 26, 6, 24, GOLD) + rect(670, FLOORS[0][1] - 4, 20, 3, GOLD) +
                   '<circle cx="684" cy="%d" r="5" fill="#ffffff"/>' % (FLOORS[0][1] - 32)))
    # The atrium's column by the right wall. None stands at the atrium's
    # left edge: the right lift's shaft (column 50 in every level) covers
    # that place down to its car, and the marble's foot showed under the
    # car as a grey striped block.
    col = ''
    for x in (W - 24,):
        col += rect(x, top1, 22, LOBBY_FLOOR - top1, MARBLE) + rect(x + 5, top1, 3, LOBBY_FLOOR - top1, VEIN)
        col += rect(x + 14, top1, 3, LOBBY_FLOOR - top1, VEIN)
        col += rect(x - 4, top1, 30, 12, GOLD, 'rx="2"') + rect(x - 4, LOBBY_FLOOR - 14, 30, 14, '#b8aca0')
    frames.append(('column', ATRIUM - 2, top1, W - ATRIUM + 2, LOBBY_FLOOR - top1, col))
    # The chairs stand apart: the dog-food bag waits between them, under the
    # mirror, clear of the queue's places and of the luggage's rug.
    mirror = ('<ellipse cx="250" cy="510" rx="28" ry="38" fill="#cfe0ea" stroke="%s" stroke-width="6"/>' % GOLD +
              '<path d="M236 492 l18 -10" stroke="#ffffff" stroke-width="3"/>' +
              armchair(178, 538, '#2f5d7a') + armchair(280, 538, '#2f5d7a'))
    frames.append(('mirroradchairs', 172, 468, 160, 114, mirror))
    lamp_y = top1 + 8
    lamp = rect(829, top1 - 2, 2, 24, GOLD)
    lamp += '<path d="M790 %d q40 26 80 0" fill="none" stroke="%s" stroke-width="5"/>' % (lamp_y + 30, GOLD)
    lamp += '<path d="M800 %d q30 40 60 0" fill="none" stroke="%s" stroke-width="4"/>' % (lamp_y + 22, GOLD)
    lamp += ''.join('<circle cx="%d" cy="%d" r="4" fill="#ffffff"/>' % (x, lamp_y + 36 + (x % 3) * 3)
                    for x in range(794, 870, 12))
    lamp += ''.join(rect(x - 2, lamp_y + 16, 4, 12, '#fff4d0') + '<circle cx="%d" cy="%d" r="5" fill="#ffe9a0" '
                    'opacity="0.8"/>' % (x, lamp_y + 14) for x in (790, 810, 830, 850, 870))
    lamp += '<circle cx="830" cy="%d" r="44" fill="#fff1c0" opacity="0.18"/>' % (lamp_y + 26)
    frames.append(('spiderlamp', 780, top1 - 4, 100, 84, lamp))
    wy, wh = top1 + 40, 260
    frames.append(('curtainsbase', 848, wy, 50, wh, curtain(848, wy, 46, wh, '#b9a27a', False)))
    frames.append(('curtainsbase2', 964, wy, 50, wh,
                   '<g transform="translate(1976,0) scale(-1,1)">%s</g>' % curtain(964, wy, 46, wh, '#b9a27a', False)))
    frames.append(('curtains1', 848, wy, 50, wh, curtain(848, wy, 46, wh, VELVET, True)))
    frames.append(('curtains2', 964, wy, 50, wh,
                   '<g transform="translate(1976,0) scale(-1,1)">%s</g>' % curtain(964, wy, 46, wh, VELVET, True)))
    for i, (x, w) in enumerate(((300, 300), (690, 240))):
        frames.append(('carpets%d' % (i + 1), x, 640, w, 60,
                       rect(x, 644, w, 52, VELVET, 'rx="6"') +
                       rect(x + 8, 652, w - 16, 36, 'none', 'stroke="%s" stroke-width="3" rx="4"' % GOLD)))
    write_map('items', 'The Regent\'s decor: the fountain, lobby sofa, flowers, lounge table, the atrium\'s '
              'columns, the mirror and chairs, the chandelier (spiderlamp), the curtains (plain, then velvet) '
              'and the lobby carpets.', frames)


def lights():
    frames = []
    spots = ((150, 30), (395, 30), (445, 180), (150, 334), (188, 176))
    for i, (x, y) in enumerate(spots):
        art = ('<circle cx="%d" cy="%d" r="16" fill="#fff1c0" opacity="0.35"/>' % (x, y + 8) +
               rect(x - 2, y + 8, 4, 18, GOLD) + '<path d="M%d %d h16 l-4 12 h-8 z" fill="#fff4d0" '
               'stroke="%s" stroke-width="2"/>' % (x - 8, y - 4, GOLD))
        frames.append(('lights%d' % (i + 1), x - 18, y - 10, 36, 40, art))
    write_map('lights', 'The Regent\'s brass wall sconces (lights1 to lights5).', frames)


def counter_buffet():
    frames = []
    for level in (0, 1):
        wood, trim = ('#5a3423', '#a48a5c') if level == 0 else ('#2e1c12', GOLD)
        art = rect(302, 466, 136, 36, wood, 'rx="4" stroke="#2e1c12" stroke-width="2"')
        art += rect(308, 470, 124, 12, VELVET, 'rx="2"')
        art += ('<text x="370" y="480" font-family="DejaVu Serif" font-size="9" font-weight="bold" '
                'fill="#f4ead0" text-anchor="middle">RECEPTION</text>')
        art += ''.join('<circle cx="%d" cy="492" r="3" fill="%s"/>' % (318 + c * 15, trim) for c in range(8))
        frames.append(('counter_%d' % level, 298, 462, 144, 44, art))
    frames.append(('buffet_0', 766, 80, 160, 40,
                   rect(770, 84, 152, 10, '#ffffff', 'rx="3"') + rect(776, 94, 140, 22, VELVET) +
                   rect(776, 94, 140, 3, GOLD) + rect(770, 82, 152, 3, GOLD)))
    write_map('counter_buffet', 'The Regent\'s reception desk by counter level (counter_0, counter_1) and '
              'the buffet table of floor 3 (buffet_0).', frames)


def lounge_seat():
    # Drawn at the foot of a tall picture: the game centres it on a point
    # high on floor 3's wall, so the chair stands on the floor line.
    h = 2 * (FLOORS[0][1] - 32) + 2
    art = armchair(24, h - 48, '#2f5d7a')
    out = os.path.join(ASSETS, 'hotel', 'map', 'generic', 'sofa.svg')
    generated.write(out,
                    '<svg xmlns="http://www.w3.org/2000/svg" width="92" height="%d" viewBox="0 0 92 %d">\n'
                    '<!-- The lounge armchair of the Regent\'s floor 3 (blue velvet, walnut arms). -->\n%s\n</svg>\n'
                    % (h, h, art))


# How much lower each oblique piece of the Regent's shaft is drawn, so that on
# a rising wall (mirrored, lifted by the oblique offsets) its holes and cabin
# meet the floors.
REGENT_OBLIQUE_DROP = {'elevator_hole_obl.svg': 30, 'elevator_doorframe_obl.svg': 30,
                       'elevator_inside_obl.svg': 12, 'elevator_door_obl.svg': 12,
                       'elevator_inside_obl_patch.svg': 12}


def elevators():
    """The first hotel's elevator pieces, in brass and marble."""
    src = os.path.join(base.OUT, '..', 'venue1', 'elevator')
    swap = {'#d9dde3': '#e0c27a', '#7d848e': '#8a6a2a', '#b9c7d6': '#f3ead8', '#8c7a4a': '#2e1c12',
            '#b08d57': '#5a3423', '#a77b52': '#b8aca0', '#c39a6b': '#ece4dc', '#d8b15a': '#7d1f2e',
            '#26232b': '#241a16', '#34303a': '#3a2418', '#4a4552': '#5a3423'}
    os.makedirs(os.path.join(base.OUT, 'elevator'), exist_ok=True)
    for name in sorted(os.listdir(src)):
        text = open(os.path.join(src, name)).read()
        for a, b in swap.items():
            text = text.replace(a, b)
        text = base.lowered(text, REGENT_OBLIQUE_DROP.get(name, 0))
        generated.write(os.path.join(base.OUT, 'elevator', name), text)


if __name__ == '__main__':
    walls()
    floors()
    lobby()
    items()
    lights()
    counter_buffet()
    lounge_seat()
    elevators()
