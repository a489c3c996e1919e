#!/usr/bin/env python3
"""The intro pictures of the third hotel (the Grand Regent) for the level
intro panel: "default" (660 x 150) and "lvl21" to "lvl30" (660 x 200), the
grand city hotel at dusk between the city's towers, with a badge of what
the level brings. Writes data/bundle/assets/hotel/intro/intro3.svg and
intro3.xml, and the Regent for the story and endless maps
(hotel/venues/venue3.svg, venuelocked3.svg, and in the maps' backgrounds).
Run: python3 tools/boardart/venue3intro.py"""
import introart

INK, MARBLE, VELVET, GOLD, DUSK = '#3a2418', '#ece4dc', '#7d1f2e', '#f6c945', '#4b5d86'


def facade(x, y, w, h, floors):
    """The Regent's front: marble storeys of arched windows over a columned
    entrance with a velvet awning, a dome and a flag."""
    b = '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" stroke="%s" stroke-width="2.5"/>' % (x, y, w, h, MARBLE, INK)
    b += '<path d="M%g %g q%g %g %g 0 z" fill="#9bb0c6" stroke="%s" stroke-width="2.5"/>' % (
        x + w * 0.3, y, w * 0.2, -h * 0.28, w * 0.4, INK)
    b += '<path d="M%g %g v%g" stroke="%s" stroke-width="2"/><path d="M%g %g h14 l-4 5 l4 5 h-14 z" fill="%s"/>' % (
        x + w / 2, y - h * 0.14, -h * 0.14, INK, x + w / 2, y - h * 0.28, VELVET)
    rows = floors
    storey = (h * 0.7) / rows
    cols = 6
    for r in range(rows):
        for c in range(cols):
            wx = x + w * 0.08 + c * (w * 0.84 / cols)
            wy = y + 8 + r * storey
            lit = '#ffd877' if (r * 7 + c * 3) % 4 else '#2b3553'
            b += '<path d="M%g %g v%g h%g v-%g a%g %g 0 0 0 -%g 0 z" fill="%s" stroke="%s" stroke-width="1.5"/>' % (
                wx, wy + storey * 0.75, -storey * 0.45, w * 0.08, storey * 0.45, w * 0.04, w * 0.04, w * 0.08, lit, INK)
    base = y + h
    b += '<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (x + w * 0.3, base - h * 0.28, w * 0.4, 5, GOLD)
    b += ''.join('<rect x="%g" y="%g" width="%g" height="%g" fill="#fffaf2" stroke="%s" stroke-width="1.5"/>' % (
        x + w * (0.32 + k * 0.1), base - h * 0.27, w * 0.03, h * 0.27, INK) for k in range(4))
    b += '<path d="M%g %g h%g l-8 14 h-%g z" fill="%s" stroke="%s" stroke-width="1.5"/>' % (
        x + w * 0.36, base - h * 0.2, w * 0.28, w * 0.28 - 16, VELVET, INK)
    b += '<rect x="%g" y="%g" width="%g" height="%g" fill="#a9c3d6" stroke="%s" stroke-width="1.5"/>' % (
        x + w * 0.43, base - h * 0.14, w * 0.14, h * 0.14, INK)
    return b


