#!/usr/bin/env python3
"""Draws the board art of the fourth hotel, the Tiki Lagoon (an island resort
of bamboo, thatch and carved teak on a turquoise lagoon): corridor walls and
floors by upgrade level, with open terraces on floors 1 and 2 left of the
rooms and a window behind the lounge of floor 3 where the lagoon shows (the
outside views, drawn behind the walls); the lobby (its back wall and floor
in one picture, drawn before the corridor walls) with the beach entrance on
the left; the decor (tikis and plants, the band's instruments, the entrance
torches, the small tiki torch, the terrace daybed, the lobby carpet, the
lounge's low table and its peacock chairs); the bamboo lanterns; the
reception and the buffet; the elevator pieces. The eight fires of the
resort burn on its torches and on the fire bowl of floor 1's terrace
(scripts/venuefx.lua holds their places). Writes each frame map as an SVG
with its ".xml" into data/bundle/assets/hotel/map/venue4, with the frame
helpers of the lodge's script.
Run: python3 tools/boardart/venue4art.py"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import generated  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import venue2art as base  # noqa: E402

ASSETS = generated.assets_root()
base.OUT = os.path.join(ASSETS, 'hotel', 'map', 'venue4')
rect, write_map, write_image, masked, W = base.rect, base.write_map, base.write_image, base.masked, base.W
FLOORS = base.FLOORS
LOBBY_TOP, LOBBY_FLOOR = base.LOBBY_TOP, base.LOBBY_FLOOR
BAMBOO, BAMBOO_D, TEAK, TEAK_D = '#dcb877', '#b98f4e', '#7a4322', '#4e2813'
THATCH, THATCH_D = '#c9a25a', '#9c7636'
LAGOON, LAGOON_D, SAND, CORAL, SUNSET = '#2fb7c4', '#1b8796', '#f3d9a0', '#e8643c', '#f7a451'
LEAF, LEAF_D = '#3f9a4a', '#2a6e35'
# Rooms start at column 28 on floors 1 and 2: left of them open terraces.
TERRACE = 356
# The outside views, holes in the walls: the terraces' openings and the
# window behind floor 3's lounge.
VIEWS = [(22, 170, 310, 92), (22, 324, 310, 92), (672, 16, 156, 80)]


def bamboo_poles(x, top, h, w=12):
    art = rect(x, top, w, h, BAMBOO_D, 'rx="4"') + rect(x + 3, top, 3, h, '#ecd29a')
    art += ''.join(rect(x - 1, y, w + 2, 3, '#8f6a33', 'rx="1"') for y in range(top + 20, top + h - 6, 34))
    return art


# --- corridors and terraces ---

def wall_band(top, bottom, level):
    out = []
    if level == 0:
        # Woven rattan over a teak wainscot.
        out.append(rect(0, top, W, bottom - top, BAMBOO))
        for y in range(top + 8, bottom - 36, 10):
            for x in range((y // 10 % 2) * 10, W, 20):
                out.append(rect(x, y, 10, 5, '#caa463'))
        out.append(rect(0, bottom - 34, W, 34, TEAK))
        out.append(''.join('<path d="M%d %d l9 -12 l9 12 z" fill="#9a5a30"/>' % (x, bottom - 8)
                           for x in range(4, W, 24)))
        out.append(rect(0, bottom - 37, W, 4, '#5a3018'))
    else:
        # Carved teak with tapa cloth panels and a coral band.
        out.append(rect(0, top, W, bottom - top, TEAK))
        for x in range(18, W, 110):
            out.append(rect(x, top + 14, 84, bottom - top - 54, '#f1e2c2', 'rx="3"'))
            for k in range(4):
                y = top + 22 + k * 16
                if y > bottom - 54:
                    break
                out.append(''.join('<path d="M%d %d l7 10 l7 -10 z" fill="%s"/>'
                                   % (xx, y, '#7a4322' if k % 2 else CORAL) for xx in range(x + 4, x + 70, 14)))
        out.append(rect(0, bottom - 34, W, 34, TEAK_D))
        out.append(rect(0, bottom - 24, W, 6, CORAL))
        out.append(rect(0, bottom - 37, W, 4, '#e9c46a'))
    out.append(rect(0, top, W, 6, THATCH_D))
    return ''.join(out)


def view_frames(level):
    out = ''
    for x, y, w, h in VIEWS:
        out += rect(x - 6, y - 6, w + 12, 8, TEAK_D if level else TEAK, 'rx="3"')
        out += bamboo_poles(x - 8, y - 4, h + 10, 10) + bamboo_poles(x + w - 2, y - 4, h + 10, 10)
        if w > 200:
            out += bamboo_poles(x + w / 2 - 5, y - 4, h + 10, 10)
        out += rect(x - 4, y + h - 4, w + 8, 8, TEAK_D, 'rx="2"')
    return out


def terrace_posts():
    """The terraces' thatched eaves and the stone fire bowl on floor 1."""
    art = ''
    for top, line, _ in FLOORS[1:]:
        art += ''.join('<path d="M%d %d l14 14 l14 -14 z" fill="%s"/>' % (x, top + 4, THATCH_D)
                       for x in range(0, TERRACE, 22))
    # The lava-stone fire bowl between floor 1's view and the small tiki.
    line = FLOORS[2][1]
    art += rect(172, line - 40, 36, 40, '#5b5550', 'rx="4"') + rect(176, line - 40, 28, 5, '#7a726b')
    art += '<path d="M160 %d q30 22 60 0 z" fill="#3d3935"/>' % (line - 42)
    art += rect(160, line - 46, 60, 6, '#6e6862', 'rx="3"')
    # A tiki torch at the right end of each terrace.
    for _, l, _ in FLOORS[1:]:
        art += torch(346, l, 60)
    return art


