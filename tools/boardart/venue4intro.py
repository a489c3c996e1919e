#!/usr/bin/env python3
"""The intro pictures of the fourth hotel (the Tiki Lagoon) for the level
intro panel: "default" (660 x 150) and "lvl31" to "lvl40" (660 x 200), the
thatched resort on its beach at sunset, palms and torches either side, with
a badge of what the level brings. Writes data/bundle/assets/hotel/intro/
intro4.svg and intro4.xml, and the resort for the story and endless maps
(hotel/venues/venue4.svg, venuelocked4.svg, and in the maps' backgrounds).
Run: python3 tools/boardart/venue4intro.py"""
import introart

INK, THATCH, BAMBOO, TEAK, LAGOON, CORAL, SUN, LEAF = ('#3a2010', '#c9a25a', '#e6c98a', '#7a4322', '#2fb7c4',
                                                       '#e8643c', '#ffd36b', '#3f9a4a')


def palm(x, base, h, lean=1):
    b = '<path d="M%g %g q%g %g %g %g" fill="none" stroke="#8a6a3a" stroke-width="%g" stroke-linecap="round"/>' % (
        x, base, 6 * lean, -h * 0.5, 14 * lean, -h, max(3, h / 14))
    tx, ty = x + 14 * lean, base - h
    b += ''.join('<path d="M%g %g q%g %g %g %g" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round"/>'
                 % (tx, ty, dx * 0.5, -h * 0.12, dx, dy, LEAF, max(4, h / 10))
                 for dx, dy in ((-h * 0.4, h * 0.1), (h * 0.4, h * 0.12), (-h * 0.26, h * 0.26), (h * 0.28, h * 0.26),
                                (0, -h * 0.08)))
    return b


def torch(x, base, h, flame=True):
    b = '<rect x="%g" y="%g" width="4" height="%g" fill="#7a5a2a"/>' % (x - 2, base - h, h)
    b += '<path d="M%g %g h12 l-3 10 h-6 z" fill="%s" stroke="%s" stroke-width="1.2"/>' % (x - 6, base - h, THATCH, INK)
    if flame:
        b += ('<path d="M%g %g q-7 -10 0 -20 q7 10 0 20 z" fill="#f06a1c"/><path d="M%g %g q-3 -6 0 -11 q3 5 0 11 z" '
              'fill="#ffe27a"/>' % (x, base - h, x, base - h))
    return b


def tiki(x, base, h):
    b = '<rect x="%g" y="%g" width="16" height="%g" rx="4" fill="#8a5a2e" stroke="%s" stroke-width="1.2"/>' % (
        x - 8, base - h, h, INK)
    for k, y in enumerate(range(int(base - h + 6), int(base - 8), 16)):
        b += '<rect x="%g" y="%g" width="3" height="3" fill="%s"/><rect x="%g" y="%g" width="3" height="3" fill="%s"/>' % (
            x - 5, y, INK, x + 2, y, INK)
        b += '<rect x="%g" y="%g" width="8" height="2" fill="%s"/>' % (x - 4, y + 7, '#f2e6c8' if k % 2 == 0 else INK)
    return b


def resort(x, y, w, h):
    """The resort: a long thatched house on stilts with bamboo walls and lit
    windows, a tall thatched roof over its middle and a tiki by the steps."""
    base = y + h
    body_top = y + h * 0.42
    b = '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" stroke="%s" stroke-width="2"/>' % (
        x, body_top, w, base - body_top, BAMBOO, INK)
    b += ''.join('<rect x="%g" y="%g" width="2" height="%g" fill="#c9a25a"/>' % (x + k * 9, body_top, base - body_top)
                 for k in range(1, int(w / 9)))
    # Roofs: two wings and a tall middle.
    b += '<path d="M%g %g L%g %g L%g %g Z" fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % (
        x - 10, body_top + 4, x + w * 0.25, body_top - h * 0.2, x + w * 0.5, body_top + 4, THATCH, INK)
    b += '<path d="M%g %g L%g %g L%g %g Z" fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % (
        x + w * 0.5, body_top + 4, x + w * 0.75, body_top - h * 0.2, x + w + 10, body_top + 4, THATCH, INK)
    b += '<path d="M%g %g L%g %g L%g %g Z" fill="#d8b46a" stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % (
        x + w * 0.28, body_top + 6, x + w * 0.5, y, x + w * 0.72, body_top + 6, INK)
    b += ''.join('<path d="M%g %g l%g %g" stroke="#9c7636" stroke-width="1.5"/>' % (
        x + w * 0.5, y + 6, (k - 3) * w * 0.06, h * 0.4) for k in range(7))
    cols = 6
    for c in range(cols):
        wx = x + w * 0.07 + c * (w * 0.88 / cols)
        lit = '#ffd877' if (c * 5) % 3 else '#ffb347'
        b += '<rect x="%g" y="%g" width="%g" height="%g" rx="2" fill="%s" stroke="%s" stroke-width="1.2"/>' % (
            wx, body_top + (base - body_top) * 0.18, w * 0.09, (base - body_top) * 0.32, lit, INK)
    # The entrance and its steps.
    b += '<path d="M%g %g v-%g a%g %g 0 0 1 %g 0 v%g z" fill="%s" stroke="%s" stroke-width="1.5"/>' % (
        x + w * 0.44, base, (base - body_top) * 0.5, w * 0.06, w * 0.06, w * 0.12, (base - body_top) * 0.5, TEAK, INK)
    b += tiki(x + w * 0.36, base, (base - body_top) * 0.55) + tiki(x + w * 0.64, base, (base - body_top) * 0.55)
    return b


