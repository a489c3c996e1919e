#!/usr/bin/env python3
"""Draws the board art of the fifth hotel, Ravenhill Manor (a haunted manor of
dark panelling, violet damask, candles and cobwebs): the walls by upgrade
level (corridors, the great hall and the lobby's stone wall with the manor's
door, in one picture, as the manor has no separate lobby wall), the corridor
floors, the flagstone lobby floor and its runner, the hall's moonlit windows,
the decor items (the pipe organ and its restored upgrade, the gothic arch,
the curtain, the ceiling beams with cobwebs, the lounge table), the candle
sconces, the lounge's armchair, the reception desk and buffet, the elevator
pieces (an iron cage lift: no door picture) and the small pictures the
manor's effects use. Writes each frame map as an SVG with its ".xml" into
data/bundle/assets/hotel/map/venue5, with the frame helpers of the lodge's
script.
Run: python3 tools/boardart/venue5art.py"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import generated  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import venue2art as base  # noqa: E402

ASSETS = generated.assets_root()
base.OUT = os.path.join(ASSETS, 'hotel', 'map', 'venue5')
rect, write_map, write_image, masked, W = base.rect, base.write_map, base.write_image, base.masked, base.W
FLOORS = base.FLOORS
LOBBY_TOP, LOBBY_FLOOR = base.LOBBY_TOP, base.LOBBY_FLOOR
# Floor 1 ends at column 39 and floor 2 at column 51: right of them the great
# hall rises from the lobby to floor 3's floor.
END1, END2 = 499, 653
# The hall's two tall windows (holes in the wall; the moonlit view is behind).
WINDOWS = [(688, 182, 64, 176), (944, 182, 64, 176)]
INK, CANDLE, GOLD, MOSS, BONE = '#140c1c', '#ffd27a', '#c9a24a', '#5f8a63', '#e8e0cc'
STONE, STONE2, JOINT = '#4a4458', '#57506a', '#332e40'


def cobweb(x, y, r, flip=1, down=1):
    """A corner cobweb: threads fanning from the corner (x, y)."""
    out = ''
    for k in range(5):
        a = k / 4.0
        ex, ey = x + flip * r * (1 - a), y + down * r * a
        out += '<path d="M%g %g L%g %g" stroke="#e8e4f0" stroke-width="1" opacity="0.55"/>' % (x, y, ex, ey)
    for s in (0.35, 0.6, 0.85):
        pts = [(x + flip * r * s * (1 - k / 4.0), y + down * r * s * (k / 4.0)) for k in range(5)]
        d = 'M%g %g' % pts[0] + ''.join(' Q%g %g %g %g' % (
            (pts[i][0] + pts[i + 1][0]) / 2 + flip * 3, (pts[i][1] + pts[i + 1][1]) / 2 + down * 3,
            pts[i + 1][0], pts[i + 1][1]) for i in range(4))
        out += '<path d="%s" fill="none" stroke="#e8e4f0" stroke-width="1" opacity="0.5"/>' % d
    return out


def stones(x, y, w, h, seed=0):
    art = rect(x, y, w, h, STONE)
    row = 0
    for yy in range(int(y), int(y + h), 26):
        off = 24 if (row + seed) % 2 else 0
        art += rect(x, yy, w, 2, JOINT)
        for xx in range(int(x) - off, int(x + w), 48):
            if xx > x:
                art += rect(xx, yy, 2, 26, JOINT)
            if (xx // 48 + row + seed) % 5 == 0:
                art += rect(max(x, xx + 3), yy + 3, min(42, x + w - xx - 3), 20, STONE2)
        row += 1
    return art


# --- walls: corridors, the great hall and the lobby ---

def wall_band(top, bottom, right, level):
    out = []
    h = bottom - top
    if level == 0:
        # Faded violet damask over a dark oak wainscot.
        out.append(rect(0, top, right, h, '#5a4670'))
        for x in range(18, right, 44):
            for y in range(top + 18, bottom - 44, 34):
                out.append('<path d="M%d %d q6 -10 12 0 q-6 10 -12 0 z" fill="#6b5582"/>' % (x, y))
        out.append(rect(0, bottom - 38, right, 38, '#2e1f22'))
        for x in range(6, right, 52):
            out.append(rect(x, bottom - 32, 44, 26, 'none', 'stroke="#46302f" stroke-width="2"'))
        out.append(rect(0, bottom - 41, right, 4, '#1d1216'))
    else:
        # Restored: deep green silk with violet stripes and a gilt-edged wainscot.
        out.append(rect(0, top, right, h, '#2c4a40'))
        for x in range(0, right, 26):
            out.append(rect(x, top, 4, h - 38, '#5a3f6e'))
        out.append(rect(0, bottom - 38, right, 38, '#3a2418'))
        for x in range(6, right, 52):
            out.append(rect(x, bottom - 32, 44, 26, 'none', 'stroke="%s" stroke-width="2"' % GOLD))
        out.append(rect(0, bottom - 41, right, 4, GOLD))
    out.append(rect(0, top, right, 6, '#1d1216'))
    if level == 0:
        # The restored corridors are swept clean; the dusty ones keep their webs.
        out.append(cobweb(0, top + 6, 34) + cobweb(right, top + 6, 30, -1))
    return ''.join(out)


def hall(level):
    """The great hall: stone from floor 3's floor to the lobby, right of the
    corridors' ends."""
    top = FLOORS[1][0]
    art = stones(END2, top, W - END2, LOBBY_TOP - top, 1)
    art += stones(END1, FLOORS[2][0], END2 - END1, LOBBY_TOP - FLOORS[2][0], 2)
    # Soft moonlight falling from the windows.
    for x, y, w, h in WINDOWS:
        art += ('<path d="M%d %d h%d l40 %d h-%d z" fill="#cfd8ff" opacity="0.10"/>'
                % (x, y + h, w, LOBBY_TOP - y - h, w + 40))
    # Gothic frames round the windows.
    for x, y, w, h in WINDOWS:
        art += ('<path d="M%d %d v-%d q%d -%d %d 0 v%d" fill="none" stroke="%s" stroke-width="8"/>'
                % (x - 4, y + h + 4, h - 30, (w + 8) / 2, 60, w + 8, h - 30, '#2a2436' if level == 0 else GOLD))
        art += rect(x - 10, y + h + 2, w + 20, 8, '#2a2436')
    art += cobweb(END2, top, 46) + cobweb(W, top, 40, -1) + cobweb(END1, FLOORS[2][0], 30)
    # The corridors' open ends: dark beams where the floors stop.
    art += rect(END2 - 4, top, 8, FLOORS[1][2] - top, '#1d1216')
    art += rect(END1 - 4, FLOORS[2][0], 8, FLOORS[2][2] - FLOORS[2][0], '#1d1216')
    return art


