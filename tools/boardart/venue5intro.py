#!/usr/bin/env python3
"""The intro pictures of the fifth hotel (Ravenhill Manor) for the level
intro panel: "default" (660 x 150) and "lvl41" to "lvl50" (660 x 200), the
manor on its hill under the moon, bats over its towers and candles in its
windows, with a badge of what the level brings. Writes
data/bundle/assets/hotel/intro/intro5.svg and intro5.xml, and the manor in
the glow of the chosen hotel for the maps' buttons (hotel/venues/venue5.svg);
otherwise the maps show their own picture of the manor (the haunted scene).
Run: python3 tools/boardart/venue5intro.py"""
import introart

INK, STONE, ROOF, NIGHT, CANDLE, GOLD = '#140c1c', '#6b5a86', '#2e2342', '#1b2340', '#ffd27a', '#f6c945'


def bat(x, y, s=1.0):
    return ('<path d="M%g %g c%g %g %g %g %g %g c%g %g %g %g %g %g c%g %g %g %g %g %g c%g %g %g %g %g %g z" '
            'fill="%s"/>' % (x, y, -4 * s, -7 * s, -9 * s, -5 * s, -13 * s, -7 * s, 4 * s, 7 * s, 7 * s, 9 * s,
                             13 * s, 10 * s, 6 * s, -1 * s, 9 * s, -3 * s, 13 * s, -10 * s, -4 * s, 2 * s,
                             -9 * s, 0, -13 * s, 7 * s, INK))


def manor(x, base, w, h):
    """The manor: a gabled hall between two towers, lit windows."""
    b = '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" stroke="%s" stroke-width="2.5"/>' % (
        x + w * 0.18, base - h * 0.62, w * 0.64, h * 0.62, STONE, INK)
    b += '<path d="M%g %g L%g %g L%g %g z" fill="%s" stroke="%s" stroke-width="2.5"/>' % (
        x + w * 0.14, base - h * 0.62, x + w * 0.5, base - h * 0.95, x + w * 0.86, base - h * 0.62, ROOF, INK)
    for tx in (x, x + w * 0.8):
        b += '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" stroke="%s" stroke-width="2.5"/>' % (
            tx, base - h * 0.8, w * 0.2, h * 0.8, '#5e4f78', INK)
        b += '<path d="M%g %g L%g %g L%g %g z" fill="%s" stroke="%s" stroke-width="2.5"/>' % (
            tx - 4, base - h * 0.8, tx + w * 0.1, base - h * 1.12, tx + w * 0.2 + 4, base - h * 0.8, ROOF, INK)
        for k in range(2):
            b += ('<path d="M%g %g v-%g a%g %g 0 0 1 %g 0 v%g z" fill="%s"/>'
                  % (tx + w * 0.06, base - h * (0.18 + 0.3 * k), h * 0.1, w * 0.04, w * 0.04, w * 0.08, h * 0.1,
                     CANDLE if k else '#2b2238'))
    for c in range(5):
        for r in range(2):
            lit = CANDLE if (c * 3 + r * 5) % 4 else '#2b2238'
            b += ('<path d="M%g %g v-%g a%g %g 0 0 1 %g 0 v%g z" fill="%s" stroke="%s" stroke-width="1.2"/>'
                  % (x + w * (0.24 + c * 0.11), base - h * (0.1 + 0.26 * r), h * 0.12, w * 0.03, w * 0.03,
                     w * 0.06, h * 0.12, lit, INK))
    b += ('<path d="M%g %g v-%g q%g -%g %g 0 v%g z" fill="#2a1a14" stroke="%s" stroke-width="2"/>'
          % (x + w * 0.45, base, h * 0.14, w * 0.05, h * 0.08, w * 0.1, h * 0.14, INK))
    return b


