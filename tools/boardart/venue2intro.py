#!/usr/bin/env python3
"""The intro pictures of the second hotel (Frostfall Lodge) for the level
intro panel: "default" (660 x 150) and "lvl11" to "lvl20" (660 x 200), the
snowy lodge at dusk with a badge of what the level brings. Writes
data/bundle/assets/hotel/intro/intro2.svg and intro2.xml.
Also draws the lodge for the story and endless maps (hotel/venues/venue2.svg,
venuelocked2.svg, and in the maps' backgrounds).
Run: python3 tools/boardart/venue2intro.py"""
import introart

WALNUT, SNOW, PINE, RED, GOLD = '#5e2301', '#f4f8fb', '#2f6b45', '#a8342f', '#f6c945'


def lodge(h):
    b = '<rect x="0" y="0" width="660" height="%d" rx="10" fill="#3b4f79"/>' % h
    b += ''.join('<circle cx="%d" cy="%d" r="2" fill="#ffffff"/>' % (37 + (i * 97) % 600, 10 + (i * 53) % (h - 60))
                 for i in range(18))
    base = h - 30
    b += '<path d="M0 %d q160 -40 330 -10 q170 30 330 -10 v%d h-660 z" fill="%s"/>' % (base, h - base + 30, SNOW)
    b += ''.join('<path d="M%d %d l16 -44 l16 44 z" fill="%s"/>' % (x, base + 4, PINE) for x in (20, 60, 560, 604))
    # The lodge: log walls, a steep snowy roof, lit windows, a smoking chimney.
    b += '<rect x="190" y="%d" width="280" height="%d" fill="#8d5b38" stroke="%s" stroke-width="3"/>' % (
        base - 70, 70, WALNUT)
    b += ''.join('<rect x="190" y="%d" width="280" height="3" fill="#6a4126"/>' % y for y in range(base - 62, base, 10))
    b += '<path d="M170 %d L330 %d L490 %d Z" fill="%s" stroke="%s" stroke-width="3"/>' % (
        base - 68, base - 130, base - 68, SNOW, WALNUT)
    b += '<rect x="400" y="%d" width="22" height="40" fill="#6d6a66"/>' % (base - 120)
    b += ''.join('<circle cx="%d" cy="%d" r="%d" fill="#cfd6e0" opacity="0.7"/>' % (411 + k * 8, base - 128 - k * 12,
                                                                               6 + k * 2) for k in range(3))
    b += ''.join('<rect x="%d" y="%d" width="30" height="26" fill="#ffd877" stroke="%s" stroke-width="2"/>' % (
        x, base - 56, WALNUT) for x in (212, 262, 368, 418))
    b += '<rect x="312" y="%d" width="36" height="46" fill="#5b371f" stroke="%s" stroke-width="2"/>' % (base - 46,
                                                                                                  WALNUT)
    return b


BADGES = {
    11: '<circle cx="0" cy="0" r="18" fill="#f06a1c"/><circle cx="0" cy="4" r="9" fill="#ffd34d"/>',
    12: '<rect x="-10" y="-18" width="20" height="36" rx="4" fill="#2b2b2b"/><rect x="-6" y="-13" width="12" height="20" fill="#9fd0e8"/>',
    13: '<rect x="-16" y="-22" width="32" height="44" fill="#8d5b38"/><rect x="-10" y="-16" width="9" height="36" fill="#cfe6f2"/><rect x="1" y="-16" width="9" height="36" fill="#cfe6f2"/>',
    14: '<ellipse cx="0" cy="6" rx="18" ry="11" fill="#b07a4a"/><circle cx="14" cy="-6" r="9" fill="#b07a4a"/><circle cx="18" cy="-8" r="2" fill="#2b2b2b"/>',
    15: '<path d="M-8 -20 q8 -6 16 0 l4 34 h-24 z" fill="#6a8aa8"/><rect x="-20" y="16" width="40" height="6" rx="3" fill="%s"/>' % RED,
    16: '<circle cx="0" cy="-4" r="14" fill="#fff3b0" stroke="#2b2b2b" stroke-width="2"/><rect x="-6" y="10" width="12" height="10" fill="#6d6a66"/><path d="M-18 18 L18 -22" stroke="%s" stroke-width="4"/>' % RED,
    17: '<path d="M-6 -20 a18 18 0 1 0 20 22 a14 14 0 1 1 -20 -22 z" fill="#ffe9a8"/><text x="6" y="-6" font-family="DejaVu Sans" font-size="12" font-weight="bold" fill="#ffffff">z</text>',
    18: '<circle cx="0" cy="0" r="18" fill="%s"/><circle cx="0" cy="0" r="8" fill="#ffd34d"/>' % RED,
    19: '<path d="M-16 20 v-22 a16 16 0 0 1 32 0 v22 l-6 -6 l-5 6 l-5 -6 l-5 6 l-5 -6 z" fill="#eef2f7"/><circle cx="-6" cy="-4" r="3" fill="#2b2b2b"/><circle cx="6" cy="-4" r="3" fill="#2b2b2b"/>',
    20: '<path d="M0 -20 l6 13 h14 l-11 9 l4 14 l-13 -8 l-13 8 l4 -14 l-11 -9 h14 z" fill="%s"/>' % GOLD,
}