def walls():
    frames = []
    for level in (0, 1):
        art = ''.join(wall_band(t, b, level) for t, b, _ in FLOORS)
        art = masked(art, VIEWS) + view_frames(level) + terrace_posts()
        frames.append(('wall_%d' % level, 0, 0, W, LOBBY_TOP, art))
    write_map('wall', 'The Tiki Lagoon\'s corridors: woven rattan over teak (wall_0) or carved teak with '
              'tapa cloth panels (wall_1); holes for the lagoon views of the terraces and the lounge.', frames)


def floors():
    frames = []
    for level in (0, 1):
        art = ''
        for n, (_, line, end) in enumerate(FLOORS):
            h = end - line
            if level == 0:
                art += rect(0, line, W, h, '#c7954f') + rect(0, line, W, 4, '#e2b86e')
                art += ''.join(rect(x + (n * 13) % 26, line + 4, 2, h - 8, '#a4773b') for x in range(0, W, 26))
            else:
                art += rect(0, line, W, h, '#8d5a2e') + rect(0, line + 7, W, h - 12, '#d9b36a')
                art += ''.join('<path d="M%d %d l6 6 l-6 6 l-6 -6 z" fill="%s"/>' % (x, line + 12, LAGOON_D)
                               for x in range(10, W, 30))
                art += rect(0, line + 7, W, 2, LAGOON) + rect(0, end - 7, W, 2, LAGOON)
            art += rect(0, end - 4, W, 4, '#4e2813')
        frames.append(('floor_%d' % level, 0, FLOORS[0][1], W, FLOORS[2][2] - FLOORS[0][1], art))
    write_map('floor', 'The Tiki Lagoon\'s corridor and terrace floors (floor_<level>): bamboo decking, '
              'then woven mats edged in lagoon blue.', frames)


# --- the outside views ---