def lobby_wall(level):
    top, h = LOBBY_TOP, LOBBY_FLOOR - LOBBY_TOP
    art = stones(0, top, W, h, 0)
    art += rect(0, top, W, 6, '#1d1216')
    # Portraits of the manor's ancestors along the left wall, their eyes watching.
    for i, x in enumerate((70, 170, 270)):
        frame = GOLD if level else '#6b5a3a'
        art += rect(x, top + 14, 56, 70, frame, 'rx="3"') + rect(x + 5, top + 19, 46, 60, '#2b2238')
        art += '<ellipse cx="%d" cy="%d" rx="13" ry="16" fill="#cdbfa8"/>' % (x + 28, top + 44)
        art += rect(x + 12, top + 58, 32, 21, ('#3d2b55', '#24403a', '#55232b')[i])
        art += ('<circle cx="%d" cy="%d" r="2" fill="%s"/><circle cx="%d" cy="%d" r="2" fill="%s"/>'
                % (x + 23, top + 42, '#9fe8a6', x + 33, top + 42, '#9fe8a6'))
    # The manor's great door on the right, where the guests come in.
    art += '<path d="M930 %d v-74 q47 -40 94 0 v74 z" fill="#2a1a14" stroke="#14090a" stroke-width="4"/>' % LOBBY_FLOOR
    art += ''.join(rect(940 + k * 18, LOBBY_FLOOR - 66, 4, 66, '#3b271e') for k in range(5))
    art += '<circle cx="1004" cy="%d" r="5" fill="%s"/>' % (LOBBY_FLOOR - 34, GOLD)
    art += rect(924, top + 6, 106, 18, '#2b2238', 'rx="4"')
    art += ('<text x="977" y="%d" font-family="DejaVu Serif" font-size="11" font-weight="bold" fill="%s" '
            'text-anchor="middle">RAVENHILL</text>' % (top + 19, CANDLE))
    art += cobweb(0, top + 6, 40) + cobweb(924, top + 24, 30, -1)
    return art