def badge(level):
    return introart.badge(WALNUT, BADGES[level])


def main():
    # The shorter default picture shows the whole lodge a quarter smaller.
    short = ('<rect x="0" y="0" width="660" height="150" rx="10" fill="#3b4f79"/>'
             '<g transform="translate(82.5,0) scale(0.75)">%s</g>' % lodge(200))
    pictures = [('default', 150, short)] + [('lvl%d' % n, 200, lodge(200) + badge(n)) for n in range(11, 21)]
    introart.write_intro_sheet(2, 'Frostfall Lodge', pictures)



def chalet():
    """The lodge as the map screens show it, in a 184 x 150 box."""
    w = '#5e2301'
    b = '<ellipse cx="92" cy="142" rx="86" ry="8" fill="#000000" opacity="0.22"/>'
    b += '<path d="M8 140 q40 -16 84 -6 q44 10 84 -4 v12 h-168 z" fill="%s" stroke="#c8d3dd" stroke-width="1.5"/>' % SNOW
    b += ''.join('<path d="M%d 136 l10 -30 l10 30 z" fill="%s" stroke="%s" stroke-width="1.5"/>' % (x, PINE, w)
                 for x in (6, 156))
    b += '<rect x="36" y="72" width="112" height="64" fill="#8d5b38" stroke="%s" stroke-width="2.5"/>' % w
    b += ''.join('<rect x="36" y="%d" width="112" height="2.5" fill="#6a4126"/>' % y for y in range(80, 136, 8))
    b += '<rect x="118" y="22" width="14" height="34" fill="#6d6a66" stroke="%s" stroke-width="2"/>' % w
    b += '<path d="M22 76 L92 22 L162 76 Z" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>' % (SNOW, w)
    b += '<path d="M30 76 L92 30 L154 76" fill="none" stroke="#c8d3dd" stroke-width="3"/>'
    b += ''.join('<rect x="%d" y="88" width="18" height="16" fill="#ffd877" stroke="%s" stroke-width="2"/>' % (x, w)
                 for x in (46, 120))
    b += '<path d="M80 60 h24 v12 h-24 z" fill="#ffd877" stroke="%s" stroke-width="2"/>' % w
    b += '<rect x="80" y="104" width="24" height="32" fill="#5b371f" stroke="%s" stroke-width="2"/>' % w
    b += ''.join('<circle cx="%d" cy="%d" r="%d" fill="#eef2f7" opacity="0.8"/>' % (128 + k * 6, 14 - k * 4, 4 + k)
                 for k in range(2))
    return b


def write_map_pictures():
    introart.write_map_pictures(2, chalet(), WALNUT)


def put_on_map_backgrounds():
    """The maps' backgrounds show each hotel under its button picture: the
    lodge replaces the second hotel's group (placed at 226, 128) in both."""
    introart.put_on_map_backgrounds(226, 128, chalet())


if __name__ == '__main__':
    main()
    write_map_pictures()
    put_on_map_backgrounds()
