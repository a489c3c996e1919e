#!/usr/bin/env python3
"""Draws the board art of the second hotel, Frostfall Lodge (a winter lodge):
corridor walls and floors by upgrade level, the lobby wall, floor and arc, the
fireplace, the snowy windows, the decor items, the lounge sofa, the
concierge desk and buffet, and the elevator pieces. Writes each frame map as
an SVG with its ".xml" into data/bundle/assets/hotel/map/venue2.
Every frame is drawn in screen coordinates (1024 x 768) and packed into its
map's picture one under the other; its registration puts it back at its
screen point. The windows and the fireplace are drawn behind the walls, so
the walls leave holes there.
Run: python3 tools/boardart/venue2art.py"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import generated  # noqa: E402

OUT = os.path.join(generated.assets_root(), 'hotel', 'map', 'venue2')
W = 1024
# Wall bands of floors 3, 2, 1: (top, floor line, strip end).
FLOORS = [(0, 118, 154), (154, 272, 308), (308, 426, 462)]
LOBBY_TOP, LOBBY_FLOOR = 462, 580
# Holes: the three windows of floor 3 and the fireplace of the lobby. Each
# is drawn with a frame 9 pixels wide around it and a sill 10 pixels out on
# each side. The narrow one stands between the laundry and room 303, its
# frame and sill clear of both; the first stands behind the middle lift's
# shaft (levels 13 to 20) whole, so that no part of it peeks out beside room
# 304 (levels 19 and 20), and on the bare wall where there is no such lift.
WINDOWS = [(610, 22, 56, 78), (70, 22, 30, 78), (796, 22, 66, 78)]
FIRE = (646, 468, 108, 112)
FIRE_OPEN = (668, 490, 64, 90)


def rect(x, y, w, h, fill, extra=''):
    return '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" %s/>' % (x, y, w, h, fill, extra)


def write_map(name, comment, frames):
    """frames: (frame name, screen x, y, w, h, svg drawn in screen coordinates)."""
    os.makedirs(OUT, exist_ok=True)
    body, rows, top = [], [], 0
    for i, (fname, x, y, w, h, art) in enumerate(frames):
        body.append('<clipPath id="c%d"><rect x="0" y="%d" width="%d" height="%d"/></clipPath>'
                    '<g clip-path="url(#c%d)"><g transform="translate(%d,%d)">%s</g></g>'
                    % (i, top, w, h, i, -x, top - y, art))
        rows.append('    <frame name="%s.png" x="0" y="%d" w="%d" h="%d" regx="%d" regy="%d"/>\n'
                    % (fname, top, w, h, -x, -y))
        top += h + 2
    width = max(f[3] for f in frames)
    generated.write(os.path.join(OUT, name + '.svg'),
                    '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
                    % (width, top, width, top, '\n'.join(body)))
    generated.write(os.path.join(OUT, name + '.xml'),
                    '<?xml version="1.0" encoding="UTF-8"?>\n<!-- %s -->\n<sequence name="%s">\n'
                    '  <img name="%s" w="%d" h="%d"/>\n  <framelist>\n%s  </framelist>\n</sequence>\n'
                    % (comment, name, name, width, top, ''.join(rows)))


def write_image(path, w, h, art, comment):
    full = os.path.join(OUT, path + '.svg')
    os.makedirs(os.path.dirname(full), exist_ok=True)
    generated.write(full,
                    '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                    '<!-- %s -->\n%s\n</svg>\n' % (w, h, w, h, comment, art))


MASKS = [0]


def masked(art, holes):
    MASKS[0] += 1
    cut = ''.join(rect(x, y, w, h, 'black') for x, y, w, h in holes)
    return ('<mask id="m%d">%s%s</mask><g mask="url(#m%d)">%s</g>'
            % (MASKS[0], rect(0, 0, W, 768, 'white'), cut, MASKS[0], art))


# --- corridors ---

def wall_band(top, bottom, level):
    out = []
    if level == 0:
        out.append(rect(0, top, W, bottom - top, '#8d5b38'))
        for y in range(top + 4, bottom - 34, 13):
            out.append(rect(0, y, W, 10, '#a66e45', 'rx="5"'))
            out.append(rect(0, y + 9, W, 2, '#6a4126'))
        for x in range(70, W, 190):
            out.append(rect(x, top, 12, bottom - top - 32, '#6f4427'))
        out.append(rect(0, bottom - 32, W, 32, '#2f5d46'))
        for x in range(0, W, 24):
            out.append(rect(x, bottom - 32, 7, 32, '#3d7658'))
        out.append(rect(0, bottom - 21, W, 5, '#a8342f', 'opacity="0.75"'))
        out.append(rect(0, bottom - 35, W, 4, '#d9c39a'))
    else:
        out.append(rect(0, top, W, bottom - top, '#efe4d2'))
        for x in range(30, W, 128):
            out.append(rect(x, top, 14, bottom - top, '#7a4a2c'))
            out.append('<path d="M%d %d l34 34 M%d %d l-34 34" stroke="#7a4a2c" stroke-width="7"/>'
                       % (x + 7, top + 8, x + 7, top + 8))
        out.append(rect(0, top, W, 10, '#6a3f25'))
        out.append(rect(0, bottom - 30, W, 30, '#8a2f2b'))
        for x in range(0, W, 16):
            out.append(rect(x, bottom - 30, 8, 30, '#9e3a33'))
        out.append(rect(0, bottom - 33, W, 4, '#e8d2a0'))
    return ''.join(out)


def window_frames():
    out = ''
    for x, y, w, h in WINDOWS:
        out += rect(x - 5, y - 5, w + 10, h + 10, 'none', 'stroke="#4a2c18" stroke-width="8" rx="3"')
        out += rect(x + w / 2 - 2, y, 4, h, '#4a2c18') + rect(x, y + h / 2 - 2, w, 4, '#4a2c18')
        out += rect(x - 10, y + h + 3, w + 20, 7, '#f4f8fb', 'rx="3"')
    return out


def walls():
    frames = []
    for level in (0, 1):
        art = ''.join(wall_band(t, b, level) for t, b, _ in FLOORS)
        frames.append(('wall_%d' % level, 0, 0, W, 462, masked(art, WINDOWS) + window_frames()))
    write_map('wall', 'The lodge corridors of floors 1 to 3: logs over a plaid wainscot (wall_0) or '
              'plaster and timber over a red wainscot (wall_1); holes for the snowy windows.', frames)


def floors():
    frames = []
    for level in (0, 1):
        for n, (_, line, end) in enumerate(FLOORS):
            h = end - line
            if level == 0:
                art = rect(0, line, W, h, '#7b4e2e') + rect(0, line, W, 5, '#b98555')
                art += ''.join(rect(0, line + y, W, 2, '#5e3a22') for y in (13, 24))
                art += ''.join(rect(x + (n * 37) % 90, line + 5, 2, h - 5, '#5e3a22') for x in range(0, W, 90))
            else:
                art = rect(0, line, W, h, '#6b4428') + rect(0, line, W, 5, '#b98555')
                art += rect(0, line + 9, W, h - 14, '#9c2f2f') + rect(0, line + 11, W, 2, '#e0b85c')
                art += rect(0, line + h - 8, W, 2, '#e0b85c')
            art += rect(0, end - 4, W, 4, '#3a2414')
            frames.append(('floor_%d_%d' % (level, n), 0, line, W, h, art))
    write_map('floor', 'The corridor floors of floors 3, 2 and 1 (floor_<level>_<n>): pine planks, '
              'then a red runner.', frames)


# --- lobby ---

def lobby_wall(level):
    top, h = LOBBY_TOP, LOBBY_FLOOR - LOBBY_TOP
    base, trim = ('#7c5034', '#a66e45') if level == 0 else ('#5d3a22', '#8c5a36')
    art = rect(0, top, W, h, base)
    for y in range(top + 6, LOBBY_FLOOR - 10, 14):
        art += rect(0, y, W, 10, trim, 'rx="5"')
    # Stone plinth and the entrance with frosted doors and a snowy view.
    art += rect(0, LOBBY_FLOOR - 16, W, 16, '#8f8a84') + rect(0, LOBBY_FLOOR - 16, W, 3, '#b7b1aa')
    art += rect(8, top + 14, 104, h - 14, '#3b2415')
    art += rect(14, top + 20, 44, h - 20, '#cfe6f2') + rect(62, top + 20, 44, h - 20, '#cfe6f2')
    art += '<path d="M14 %d q22 -10 44 0 v12 h-44 z M62 %d q22 -10 44 0 v12 h-44 z" fill="#ffffff"/>' % (
        LOBBY_FLOOR - 14, LOBBY_FLOOR - 14)
    # The name plate hangs right of the entrance: the closed sign's post
    # stands over the middle of the door.
    art += rect(120, top + 6, 80, 16, '#2f5d46', 'rx="3" stroke="#f4ead0" stroke-width="1"')
    art += ('<text x="160" y="%d" font-family="DejaVu Sans" font-size="11" font-weight="bold" fill="#f4ead0" '
            'text-anchor="middle">LODGE</text>' % (top + 18))
    if level == 1:
        art += ''.join('<path d="M%d %d l10 -14 l10 14 z" fill="#2f6b45"/>' % (x, top + 30)
                       for x in range(150, 620, 60))
        art += rect(140, top + 30, 490, 4, '#c9a24a')
    return masked(art, [FIRE])


def fireplace_hearth():
    x, y, w, h = FIRE
    return (rect(x - 8, y - 6, w + 16, h + 6, '#6d6a66') +
            ''.join(rect(x - 8 + (r % 2) * 14 + c * 28, y - 6 + r * 14, 26, 12, '#8a8580', 'rx="2"')
                    for r in range(8) for c in range(5)))


def lobby():
    write_map('walllobby', 'The lodge lobby wall: log wall, stone plinth and the snowy entrance on the '
              'left, a hole for the fireplace (5upgradelobbywall<level>).',
              [('5upgradelobbywall%d' % lv, 0, LOBBY_TOP, W, LOBBY_FLOOR - LOBBY_TOP, lobby_wall(lv))
               for lv in (0, 1)])
    floor_h = 768 - LOBBY_FLOOR
    write_map('lobbyfloor', 'The lodge lobby floor under its tiles: dark slate.',
              [('lobbyfloor', 0, LOBBY_FLOOR, W, floor_h,
                rect(0, LOBBY_FLOOR, W, floor_h, '#4d4f55') + rect(0, LOBBY_FLOOR, W, 4, '#2e3034'))])
    for level in (0, 1):
        tiles = []
        for n in range(1, 5):
            x0 = (n - 1) * 256
            if level == 0:
                art = ''.join(rect(x0 + c * 64 + (r % 2) * 32 - 32, LOBBY_FLOOR + 4 + r * 30, 62, 28,
                                   ('#6d7078', '#777a82', '#656870')[(c + r + n) % 3], 'rx="3"')
                              for r in range(7) for c in range(6))
            else:
                art = rect(x0, LOBBY_FLOOR + 4, 256, 184, '#5a3a28')
                art += ''.join(rect(x0 + c * 32, LOBBY_FLOOR + 4, 30, 184, '#6b4630') for c in range(8))
                if n in (2, 3):
                    art += rect(x0 + 20, LOBBY_FLOOR + 24, 216, 70, '#8f2d2a', 'rx="8"')
                    art += rect(x0 + 30, LOBBY_FLOOR + 32, 196, 54, 'none', 'stroke="#e0b85c" stroke-width="3" rx="6"')
            tiles.append(('lobby_%d_%d' % (level, n), x0, LOBBY_FLOOR + 4, 256, floor_h - 4, art))
        write_map('lobby%d' % level, 'The lodge lobby floor tiles at lobby level %d.' % level, tiles)
    arcs = []
    for level in (0, 1):
        wood, edge = ('#5b371f', '#8a5a36') if level == 0 else ('#3f2a1c', '#c9a24a')
        art = (rect(130, 150, 18, 312, wood) + rect(132, 150, 4, 312, edge) +
               '<path d="M139 150 q0 -40 40 -40 h10 v14 h-10 q-26 0 -26 26 z" fill="%s"/>' % wood)
        arcs.append(('arc%d' % level, 120, 100, 80, 362, art))
    write_map('lobbyarc', 'The timber post and bracket that frame the open lobby (arc<level>).', arcs)


# --- fireplace, windows ---

def fireplace():
    x, y, w, h = FIRE
    ox, oy, ow, oh = FIRE_OPEN
    back = rect(x, y, w, h, '#2a1a12') + rect(ox, oy, ow, oh, '#140b07')
    back += ''.join(rect(ox + 4 + c * 15, oy + 6 + r * 10, 13, 8, '#3a2418') for r in range(6) for c in range(4))
    back += rect(ox + 6, oy + oh - 10, ow - 12, 8, '#5a3520', 'rx="4"')
    stone = ''.join(rect(x + (r % 2) * 12 + c * 24 - 6, y + r * 14, 22, 12, ('#9a948c', '#8a847d')[(r + c) % 2],
                         'rx="3"') for r in range(8) for c in range(5))
    mantel = rect(x - 10, y - 4, w + 20, 14, '#5b371f', 'rx="3"') + rect(x - 10, y - 4, w + 20, 3, '#8a5a36')
    chim = ('<mask id="fo">%s%s</mask><g mask="url(#fo)">%s</g>%s'
            % (rect(0, 0, W, 768, 'white'), rect(ox, oy, ow, oh, 'black', 'rx="10"'), stone, mantel))
    chim += rect(ox - 4, oy + oh - 4, ow + 8, 4, '#3a3836')
    write_map('fireplace', 'The lobby fireplace: its dark hearth (firechim) and the stone surround and '
              'mantel (chim) that the fires burn inside.',
              [('firechim', x - 12, y - 6, w + 24, h + 6, back), ('chim', x - 12, y - 6, w + 24, h + 6, chim)])
    frames = []
    for i, (x, y, w, h) in enumerate(WINDOWS):
        sky = rect(x, y, w, h, '#9fb8d0') + rect(x, y + h * 0.55, w, h * 0.45, '#f2f6fa')
        sky += '<path d="M%g %g l14 -22 l14 22 z M%g %g l10 -16 l10 16 z" fill="#3e6a54"/>' % (
            x + 8 + i * 6, y + h * 0.62, x + 40 - i * 4, y + h * 0.6)
        sky += '<path d="M%g %g q%g -10 %g 0 v8 h-%g z" fill="#ffffff"/>' % (x, y + h * 0.6, w / 2, w, w)
        frames.append(('window%d' % (i + 1), x, y, w, h, sky))
    write_map('windows', 'The snowy view through the three windows of floor 3 (window1 to window3).', frames)


# --- items ---

def lantern(cx, cy):
    return ('<ellipse cx="%d" cy="%d" rx="20" ry="16" fill="#ffe7a8" opacity="0.45"/>' % (cx, cy + 14) +
            rect(cx - 1, cy - 14, 2, 14, '#3a2414') + rect(cx - 8, cy, 16, 22, '#f7c65a', 'stroke="#3a2414" stroke-width="3" rx="2"') +
            rect(cx - 10, cy - 3, 20, 5, '#3a2414'))


def pine(cx, base, s=1.0):
    return ('<path d="M%g %g l%g %g h%g z M%g %g l%g %g h%g z" fill="#2f6b45"/>'
            % (cx, base - 44 * s, -14 * s, 24 * s, 28 * s, cx, base - 30 * s, -18 * s, 24 * s, 36 * s) +
            rect(cx - 3 * s, base - 8 * s, 6 * s, 4 * s, '#5b371f') +
            rect(cx - 10 * s, base - 6 * s, 20 * s, 8 * s, '#a8342f', 'rx="2"'))


def items():
    frames = []
    lamps = ''.join(lantern(x, y) for x, y in ((230, 30), (450, 30), (120, 184), (470, 184), (880, 184),
                                                (170, 338), (420, 338), (820, 338)))
    frames.append(('lamp', 90, 10, 820, 360, lamps))
    frames.append(('wallart1', 300, 330, 56, 44,
                   rect(300, 330, 56, 44, '#f2f6fa', 'stroke="#5b371f" stroke-width="5"') +
                   '<path d="M304 370 l18 -28 l10 14 l8 -10 l14 24 z" fill="#6a8aa8"/>'))
    frames.append(('wallart2', 520, 176, 56, 44,
                   rect(520, 176, 56, 44, '#2f5d46', 'stroke="#5b371f" stroke-width="5"') +
                   '<path d="M548 182 l-14 32 h28 z" fill="#d9e6ee"/>'))
    frames.append(('wallart4', 360, 20, 56, 44,
                   rect(360, 20, 56, 44, '#dfc58c', 'stroke="#5b371f" stroke-width="5"') +
                   '<circle cx="388" cy="40" r="10" fill="#a8342f"/>'))
    # The skis and snowshoes hang in the corridor ends left of the elevator.
    frames.append(('decor1', 40, 320, 50, 80,
                   '<path d="M50 322 l20 76 M80 322 l-20 76" stroke="#a8342f" stroke-width="7" stroke-linecap="round"/>'))
    frames.append(('decor2', 200, 166, 60, 60,
                   '<ellipse cx="215" cy="196" rx="12" ry="26" fill="none" stroke="#5b371f" stroke-width="4"/>'
                   '<ellipse cx="243" cy="196" rx="12" ry="26" fill="none" stroke="#5b371f" stroke-width="4"/>'))
    for i, (x, base) in enumerate(((170, 576), (330, 270), (230, 424), (90, 270))):
        frames.append(('plants%d' % (i + 1), x - 20, base - 50, 40, 54, pine(x, base)))
    frames.append(('rooftoplamp', 380, 462, 120, 40,
                   '<path d="M386 468 q54 26 108 0" fill="none" stroke="#5b371f" stroke-width="6"/>' +
                   ''.join(rect(x, 472, 6, 12, '#f7c65a') for x in (396, 418, 440, 462, 480))))
    for level in (0, 1):
        cloth, frame_c = ('#8f2d2a', '#5b371f') if level == 0 else ('#2f5d46', '#3f2a1c')
        sofa = ('<g transform="translate(-10,0)">' + rect(262, 546, 130, 30, cloth, 'rx="8"') +
                rect(254, 530, 22, 46, frame_c, 'rx="6"') + rect(378, 530, 22, 46, frame_c, 'rx="6"') +
                rect(268, 532, 116, 22, cloth, 'rx="8"') + rect(270, 574, 8, 6, frame_c) +
                rect(374, 574, 8, 6, frame_c))
        if level == 1:
            sofa += ''.join(rect(x, 550, 26, 16, '#e8d2a0', 'rx="5"') for x in (284, 334))
        frames.append(('bigsofa%d' % level, 240, 526, 154, 56, sofa + '</g>'))
    frames.append(('littlechimeneatable', 676, 590, 52, 30,
                   rect(676, 590, 52, 10, '#6f4427', 'rx="3"') + rect(682, 600, 6, 20, '#4a2c18') +
                   rect(716, 600, 6, 20, '#4a2c18') + '<circle cx="700" cy="586" r="6" fill="#f4ead0"/>'))
    write_map('items', 'The lodge decor: lanterns (lamp), the art upgrade (wallart1, 2, 4, decor1, 2), the '
              'flower upgrade\'s pines (plants1 to 4), the antler chandelier (rooftoplamp), the lobby sofa '
              '(bigsofa<level>) and the fireside table.', frames)


def sofa():
    write_image('sofa', 88, 50,
                rect(4, 16, 80, 28, '#8f2d2a', 'rx="8"') + rect(0, 4, 22, 40, '#5b371f', 'rx="8"') +
                rect(12, 28, 72, 16, '#b5443c', 'rx="5"') +
                ''.join(rect(x, 30, 14, 12, '#2f5d46', 'opacity="0.6"') for x in (30, 58)) +
                rect(8, 44, 6, 6, '#3a2414') + rect(74, 44, 6, 6, '#3a2414'),
                'A fireside armchair of the lodge lounge.')


def counter_buffet():
    frames = []
    for level in (0, 1):
        # The concierge's key cabinet hangs on the lobby wall over the
        # heroine's place: the desk picture is drawn over the characters, so
        # it keeps above their heads.
        wood, trim = ('#5b371f', '#a66e45') if level == 0 else ('#3f2a1c', '#c9a24a')
        art = rect(232, 466, 132, 38, wood, 'rx="4" stroke="#3a2414" stroke-width="2"')
        art += ''.join(rect(240 + c * 15, 478, 11, 10, '#2a1a12', 'rx="2"') +
                       '<circle cx="%d" cy="486" r="2" fill="#e0b85c"/>' % (245 + c * 15) for c in range(8))
        art += rect(238, 468, 120, 9, trim, 'rx="2"')
        art += ('<text x="298" y="476" font-family="DejaVu Sans" font-size="8" font-weight="bold" '
                'fill="#f4ead0" text-anchor="middle">CONCIERGE</text>')
        art += rect(236, 494, 124, 6, trim, 'rx="2"')
        if level:
            art += '<circle cx="234" cy="470" r="4" fill="#e0b85c"/><circle cx="362" cy="470" r="4" fill="#e0b85c"/>'
        frames.append(('counter_%d' % level, 228, 462, 140, 44, art))
    frames.append(('buffet_0', 852, 606, 160, 40,
                   rect(856, 612, 152, 12, '#f4ead0', 'rx="4"') + rect(862, 624, 140, 20, '#5b371f') +
                   rect(856, 608, 152, 6, '#a8342f')))
    write_map('counter_buffet', 'The lodge concierge desk by counter level (counter_0, counter_1) and the '
              'buffet table (buffet_0).', frames)


def lowered(svg, dy):
    """The picture drawn dy pixels lower on a canvas that much taller: an
    oblique shaft piece is mirrored about its top-left corner and lifted by
    the oblique offsets, so its art sits lower in its frame."""
    if dy == 0:
        return svg
    head = re.match(r'<svg[^>]*width="(\d+)" height="(\d+)" viewBox="0 0 \d+ \d+">', svg)
    w, h = int(head.group(1)), int(head.group(2)) + dy
    body = svg[head.end():svg.rindex('</svg>')]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '<g transform="translate(0,%d)">%s</g></svg>\n' % (w, h, w, h, dy, body))


# How much lower each oblique shaft piece of the lodge is drawn, so that on a
# rising wall its holes meet the floors (its cabin already does).
LODGE_OBLIQUE_DROP = {'elevator_hole_obl.svg': 15, 'elevator_doorframe_obl.svg': 15}


def elevators():
    """The first hotel's elevator pieces, in pine and wrought iron."""
    src = os.path.join(OUT, '..', 'venue1', 'elevator')
    swap = {'#d9dde3': '#b07a4a', '#7d848e': '#4a2c18', '#b9c7d6': '#cfe6f2', '#8c7a4a': '#2b2b2b',
            '#b08d57': '#3b3b3b', '#a77b52': '#8d5b38', '#c39a6b': '#a66e45', '#d8b15a': '#a8342f',
            '#26232b': '#1d1410', '#34303a': '#2a1a12', '#4a4552': '#3a2418'}
    os.makedirs(os.path.join(OUT, 'elevator'), exist_ok=True)
    for name in sorted(os.listdir(src)):
        text = open(os.path.join(src, name)).read()
        for a, b in swap.items():
            text = text.replace(a, b)
        text = lowered(text, LODGE_OBLIQUE_DROP.get(name, 0))
        generated.write(os.path.join(OUT, 'elevator', name), text)


if __name__ == '__main__':
    walls()
    floors()
    lobby()
    fireplace()
    items()
    sofa()
    counter_buffet()
    elevators()