def walls():
    for level in (0, 1):
        art = wall_band(0, FLOORS[0][1], W, level)
        art += wall_band(FLOORS[1][0], FLOORS[1][1], END2, level)
        art += wall_band(FLOORS[2][0], FLOORS[2][1], END1, level)
        art += hall(level)
        art += lobby_wall(level)
        art = masked(art, WINDOWS)
        write_map('wall%d' % level, 'Ravenhill\'s walls at level %d (wall_%d): %s; the great hall\'s stone with '
                  'its window holes; the lobby\'s stone wall, portraits and great door.' % (
                      level, level, 'faded violet damask over dark oak' if level == 0 else
                      'green silk with violet stripes over a gilt-edged wainscot'),
                  [('wall_%d' % level, 0, 0, W, LOBBY_FLOOR, art)])


def floors():
    for level in (0, 1):
        art = ''
        for n, (_, line, end) in enumerate(FLOORS):
            right = (W, END2, END1)[n]
            h = end - line
            if level == 0:
                art += rect(0, line, right, h, '#3b2a24') + rect(0, line, right, 3, '#57413a')
                art += ''.join(rect(x + (n * 23) % 60, line + 3, 2, h - 3, '#2a1c18') for x in range(0, right, 60))
            else:
                art += rect(0, line, right, h, '#2a1c18') + rect(0, line + 6, right, h - 12, '#4b2352')
                art += rect(0, line + 8, right, 2, GOLD) + rect(0, line + h - 8, right, 2, GOLD)
            art += rect(0, end - 4, right, 4, '#120a0e')
            if n:
                # The balustrade where the corridor opens on the hall.
                art += rect(right - 6, line - 30, 8, h + 30, '#2a1c18')
                art += ''.join(rect(right - 30 + k * 8, line - 22, 3, 22, '#2a1c18') for k in range(3))
                art += rect(right - 34, line - 26, 40, 5, '#2a1c18' if level == 0 else GOLD)
        write_map('floor%d' % level, 'Ravenhill\'s corridor floors at level %d (floor_%d): %s.'
                  % (level, level, 'worn oak boards' if level == 0 else 'a violet runner with gold edges'),
                  [('floor_%d' % level, 0, FLOORS[0][1], W, FLOORS[2][2] - FLOORS[0][1], art)])


# --- lobby floor ---