def lagoon(x, y, w, h, seed):
    sky = ('<linearGradient id="sky%d" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#6cc6e8"/>'
           '<stop offset="1" stop-color="#ffd99a"/></linearGradient>' % seed)
    art = sky + rect(x, y, w, h, 'url(#sky%d)' % seed)
    art += '<circle cx="%g" cy="%g" r="14" fill="#ffe27a"/>' % (x + w * (0.7 if seed % 2 else 0.3), y + h * 0.45)
    art += rect(x, y + h * 0.55, w, h * 0.45, LAGOON)
    art += ''.join(rect(x + ((k * 37 + seed * 11) % int(w)), y + h * 0.62 + (k % 3) * 8, 18, 2, '#bff0f2')
                   for k in range(int(w // 30)))
    art += '<path d="M%g %g q%g -10 %g 0 v%g h-%g z" fill="%s"/>' % (
        x, y + h * 0.86, w / 2, w, h * 0.14, w, SAND)
    for k in range(1 if w < 200 else 2):
        px = x + w * (0.18 + 0.6 * k) + seed * 4
        base_y = y + h
        art += '<path d="M%g %g q6 -30 16 -56" fill="none" stroke="#8a6a3a" stroke-width="5"/>' % (px, base_y)
        art += ''.join('<path d="M%g %g q%g %g %g %g" fill="none" stroke="%s" stroke-width="6" '
                       'stroke-linecap="round"/>' % (px + 16, base_y - 56, dx * 0.6, -14, dx, dy, LEAF)
                       for dx, dy in ((-28, 8), (26, 10), (-18, 20), (20, 22), (4, -6)))
    # A little island and a sailboat.
    art += '<ellipse cx="%g" cy="%g" rx="22" ry="5" fill="#5fa35a"/>' % (x + w * 0.5, y + h * 0.57)
    art += '<path d="M%g %g l10 -18 v18 z" fill="#ffffff"/>' % (x + w * 0.42, y + h * 0.6)
    return art


def outside():
    frames = [('outsideview%d' % (i + 1), x, y, w, h, lagoon(x, y, w, h, i + 1))
              for i, (x, y, w, h) in enumerate(VIEWS)]
    write_map('outsideview', 'The lagoon seen from the terraces of floors 2 and 1 and behind the lounge of '
              'floor 3 (outsideview1 to outsideview3): sky, sea, beach and palms.', frames)


# --- lobby ---

def lobby():
    frames = []
    top, h = LOBBY_TOP, LOBBY_FLOOR - LOBBY_TOP
    floor_h = 768 - LOBBY_FLOOR
    for level in (0, 1):
        # The back wall: thatch-lined lava stone, open to the beach on the left.
        art = rect(0, top, W, h, '#eab47c' if level == 0 else '#f0c48a')
        art += ''.join(rect(x, top + 22, 64, h - 40, '#f3cf9c' if level == 0 else '#f7dcae', 'rx="4"')
                       for x in range(160, W, 120))
        art += ''.join(rect(x + 6, top + 30 + k * 18, 52, 6, '#d99a5e', 'rx="3"')
                       for x in range(160, W, 120) for k in range(4))
        art += ''.join(rect(x, top, 14, h, TEAK, 'rx="3"') + rect(x + 3, top + 20, 8, 8, CORAL, 'rx="2"')
                       for x in range(136, W, 120))
        art += rect(0, top, W, 14, THATCH) + ''.join(
            '<path d="M%d %d l7 16 l7 -16 z" fill="%s"/>' % (x, top + 12, THATCH_D) for x in range(0, W, 14))
        art += rect(0, LOBBY_FLOOR - 12, W, 12, TEAK_D)
        # The open beach entrance.
        art += rect(6, top + 20, 108, h - 20, '#9fdcef')
        art += rect(6, top + 56, 108, h - 56, LAGOON) + rect(6, top + 84, 108, h - 84, SAND)
        art += '<path d="M14 %d q10 -24 26 -40" fill="none" stroke="#8a6a3a" stroke-width="4"/>' % (LOBBY_FLOOR - 10)
        art += ''.join('<path d="M40 %d q%d -10 %d %d" fill="none" stroke="%s" stroke-width="5" '
                       'stroke-linecap="round"/>' % (LOBBY_FLOOR - 50, dx // 2, dx, dy, LEAF)
                       for dx, dy in ((-22, 8), (22, 6), (-12, 16), (14, 16)))
        art += bamboo_poles(0, top + 14, h - 14, 10) + bamboo_poles(110, top + 14, h - 14, 10)
        art += rect(0, top + 14, 124, 10, TEAK, 'rx="3"')
        art += rect(14, top + 26, 90, 18, TEAK_D, 'rx="4"')
        art += ('<text x="59" y="%d" font-family="DejaVu Sans" font-size="11" font-weight="bold" fill="#f7d58a" '
                'text-anchor="middle">ALOHA</text>' % (top + 39))
        # The floor.
        if level == 0:
            fl = rect(0, LOBBY_FLOOR, W, floor_h, '#d7aa66')
            fl += ''.join(rect(0, y, W, 2, '#b9884a') for y in range(LOBBY_FLOOR + 18, 768, 18))
            fl += ''.join(rect(x + ((y - LOBBY_FLOOR) // 18 % 2) * 60, y, 2, 18, '#b9884a')
                          for y in range(LOBBY_FLOOR, 768, 18) for x in range(0, W, 120))
        else:
            fl = rect(0, LOBBY_FLOOR, W, floor_h, '#efe3c8')
            fl += ''.join('<path d="M%d %d l20 12 l-20 12 l-20 -12 z" fill="%s"/>'
                          % (x, y, (LAGOON, CORAL, '#e9c46a')[(x // 80 + y // 48) % 3])
                          for y in range(LOBBY_FLOOR + 10, 768, 48) for x in range(((y // 48) % 2) * 40, W + 40, 80))
        fl += rect(0, LOBBY_FLOOR, W, 4, TEAK_D)
        frames.append(('lobbyfloor_%d' % level, 0, top, W, 768 - top, art + fl))
    write_map('lobby', 'The Tiki Lagoon\'s lobby, back wall and floor in one picture (lobbyfloor_<level>): '
              'lava stone under a thatch fringe, the beach entrance on the left, a floor of teak planks, '
              'then of cream stone with a mosaic of lagoon, coral and sun.', frames)


# --- art ---

def tiki(cx, base, hgt, wood='#8a5a2e', face='#a86d38'):
    """A carved tiki statue hgt tall standing on base."""
    x, top = cx - 14, base - hgt
    art = rect(x, top, 28, hgt, wood, 'rx="6"')
    art += rect(x - 2, top, 32, 10, '#5a3418', 'rx="4"')
    for k, y in enumerate(range(top + 14, base - 10, 30)):
        art += rect(x + 3, y, 22, 20, face, 'rx="4"')
        art += rect(x + 6, y + 4, 6, 5, '#2a1608') + rect(x + 16, y + 4, 6, 5, '#2a1608')
        art += rect(x + 8, y + 13, 12, 4, '#f2e6c8' if k % 2 == 0 else '#2a1608', 'rx="2"')
    return art


def monstera(cx, base, s=1.0, colour=LEAF):
    return ''.join('<path d="M%g %g q%g %g %g %g q%g %g %g %g z" fill="%s"/>'
                   % (cx, base, dx * 0.2 * s, -30 * s, dx * s, dy * s, -dx * 0.1 * s, 16 * s, -dx * s, -dy * s,
                      colour if k % 2 else LEAF_D)
                   for k, (dx, dy) in enumerate(((-34, -40), (32, -44), (-16, -56), (14, -60), (0, -48))))


def pot(cx, base):
    return '<path d="M%g %g l6 -26 h28 l6 26 z" fill="%s"/>' % (cx - 20, base, TEAK) + rect(cx - 16, base - 26, 32, 4, '#5a3018')


def torch(cx, base, hgt):
    top = base - hgt
    art = rect(cx - 3, top + 16, 6, hgt - 16, '#7a5a2a') + ''.join(
        rect(cx - 4, y, 8, 3, '#4e3416') for y in range(top + 28, base, 22))
    art += '<path d="M%g %g h16 l-4 18 h-8 z" fill="%s" stroke="#5a3418" stroke-width="2"/>' % (cx - 8, top, THATCH_D)
    return art


def band():
    line = LOBBY_FLOOR
    # The little stage, a steel drum, two bongos and a ukulele on a stand.
    art = rect(456, line - 18, 142, 18, TEAK, 'rx="3"') + rect(456, line - 18, 142, 3, '#e9c46a')
    art += '<ellipse cx="484" cy="%d" rx="22" ry="7" fill="#c9ccd1" stroke="#6d7178" stroke-width="2"/>' % (line - 52)
    art += rect(462, line - 52, 44, 16, '#9ea3aa') + rect(480, line - 36, 4, 18, '#55595f')
    art += rect(468, line - 36, 3, 18, '#55595f') + rect(496, line - 36, 3, 18, '#55595f')
    for bx, bh in ((530, 40), (556, 32)):
        art += rect(bx - 10, line - 18 - bh, 20, bh, CORAL, 'rx="4"') + '<ellipse cx="%d" cy="%d" rx="10" ry="4" ' \
            'fill="#f3e6c8" stroke="#5a3018" stroke-width="1.5"/>' % (bx, line - 18 - bh)
    art += ('<path d="M582 %d l-4 -36" stroke="#5a3018" stroke-width="3"/>' % (line - 18) +
            '<ellipse cx="585" cy="%d" rx="9" ry="12" fill="#c98a44" stroke="#5a3018" stroke-width="2"/>' % (line - 40) +
            rect(582, line - 82, 5, 34, '#7a4a22') + '<circle cx="585" cy="%d" r="3" fill="#3a2010"/>' % (line - 40))
    return art


def art_map():
    frames = []
    line = LOBBY_FLOOR
    # The lobby wall's decor: tikis among plants either side, the band's
    # corner and the two entrance torches.
    # Under the reception sign the tiki is a short one.
    frames.append(('plantsandtikis', 262, line - 72, 108, 74,
                   monstera(290, line, 0.7) + tiki(316, line, 62) + monstera(344, line, 0.6, '#57b25c')))
    frames.append(('plantsandtikis2', 830, line - 104, 122, 106,
                   pot(850, line) + monstera(850, line - 24, 0.8) + tiki(890, line, 96, '#6e4422', '#965c2e') +
                   pot(928, line) + monstera(928, line - 24, 0.7, '#57b25c')))
    frames.append(('band-instruments', 450, line - 90, 152, 92, band()))
    for name, cx in (('entrancetorchs1', 136), ('entrancetorchs3', 228)):
        frames.append((name, cx - 10, line - 86, 20, 88, torch(cx, line, 86)))
    # The terraces: the daybed before floor 2's view, the small tiki torch
    # by floor 1's fire bowl.
    l2, l1 = FLOORS[1][1], FLOORS[2][1]
    bed = (rect(96, l2 - 30, 170, 16, '#f4ead6', 'rx="6"') + rect(90, l2 - 16, 182, 12, TEAK, 'rx="3"') +
           rect(96, l2 - 4, 8, 8, TEAK_D) + rect(258, l2 - 4, 8, 8, TEAK_D) +
           rect(100, l2 - 42, 34, 16, CORAL, 'rx="7"') + rect(138, l2 - 40, 30, 14, LAGOON, 'rx="7"') +
           '<path d="M90 %d q91 -70 182 0" fill="none" stroke="%s" stroke-width="5"/>' % (l2 - 16, THATCH_D))
    frames.append(('sofa', 86, l2 - 60, 192, 66, bed))
    frames.append(('smalltiki', 262, l1 - 82, 52, 84, tiki(288, l1, 54, '#8a5a2e') + torch(304, l1 - 50, 32)))
    # The lounge of floor 3 (its chairs stand at 698 and 800, the news rack
    # left of them): a palm-leaf mat under the chairs, a small palm in a pot
    # at its right end.
    l3 = FLOORS[0][1]
    table = ('<ellipse cx="749" cy="%d" rx="80" ry="7" fill="%s"/>' % (l3 + 10, LEAF_D) +
             '<ellipse cx="749" cy="%d" rx="70" ry="4" fill="none" stroke="#e9c46a" stroke-width="2"/>' % (l3 + 10) +
             pot(852, l3 + 6) + monstera(852, l3 - 18, 0.45, '#57b25c'))
    frames.append(('twinsofa', 664, l3 - 52, 212, 72, table))
    # The lobby carpet of the upgraded lobby: a woven mat with a border.
    frames.append(('carpet', 250, 616, 340, 56,
                   rect(254, 620, 332, 48, '#c98a44', 'rx="6"') +
                   rect(262, 628, 316, 32, 'none', 'stroke="%s" stroke-width="4" rx="4"' % LAGOON) +
                   ''.join('<path d="M%d 644 l8 -8 l8 8 l-8 8 z" fill="%s"/>' % (x, CORAL) for x in range(276, 566, 30))))
    write_map('art', 'The Tiki Lagoon\'s decor: tikis and plants (plantsandtikis, plantsandtikis2), the band '
              'corner, the entrance torches (entrancetorchs1, entrancetorchs3), the terrace daybed (sofa) and '
              'small tiki torch, the lounge\'s low table (twinsofa) and the lobby carpet.', frames)


def lights():
    frames = []
    spots = ((186, 34), (550, 34), (60, 188), (265, 188), (60, 342), (480, 476), (640, 476), (800, 476))
    for i, (x, y) in enumerate(spots):
        art = ('<circle cx="%d" cy="%d" r="18" fill="#ffd37a" opacity="0.35"/>' % (x, y + 12) +
               rect(x - 1, y - 10, 2, 10, '#5a3418') +
               '<path d="M%d %d q9 -6 18 0 l-3 22 q-6 4 -12 0 z" fill="#f7c65a" stroke="%s" stroke-width="2"/>'
               % (x - 9, y, TEAK) + rect(x - 9, y + 8, 18, 2, TEAK) + rect(x - 8, y + 15, 16, 2, TEAK))
        frames.append(('lights%d' % (i + 1), x - 20, y - 12, 40, 46, art))
    write_map('lights', 'The Tiki Lagoon\'s bamboo lanterns (lights1 to lights8).', frames)


def counter_buffet():
    frames = []
    for level in (0, 1):
        wood, trim = (TEAK, THATCH) if level == 0 else (TEAK_D, '#e9c46a')
        art = rect(252, 466, 132, 36, wood, 'rx="5" stroke="#2a1608" stroke-width="2"')
        art += '<path d="M248 470 l72 -10 l72 10 z" fill="%s"/>' % (THATCH_D if level == 0 else CORAL)
        art += rect(262, 474, 112, 14, '#f3e6c8', 'rx="3"')
        art += ('<text x="318" y="485" font-family="DejaVu Sans" font-size="9" font-weight="bold" '
                'fill="%s" text-anchor="middle">RECEPTION</text>' % TEAK_D)
        art += ''.join('<circle cx="%d" cy="495" r="3" fill="%s"/>' % (266 + c * 15, trim) for c in range(8))
        frames.append(('counter_%d' % level, 246, 458, 146, 48, art))
    frames.append(('buffet_0', 762, 606, 196, 44,
                   rect(766, 612, 188, 12, '#f4ead0', 'rx="4"') + rect(772, 624, 176, 20, TEAK) +
                   ''.join('<path d="M%d 624 l6 10 l6 -10 z" fill="%s"/>' % (x, THATCH) for x in range(774, 946, 12)) +
                   rect(766, 608, 188, 6, LAGOON)))
    write_map('counter_buffet', 'The Tiki Lagoon\'s reception under its thatch by counter level (counter_0, '
              'counter_1) and the buffet table of the lobby (buffet_0).', frames)


def lounge_seat():
    # A rattan peacock chair; the game centres the picture on its seat point
    # high on floor 3, so the chair is drawn at the foot of a tall picture.
    h = 2 * (FLOORS[0][1] - 50) - 4
    y0 = h - 70
    art = ('<path d="M6 %d q31 -50 62 0 v34 h-62 z" fill="#c98a44" stroke="#7a4a22" stroke-width="3"/>' % (y0 + 34) +
           ''.join('<path d="M37 %d l%d -34" stroke="#7a4a22" stroke-width="2"/>' % (y0 + 40, dx)
                   for dx in (-26, -13, 0, 13, 26)) +
           rect(10, y0 + 40, 54, 14, LAGOON, 'rx="6"') + rect(14, y0 + 54, 46, 6, '#7a4a22') +
           '<path d="M20 %d l-6 12 M54 %d l6 12" stroke="#7a4a22" stroke-width="4"/>' % (y0 + 60, y0 + 60))
    write_image('sofa', 74, h, art, 'A rattan peacock chair of the Tiki Lagoon\'s lounge on floor 3.')


# How much lower each oblique shaft piece of the resort is drawn, so that on
# a rising wall (mirrored, lifted by the oblique offsets) its holes meet the
# floors; its oblique offsets are the lodge's.
LAGOON_OBLIQUE_DROP = {'elevator_hole_obl.svg': 15, 'elevator_doorframe_obl.svg': 15}


def elevators():
    """The first hotel's elevator pieces, in bamboo and teak."""
    src = os.path.join(base.OUT, '..', 'venue1', 'elevator')
    swap = {'#d9dde3': '#dcb877', '#7d848e': '#7a4322', '#b9c7d6': '#9fdcef', '#8c7a4a': '#4e2813',
            '#b08d57': '#7a4322', '#a77b52': '#b98f4e', '#c39a6b': '#dcb877', '#d8b15a': '#e8643c',
            '#26232b': '#2a1608', '#34303a': '#3a2010', '#4a4552': '#5a3418'}
    os.makedirs(os.path.join(base.OUT, 'elevator'), exist_ok=True)
    for name in sorted(os.listdir(src)):
        text = open(os.path.join(src, name)).read()
        for a, b in swap.items():
            text = text.replace(a, b)
        text = base.lowered(text, LAGOON_OBLIQUE_DROP.get(name, 0))
        generated.write(os.path.join(base.OUT, 'elevator', name), text)


if __name__ == '__main__':
    walls()
    floors()
    outside()
    lobby()
    art_map()
    lights()
    counter_buffet()
    lounge_seat()
    elevators()