def night(h):
    b = '<rect x="0" y="0" width="660" height="%d" rx="10" fill="%s"/>' % (h, NIGHT)
    b += '<rect x="0" y="%d" width="660" height="%d" fill="#3b2a5a" opacity="0.5"/>' % (h * 0.5, h * 0.5)
    b += ''.join('<circle cx="%d" cy="%d" r="1.5" fill="#ffffff"/>' % (23 + (i * 131) % 610, 8 + (i * 41) % (h // 2))
                 for i in range(16))
    b += '<circle cx="120" cy="%d" r="30" fill="#f4f0d8"/><circle cx="132" cy="%d" r="28" fill="%s"/>' % (
        h * 0.3, h * 0.26, NIGHT)
    # The hill, the dead trees, the path and the graveyard's crosses.
    b += '<path d="M0 %d Q200 %d 330 %d T660 %d V%d H0 z" fill="#141a2a"/>' % (h - 30, h - 70, h - 60, h - 36, h)
    b += ('<path d="M60 %d q6 -30 2 -60 M62 %d l16 -14 M60 %d l-14 -12 M560 %d q-4 -26 0 -50 M560 %d l12 -10" '
          'stroke="#0c0f1e" stroke-width="5" fill="none"/>' % (h - 36, h - 70, h - 56, h - 36, h - 64))
    b += ''.join('<path d="M%d %d v-16 M%d %d h10" stroke="#4a4458" stroke-width="3"/>' % (x, h - 30, x - 5, h - 40)
                 for x in (430, 456, 482))
    b += manor(220, h - 58 * h / 200, 220, 118 * h / 200)
    b += bat(300, h * 0.16, 1.2) + bat(360, h * 0.24, 0.9) + bat(470, h * 0.12, 1.0) + bat(190, h * 0.4, 0.8)
    return b


BADGES = {
    41: '<path d="M-14 16 v-20 a14 14 0 0 1 28 0 v20 l-5 -5 l-5 5 l-4 -5 l-4 5 l-5 -5 z" fill="#eef2f7" stroke="#8a8a8a"/><circle cx="-5" cy="-4" r="3" fill="#2b2b2b"/><circle cx="5" cy="-4" r="3" fill="#2b2b2b"/>',
    42: '<rect x="-10" y="-18" width="20" height="36" rx="4" fill="#2b2b2b"/><rect x="-6" y="-13" width="12" height="20" fill="#9fd0e8"/>',
    43: '<ellipse cx="0" cy="6" rx="18" ry="11" fill="#b07a4a"/><circle cx="14" cy="-6" r="9" fill="#b07a4a"/><circle cx="18" cy="-8" r="2" fill="#2b2b2b"/>',
    44: '<rect x="-14" y="-20" width="28" height="40" fill="none" stroke="#2e2438" stroke-width="4"/><path d="M-14 -6 h28 M-14 8 h28 M0 -20 v40" stroke="#2e2438" stroke-width="2"/>',
    45: '<circle cx="0" cy="-4" r="14" fill="#fff3b0" stroke="#2b2b2b" stroke-width="2"/><rect x="-6" y="10" width="12" height="10" fill="#6d6a66"/><path d="M-18 18 L18 -22" stroke="#5a1f3c" stroke-width="4"/>',
    46: '<path d="M-6 -20 a18 18 0 1 0 20 22 a14 14 0 1 1 -20 -22 z" fill="#ffe9a8"/><text x="6" y="-6" font-family="DejaVu Sans" font-size="12" font-weight="bold" fill="#2b2b2b">z</text>',
    47: '<circle cx="0" cy="0" r="18" fill="#c0392b"/><circle cx="0" cy="0" r="8" fill="#ffd34d"/>',
    48: '<path d="M-22 14 v-14 a10 10 0 0 1 20 0 v14 l-5 -4 l-5 4 l-5 -4 z M2 14 v-14 a10 10 0 0 1 20 0 v14 l-5 -4 l-5 4 l-5 -4 z" fill="#eef2f7" stroke="#8a8a8a"/>',
    49: '<ellipse cx="-6" cy="6" rx="12" ry="8" fill="#b07a4a"/><ellipse cx="8" cy="10" rx="12" ry="8" fill="#8a5a3a"/><circle cx="8" cy="-8" r="7" fill="#ffe9a8"/>',
    50: '<path d="M0 -20 l6 13 h14 l-11 9 l4 14 l-13 -8 l-13 8 l4 -14 l-11 -9 h14 z" fill="%s"/>' % GOLD,
}


def badge(level):
    return introart.badge(INK, BADGES[level], '#e8e0f0')


def intro():
    pictures = [('default', 150, night(150))] + [('lvl%d' % n, 200, night(200) + badge(n)) for n in range(41, 51)]
    introart.write_intro_sheet(5, 'Ravenhill Manor', pictures)


def chosen():
    """The manor under its night sky in the 184 x 150 box of the map buttons,
    as the intro pictures draw it: lit windows, the moon, bats, the
    graveyard's stones and a dead tree."""
    b = '<ellipse cx="92" cy="142" rx="86" ry="8" fill="#000000" opacity="0.22"/>'
    b += '<ellipse cx="92" cy="72" rx="90" ry="70" fill="%s"/>' % NIGHT
    b += '<ellipse cx="92" cy="106" rx="90" ry="36" fill="#3b2a5a" opacity="0.5"/>'
    b += ''.join('<circle cx="%d" cy="%d" r="1.3" fill="#ffffff"/>' % p for p in ((40, 26), (70, 14), (150, 12), (108, 44)))
    b += '<circle cx="122" cy="22" r="12" fill="#f4f0d8"/><circle cx="128" cy="19" r="10" fill="%s"/>' % NIGHT
    b += '<path d="M6 142 Q92 118 178 142 z" fill="#263a2c"/>'
    b += manor(12, 140, 160, 110)
    b += ''.join('<path d="M%d 142 v-11 a6 6 0 0 1 12 0 v11 z" fill="#8a8698" stroke="%s" stroke-width="1.5"/>' % (x, INK)
                 for x in (150, 166))
    b += ('<path d="M6 142 C10 112 6 98 16 80 M13 94 l-10 -8 M12 102 l10 -10" stroke="#2a1c18" stroke-width="4" '
          'fill="none" stroke-linecap="round"/>')
    b += bat(92, 16, 0.7) + bat(58, 30, 0.55)
    introart.write_chosen_picture(5, b)


if __name__ == '__main__':
    intro()
    chosen()