def scene(h):
    b = ('<defs><linearGradient id="sk%d" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f7a451"/>'
         '<stop offset="0.7" stop-color="#ffd99a"/></linearGradient></defs>' % h)
    b += '<rect x="0" y="0" width="660" height="%d" rx="10" fill="url(#sk%d)"/>' % (h, h)
    b += '<circle cx="520" cy="%d" r="30" fill="%s" opacity="0.9"/>' % (h * 0.5, SUN)
    sea = h * 0.58
    b += '<rect x="0" y="%g" width="660" height="%g" fill="%s"/>' % (sea, h - sea, LAGOON)
    b += ''.join('<rect x="%d" y="%g" width="24" height="2" fill="#bff0f2"/>' % (30 + (i * 97) % 600, sea + 6 + (i % 4) * 7)
                 for i in range(12))
    sand = h - 28
    b += '<path d="M0 %g q330 -22 660 0 v28 h-660 z" fill="#f3d9a0"/>' % sand
    b += palm(30, h - 8, 110 * h / 200, 1) + palm(90, h - 6, 80 * h / 200, 1)
    b += palm(640, h - 8, 104 * h / 200, -1) + palm(470, h - 10, 72 * h / 200, -1)
    b += torch(170, h - 10, 44) + torch(430, h - 10, 44)
    b += resort(200, h - 8 - 130 * h / 200, 220, 130 * h / 200 - 8)
    return b


BADGES = {
    31: '<path d="M-16 16 q4 -30 16 -34 q12 4 16 34 z" fill="%s"/><rect x="-18" y="14" width="36" height="5" fill="%s"/>' % (THATCH, TEAK),
    32: '<ellipse cx="-2" cy="8" rx="16" ry="10" fill="#b07a4a"/><circle cx="12" cy="-4" r="8" fill="#b07a4a"/><path d="M-22 -14 l10 0 l-2 8 h-6 z" fill="#c9962e"/><text x="-17" y="-16" font-family="DejaVu Sans" font-size="10" font-weight="bold" fill="#2b2b2b">z</text>',
    33: '<circle cx="0" cy="-6" r="11" fill="#ffe0c0"/><circle cx="0" cy="-4" r="3" fill="#e8343c"/><path d="M-12 -14 l-8 -6 M12 -14 l8 -6" stroke="#e8643c" stroke-width="4"/><path d="M-8 8 q8 -4 16 0 l4 14 h-24 z" fill="#2b4f7a"/>',
    34: '<rect x="-18" y="-2" width="20" height="16" rx="3" fill="#b0602a"/><rect x="-2" y="-16" width="18" height="14" rx="3" fill="#2b8f7a"/><rect x="0" y="2" width="18" height="14" rx="3" fill="#e8643c"/>',
    35: '<circle cx="0" cy="-4" r="14" fill="#fff3b0" stroke="#2b2b2b" stroke-width="2"/><rect x="-6" y="10" width="12" height="10" fill="#6d6a66"/><path d="M-18 18 L18 -22" stroke="%s" stroke-width="4"/>' % CORAL,
    36: '<path d="M-6 -20 a18 18 0 1 0 20 22 a14 14 0 1 1 -20 -22 z" fill="#ffe9a8"/><ellipse cx="10" cy="14" rx="9" ry="6" fill="#b07a4a"/>',
    37: '<circle cx="0" cy="0" r="18" fill="#c0392b"/><circle cx="0" cy="0" r="8" fill="#ffd34d"/>',
    38: '<path d="M-16 20 v-22 a16 16 0 0 1 32 0 v22 l-6 -6 l-5 6 l-5 -6 l-5 6 l-5 -6 z" fill="#eef2f7" stroke="#8a8a8a"/><circle cx="-6" cy="-4" r="3" fill="#2b2b2b"/><circle cx="6" cy="-4" r="3" fill="#2b2b2b"/>',
    39: '<ellipse cx="-6" cy="6" rx="12" ry="8" fill="#b07a4a"/><ellipse cx="8" cy="10" rx="12" ry="8" fill="#8a5a3a"/><circle cx="8" cy="-8" r="7" fill="#ffe9a8"/>',
    40: '<path d="M0 -20 l6 13 h14 l-11 9 l4 14 l-13 -8 l-13 8 l4 -14 l-11 -9 h14 z" fill="%s"/>' % SUN,
}


def badge(level):
    return introart.badge(INK, BADGES[level])


def intro():
    pictures = [('default', 150, scene(150))] + [('lvl%d' % n, 200, scene(200) + badge(n)) for n in range(31, 41)]
    introart.write_intro_sheet(4, 'the Tiki Lagoon', pictures)


def lagoon_resort():
    """The resort as the map screens show it, in a 184 x 150 box."""
    b = '<ellipse cx="92" cy="142" rx="86" ry="8" fill="#000000" opacity="0.22"/>'
    b += '<path d="M4 142 q88 -16 176 0 z" fill="#f3d9a0" stroke="%s" stroke-width="1.5"/>' % INK
    b += palm(10, 140, 70, 1) + palm(172, 140, 62, -1)
    b += resort(30, 44, 124, 92)
    b += torch(24, 140, 34) + torch(160, 140, 34)
    return b


def write_map_pictures():
    introart.write_map_pictures(4, lagoon_resort(), INK)


def put_on_map_backgrounds():
    """The maps' backgrounds show each hotel under its button picture: the
    resort replaces the fourth hotel's group (placed at 612, 128) in both."""
    introart.put_on_map_backgrounds(612, 128, lagoon_resort())


if __name__ == '__main__':
    intro()
    write_map_pictures()
    put_on_map_backgrounds()