def lobby():
    floor_h = 768 - LOBBY_FLOOR
    # Flagstones, always under; the runner of the restored lobby over them.
    art0 = rect(0, LOBBY_FLOOR, W, floor_h, '#3a3546')
    for r, y in enumerate(range(LOBBY_FLOOR + 4, 768, 40)):
        for x in range(-(r % 2) * 40, W, 80):
            art0 += rect(x + 2, y, 76, 36, '#47415a' if (x // 80 + r) % 3 else '#403a50', 'rx="3"')
    art0 += rect(0, LOBBY_FLOOR, W, 5, '#120a0e')
    art1 = rect(0, LOBBY_FLOOR + 30, W, 66, '#5a1f3c') + rect(0, LOBBY_FLOOR + 34, W, 3, GOLD)
    art1 += rect(0, LOBBY_FLOOR + 89, W, 3, GOLD)
    art1 += ''.join('<path d="M%d %d l10 12 l-10 12 l-10 -12 z" fill="#7a3355"/>' % (x, LOBBY_FLOOR + 51)
                    for x in range(30, W, 60))
    write_map('lobby', 'Ravenhill\'s lobby floor: flagstones (lobbyfloor_0, always under) and the restored '
              'lobby\'s violet runner with gold edges (lobbyfloor_1).',
              [('lobbyfloor_0', 0, LOBBY_FLOOR, W, floor_h, art0),
               ('lobbyfloor_1', 0, LOBBY_FLOOR + 28, W, 70, art1)])


def windows():
    frames = []
    for i, (x, y, w, h) in enumerate(WINDOWS):
        art = rect(x - 6, y - 40, w + 12, h + 46, '#1b2340')
        art += '<circle cx="%d" cy="%d" r="16" fill="#f4f0d8"/>' % (x + w * (0.35 if i else 0.65), y + 20)
        art += '<circle cx="%d" cy="%d" r="16" fill="#1b2340"/>' % (x + w * (0.35 if i else 0.65) + 7, y + 16)
        art += ''.join('<circle cx="%d" cy="%d" r="1.4" fill="#ffffff"/>' % (x + (k * 23) % w, y + 50 + (k * 37) % 70)
                       for k in range(5))
        # Dead trees on the hill.
        art += ('<path d="M%d %d q%d -30 %d -60 M%d %d l10 -14 M%d %d l-8 -12" stroke="#0c0f1e" stroke-width="4" '
                'fill="none"/>' % (x + 20, y + h, 4, 2, x + 24, y + h - 40, x + 22, y + h - 30))
        art += '<path d="M%d %d q%d -30 %d 0 z" fill="#0c0f1e"/>' % (x - 6, y + h + 6, w / 2 + 6, w + 12)
        art += rect(x + w / 2 - 2, y - 30, 4, h + 30, '#2a2436') + rect(x - 6, y + h / 2, w + 12, 4, '#2a2436')
        frames.append(('window%d' % (i + 1), x - 6, y - 40, w + 12, h + 46, art))
    write_map('window', 'The great hall\'s windows: the moon over the dead trees of the hill (window1, window2).',
              frames)


# --- items: organ, arch, curtain, ceilings, lounge table ---

def organ(restored):
    x0, x1, base = 772, 916, LOBBY_TOP
    wood, pipe, pipe2 = ('#3b271e', '#8f8a7a', '#6e6a5e') if not restored else ('#4a2418', '#e0c27a', GOLD)
    art = ''
    # The pipes, tallest in the middle.
    n = 11
    for k in range(n):
        px = x0 + 8 + k * 12
        tall = 150 - abs(k - n // 2) * 12
        art += rect(px, base - 110 - tall, 9, tall, pipe if k % 2 else pipe2, 'rx="3"')
        art += '<ellipse cx="%g" cy="%d" rx="3" ry="2" fill="%s"/>' % (px + 4.5, base - 100 - tall // 3, INK)
    art += rect(x0, base - 112, x1 - x0, 10, wood)
    # The case and console with its keys.
    art += rect(x0 - 6, base - 104, x1 - x0 + 12, 104, wood, 'stroke="%s" stroke-width="2"' % INK)
    art += rect(x0 + 10, base - 70, x1 - x0 - 20, 12, BONE) + ''.join(
        rect(x0 + 14 + k * 8, base - 70, 4, 7, INK) for k in range(15))
    art += rect(x0 + 6, base - 58, x1 - x0 - 12, 8, wood)
    art += rect(x0 + 30, base - 96, x1 - x0 - 60, 22, '#2a1a14', 'rx="4"')
    art += ('<text x="%d" y="%d" font-family="DejaVu Serif" font-size="9" fill="%s" text-anchor="middle">'
            'R · H</text>' % ((x0 + x1) // 2, base - 81, CANDLE if restored else '#7a6a4a'))
    # Two candelabra on the case (their glow is the candles' effect).
    for cx in (x0 + 4, x1 - 4):
        art += rect(cx - 1, base - 128, 3, 24, GOLD) + rect(cx - 8, base - 128, 17, 3, GOLD)
        for dx in (-7, 0, 7):
            art += rect(cx + dx - 2, base - 138, 4, 10, BONE)
            art += '<path d="M%d %d q3 -6 0 -10 q-3 4 0 10 z" fill="%s"/>' % (cx + dx, base - 138, CANDLE)
    if not restored:
        art += cobweb(x0 - 6, base - 104, 30) + cobweb(x1 + 6, base - 104, 26, -1)
        art += '<path d="M%d %d l30 20 l-8 6" stroke="#1d1216" stroke-width="2" fill="none"/>' % (x0 + 40, base - 50)
    else:
        art += rect(x0 - 6, base - 104, x1 - x0 + 12, 4, GOLD) + rect(x0 - 6, base - 4, x1 - x0 + 12, 4, GOLD)
    return (x0 - 10, base - 262, x1 - x0 + 20, 262, art)


def items():
    frames = []
    x, y, w, h, _ = organ(False)
    frames.append(('pipeorgan_1', x, y, w, h, organ(False)[4]))
    frames.append(('pipeorgan_2_upgrade', x, y, w, h, organ(True)[4]))
    # The gothic arch over the organ: two slim pillars and the pointed arch.
    top = FLOORS[1][0]
    arc = ('<path d="M754 %d V%d Q844 %d 934 %d V%d h-10 V%d Q844 %d 764 %d V%d z" fill="#2a2436" '
           'stroke="%s" stroke-width="2"/>' % (LOBBY_TOP, top + 70, top - 6, top + 70, LOBBY_TOP, top + 76,
                                               top + 6, top + 76, LOBBY_TOP, INK))
    arc += ''.join(rect(px, top + 80, 10, LOBBY_TOP - top - 80, '#3a3448') for px in (754, 924))
    arc += cobweb(764, top + 76, 28) + cobweb(924, top + 76, 24, -1)
    frames.append(('arc', 750, top, 190, LOBBY_TOP - top, arc))
    # The torn curtain at the right window.
    wx, wy, ww, wh = WINDOWS[1]
    cortain = '<path d="M%d %d h34 q-10 80 -4 170 l-8 -10 l-6 14 l-8 -12 l-8 10 q-6 -90 0 -172 z" fill="#5a1f3c"/>' % (
        wx - 12, wy - 36)
    cortain += ''.join('<path d="M%d %d q3 80 0 160" stroke="#3a1026" stroke-width="2" fill="none"/>'
                       % (wx - 6 + k * 8, wy - 30) for k in range(3))
    cortain += rect(wx - 16, wy - 42, ww + 32, 6, '#2a1c18')
    frames.append(('cortain', wx - 16, wy - 42, ww + 32, wh + 40, cortain))
    # The ceiling beams of floor 3, left and right, with their cobwebs.
    for i, (x0, x1) in enumerate(((0, 512), (512, W))):
        beam = rect(x0, 0, x1 - x0, 7, '#1d1216')
        beam += ''.join(rect(x, 0, 14, 12, '#2a1c18') for x in range(x0 + 40, x1, 128))
        beam += cobweb(x0 + 100 + i * 200, 7, 22, 1) + cobweb(x0 + 330 - i * 60, 7, 18, -1)
        frames.append(('ceiling%d' % (i + 1), x0, 0, x1 - x0, 34, beam))
    # The lounge's little table between the armchairs, a candle on it.
    ty = FLOORS[1][1]
    table = ('<ellipse cx="602" cy="%d" rx="20" ry="5" fill="#3b271e"/>' % (ty - 26) + rect(599, ty - 26, 6, 24, '#2a1c18') +
             rect(590, ty - 4, 24, 3, '#2a1c18') + rect(598, ty - 40, 6, 12, BONE) +
             '<path d="M601 %d q3 -6 0 -10 q-3 4 0 10 z" fill="%s"/>' % (ty - 40, CANDLE))
    frames.append(('table', 580, ty - 54, 44, 54, table))
    write_map('items', 'Ravenhill\'s decor: the pipe organ (dusty, then restored), the gothic arch of the hall, the '
              'torn curtain, the ceiling beams with cobwebs and the lounge\'s candle table.', frames)


def lights():
    frames = []
    # lights1, 3, 4, 5, 6: candle sconces on the corridors and the lobby.
    spots = {1: (580, 34), 3: (700, 34), 4: (602, 180), 5: (720, 404), 6: (664, 492)}
    for i, (x, y) in spots.items():
        art = '<circle cx="%d" cy="%d" r="18" fill="%s" opacity="0.25"/>' % (x, y, CANDLE)
        art += rect(x - 10, y + 12, 20, 4, GOLD) + rect(x - 1, y + 12, 3, 14, GOLD)
        for dx in (-8, 0, 8):
            art += rect(x + dx - 2, y + 2, 4, 10, BONE)
            art += '<path d="M%d %d q3 -6 0 -10 q-3 4 0 10 z" fill="%s"/>' % (x + dx, y + 2, CANDLE)
        frames.append(('lights%d' % i, x - 20, y - 18, 40, 46, art))
    write_map('lights', 'Ravenhill\'s candle sconces (lights1, lights3 to lights6).', frames)


def counter_buffet():
    frames = []
    for level in (0, 1):
        wood, trim = ('#3b271e', '#7a6a4a') if level == 0 else ('#2a1a14', GOLD)
        art = rect(744, 530, 130, 50, wood, 'rx="3" stroke="%s" stroke-width="2"' % INK)
        art += rect(740, 524, 138, 8, trim, 'rx="2"')
        art += rect(760, 544, 98, 18, '#2b2238', 'rx="2"') + rect(766, 552, 86, 2, trim)
        # The sign hangs on the wall above the desk: the hearts of the group
        # at the desk and of the queue float where a sign on the desk would be.
        art += ''.join(rect(x, 466, 2, 8, trim) for x in (776, 840))
        art += rect(766, 472, 86, 22, '#2b2238', 'rx="3" stroke="%s" stroke-width="2"' % trim)
        art += ('<text x="809" y="488" font-family="DejaVu Serif" font-size="12" font-weight="bold" fill="%s" '
                'text-anchor="middle">RECEPTION</text>' % (CANDLE if level else BONE))
        # A candle and the guest book on the desk.
        art += rect(752, 506, 6, 18, BONE) + '<path d="M755 %d q3 -6 0 -10 q-3 4 0 10 z" fill="%s"/>' % (506, CANDLE)
        art += rect(836, 516, 28, 8, '#55232b')
        frames.append(('counter_%d' % level, 736, 464, 146, 118, art))
    # The buffet is the kitchen's serving hatch in the lobby wall: its sill
    # and dishes stand above the hearts of the queue's last places, which
    # wait on the floor before it.
    buffet = ('<path d="M384 546 V488 q80 -30 156 0 V546 z" fill="#2a1a14" stroke="%s" stroke-width="3"/>'
              % INK)
    buffet += '<path d="M392 530 V494 q72 -24 140 0 V530 z" fill="#5a3a22"/>'
    buffet += ''.join(rect(x, 500, 3, 30, '#3b271e') for x in (420, 462, 504))
    buffet += rect(380, 530, 164, 10, BONE, 'rx="3"') + rect(386, 540, 152, 6, '#3b271e')
    buffet += rect(380, 530, 164, 3, '#5a1f3c')
    for cx in (372, 552):
        buffet += rect(cx - 2, 500, 4, 20, BONE) + rect(cx - 6, 520, 12, 4, GOLD) + (
            '<path d="M%d 500 q3 -6 0 -10 q-3 4 0 10 z" fill="%s"/>' % (cx, CANDLE))
    frames.append(('buffet_0', 364, 470, 196, 78, buffet))
    write_map('counter_buffet', 'Ravenhill\'s reception desk by counter level (counter_0, counter_1) and the '
              'buffet\'s serving hatch in the lobby wall (buffet_0).', frames)


def lounge_seat():
    # The game centres the seat on a point 29 pixels above floor 2's line.
    h = 58
    art = ('<path d="M8 %d V8 q20 -12 40 0 V%d z" fill="#4b2352" stroke="%s" stroke-width="2"/>' % (h - 16, h - 16, INK) +
           rect(4, h - 24, 48, 14, '#5a2a62', 'rx="4"') + rect(2, h - 30, 8, 22, '#2a1c18', 'rx="3"') +
           rect(46, h - 30, 8, 22, '#2a1c18', 'rx="3"') + rect(6, h - 10, 4, 10, '#2a1c18') +
           rect(46, h - 10, 4, 10, '#2a1c18') + '<circle cx="28" cy="14" r="3" fill="%s"/>' % GOLD)
    write_image('sofa', 56, h, art, 'The lounge\'s high-backed armchair of Ravenhill (violet velvet, black oak).')


# How much lower each oblique piece of the manor's shaft is drawn, so that on
# a rising wall (mirrored, lifted by the oblique offsets) its holes and cabin
# meet the floors.
MANOR_OBLIQUE_DROP = {'elevator_hole_obl.svg': 35, 'elevator_doorframe_obl.svg': 32,
                      'elevator_inside_obl.svg': 6, 'elevator_inside_obl_patch.svg': 6}


def elevators():
    """The first hotel's elevator pieces as an iron cage lift (the manor's
    lift has no door picture)."""
    src = os.path.join(base.OUT, '..', 'venue1', 'elevator')
    swap = {'#d9dde3': '#5c5470', '#7d848e': '#241c2e', '#b9c7d6': '#8a7fa0', '#8c7a4a': '#140c1c',
            '#b08d57': '#3b271e', '#a77b52': '#4a4458', '#c39a6b': '#57506a', '#d8b15a': '#c9a24a',
            '#26232b': '#120a16', '#34303a': '#1d1426', '#4a4552': '#2e2438'}
    os.makedirs(os.path.join(base.OUT, 'elevator'), exist_ok=True)
    for name in sorted(os.listdir(src)):
        if name.startswith('elevator_door_'):
            continue
        text = open(os.path.join(src, name)).read()
        for a, b in swap.items():
            text = text.replace(a, b)
        text = base.lowered(text, MANOR_OBLIQUE_DROP.get(name, 0))
        generated.write(os.path.join(base.OUT, 'elevator', name), text)


def effect_pictures():
    """The small pictures of the manor's effects: a bat for the batter and a
    puff of mist for the VIP suite's smoke."""
    fx = os.path.join(ASSETS, 'hotel', 'fx')
    generated.write(os.path.join(fx, 'batwing.svg'),
                    '<svg xmlns="http://www.w3.org/2000/svg" width="28" height="16" viewBox="0 0 28 16">\n'
                    '<!-- A bat in flight, for the manor\'s batter effect. -->\n'
                    '<path d="M14 8 C10 1 5 3 1 1 C5 8 8 10 14 11 C20 10 23 8 27 1 C23 3 18 1 14 8 Z" fill="#1a1226" '
                    'stroke="#b9a8d8" stroke-width="0.8"/><circle cx="12.8" cy="8.5" r="0.8" fill="#ff5a5a"/>'
                    '<circle cx="15.2" cy="8.5" r="0.8" fill="#ff5a5a"/>\n</svg>\n')
    generated.write(os.path.join(fx, 'mist.svg'),
                    '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">\n'
                    '<!-- A soft puff of mist, for the haunted suite\'s smoke. -->\n'
                    '<defs><radialGradient id="g"><stop offset="0" stop-color="#e8e4f0" stop-opacity="0.9"/>'
                    '<stop offset="1" stop-color="#e8e4f0" stop-opacity="0"/></radialGradient></defs>\n'
                    '<circle cx="24" cy="24" r="24" fill="url(#g)"/>\n</svg>\n')


if __name__ == '__main__':
    walls()
    floors()
    lobby()
    windows()
    items()
    lights()
    counter_buffet()
    lounge_seat()
    elevators()
    effect_pictures()