def city(h):
    b = '<rect x="0" y="0" width="660" height="%d" rx="10" fill="%s"/>' % (h, DUSK)
    b += '<rect x="0" y="%d" width="660" height="%d" fill="#e7977a" opacity="0.45"/>' % (h * 0.55, h * 0.3)
    b += ''.join('<circle cx="%d" cy="%d" r="1.6" fill="#ffffff"/>' % (29 + (i * 113) % 610, 8 + (i * 37) % (h // 3))
                 for i in range(14))
    base = h - 24
    for i, (x, w, t) in enumerate(((10, 70, 90), (90, 50, 120), (150, 60, 70), (470, 60, 110), (540, 46, 80),
                                   (592, 60, 130))):
        b += '<rect x="%d" y="%d" width="%d" height="%d" fill="#2b3553"/>' % (x, base - t, w, t)
        b += ''.join('<rect x="%d" y="%d" width="5" height="6" fill="#ffd36b"/>' % (x + 8 + (k * 13) % (w - 14),
                                                                                base - t + 10 + (k * 17) % (t - 20))
                     for k in range(i + 3))
    b += '<rect x="0" y="%d" width="660" height="24" fill="#6d6a66"/>' % base
    b += '<rect x="0" y="%d" width="660" height="4" fill="#b8aca0"/>' % base
    b += ''.join('<rect x="%d" y="%d" width="3" height="30" fill="%s"/><circle cx="%d" cy="%d" r="5" fill="#ffe9a0"/>'
                 % (x, base - 30, INK, x + 1, base - 32) for x in (190, 460))
    b += facade(220, base - 128 * h / 200, 220, 128 * h / 200 - 2, 3)
    return b


BADGES = {
    21: '<path d="M-14 14 v-14 a14 14 0 0 1 28 0 v14 z" fill="#9bb0c6"/><rect x="-18" y="14" width="36" height="5" fill="%s"/>' % GOLD,
    22: '<rect x="-10" y="-18" width="20" height="36" rx="4" fill="#2b2b2b"/><rect x="-6" y="-13" width="12" height="20" fill="#9fd0e8"/>',
    23: '<ellipse cx="0" cy="6" rx="18" ry="11" fill="#b07a4a"/><circle cx="14" cy="-6" r="9" fill="#b07a4a"/><circle cx="18" cy="-8" r="2" fill="#2b2b2b"/>',
    24: '<path d="M-8 -20 q8 -6 16 0 l4 34 h-24 z" fill="#2b4f7a"/><rect x="-20" y="16" width="40" height="6" rx="3" fill="%s"/>' % VELVET,
    25: '<circle cx="0" cy="-4" r="14" fill="#fff3b0" stroke="#2b2b2b" stroke-width="2"/><rect x="-6" y="10" width="12" height="10" fill="#6d6a66"/><path d="M-18 18 L18 -22" stroke="%s" stroke-width="4"/>' % VELVET,
    26: '<path d="M-6 -20 a18 18 0 1 0 20 22 a14 14 0 1 1 -20 -22 z" fill="#ffe9a8"/><text x="6" y="-6" font-family="DejaVu Sans" font-size="12" font-weight="bold" fill="#2b2b2b">z</text>',
    27: '<circle cx="0" cy="0" r="18" fill="#c0392b"/><circle cx="0" cy="0" r="8" fill="#ffd34d"/>',
    28: '<path d="M-16 20 v-22 a16 16 0 0 1 32 0 v22 l-6 -6 l-5 6 l-5 -6 l-5 6 l-5 -6 z" fill="#eef2f7" stroke="#8a8a8a"/><circle cx="-6" cy="-4" r="3" fill="#2b2b2b"/><circle cx="6" cy="-4" r="3" fill="#2b2b2b"/>',
    29: '<ellipse cx="-6" cy="6" rx="12" ry="8" fill="#b07a4a"/><ellipse cx="8" cy="10" rx="12" ry="8" fill="#8a5a3a"/><circle cx="8" cy="-8" r="7" fill="#ffe9a8"/>',
    30: '<path d="M0 -20 l6 13 h14 l-11 9 l4 14 l-13 -8 l-13 8 l4 -14 l-11 -9 h14 z" fill="%s"/>' % GOLD,
}


def badge(level):
    return introart.badge(INK, BADGES[level])


def intro():
    pictures = [('default', 150, city(150))] + [('lvl%d' % n, 200, city(200) + badge(n)) for n in range(21, 31)]
    introart.write_intro_sheet(3, 'the Grand Regent', pictures)


def regent():
    """The Regent as the map screens show it, in a 184 x 150 box."""
    b = '<ellipse cx="92" cy="142" rx="86" ry="8" fill="#000000" opacity="0.22"/>'
    b += '<rect x="8" y="132" width="168" height="10" fill="#b8aca0" stroke="%s" stroke-width="1.5"/>' % INK
    b += facade(30, 44, 124, 90, 3)
    return b


def write_map_pictures():
    introart.write_map_pictures(3, regent(), INK)


def put_on_map_backgrounds():
    """The maps' backgrounds show each hotel under its button picture: the
    Regent replaces the third hotel's group (placed at 420, 300) in both."""
    introart.put_on_map_backgrounds(420, 300, regent())


if __name__ == '__main__':
    intro()
    write_map_pictures()
    put_on_map_backgrounds()
