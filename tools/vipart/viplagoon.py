#!/usr/bin/env python3
"""The VIP suite of the fourth hotel, the Tiki Lagoon: a beach bungalow of
bamboo and teak open on the lagoon, its ten decorations (a tiki head, the
floor and its carpet, a vase of hibiscus, the walls, the canopy bed, the
pillows and leis, the tiki torches, a rattan vanity, a rock waterfall, a
hammock) with their item buttons and the VIP guest, written as SVG sources
and frame maps under data/bundle/assets/hotel/winitems/venue4. Frames are
named as the game's catalogue asks for them (windowitemswin_catalogue.cpp)
and drawn in screen pixels, packed as vipart.py packs the first hotel's.

    python3 tools/vipart/viplagoon.py [data/bundle/assets]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vipart  # noqa: E402
from vipart import atlas  # noqa: E402

if len(sys.argv) > 1:
    vipart.OUT = sys.argv[1]
D = "hotel/winitems/venue4/"
BAMBOO, BAMBOO_D, TEAK, TEAK_D, THATCH = "#dcb877", "#b98f4e", "#7a4322", "#4e2813", "#c9a25a"
LAGOON, CORAL, SAND, LEAF, LEAF_D, SUN = "#2fb7c4", "#e8643c", "#f3d9a0", "#3f9a4a", "#2a6e35", "#ffd36b"


def r(x, y, w, h, fill, extra=""):
    return '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" %s/>' % (x, y, w, h, fill, extra)


def view(x, y, w, h):
    """The lagoon through the bungalow's opening."""
    b = r(x, y, w, h, "#8fd3ec") + r(x, y + h * 0.45, w, h * 0.2, "#ffd99a", 'opacity="0.6"')
    b += '<circle cx="%g" cy="%g" r="22" fill="%s"/>' % (x + w * 0.72, y + h * 0.42, SUN)
    b += r(x, y + h * 0.55, w, h * 0.45, LAGOON)
    b += "".join(r(x + 20 + (k * 71) % (w - 40), y + h * 0.62 + (k % 3) * 12, 26, 3, "#bff0f2") for k in range(8))
    b += '<ellipse cx="%g" cy="%g" rx="40" ry="8" fill="#5fa35a"/>' % (x + w * 0.3, y + h * 0.56)
    return b


# --- the room -------------------------------------------------------------

def wall(rich):
    b = r(0, 84, 1024, 440, TEAK if rich else BAMBOO)
    if rich:
        for x in range(20, 1024, 140):
            b += r(x, 110, 100, 330, "#f1e2c2", 'rx="4"')
            b += "".join('<path d="M%d %d l8 12 l8 -12 z" fill="%s"/>' % (xx, y, CORAL if (y // 24) % 2 else TEAK)
                         for y in range(124, 420, 24) for xx in range(x + 8, x + 84, 18))
    else:
        b += "".join(r(x, 84, 14, 440, BAMBOO_D, 'rx="6"') + r(x + 3, 84, 3, 440, "#ecd29a") +
                     "".join(r(x - 1, y, 16, 3, "#8f6a33") for y in range(110, 520, 60))
                     for x in range(0, 1024, 22))
    # The opening onto the lagoon, between teak posts.
    b += view(300, 120, 424, 250)
    b += r(292, 112, 440, 12, TEAK_D, 'rx="3"') + r(288, 112, 14, 266, TEAK_D) + r(722, 112, 14, 266, TEAK_D)
    b += r(288, 370, 448, 12, TEAK_D, 'rx="3"')
    # The thatch under the ceiling and the skirting.
    b += r(0, 84, 1024, 16, THATCH) + "".join('<path d="M%d 98 l9 18 l9 -18 z" fill="#9c7636"/>' % x
                                               for x in range(0, 1024, 18))
    b += r(0, 470, 1024, 54, TEAK_D if rich else TEAK) + r(0, 468, 1024, 4, CORAL if rich else TEAK_D)
    return (0, 84, 1024, 440, b)


def carpet(rich):
    b = r(0, 524, 1024, 116, "#c7954f") + "".join(r(x, 524, 2, 116, "#a4773b") for x in range(0, 1024, 26))
    if rich:
        b += '<ellipse cx="512" cy="590" rx="300" ry="38" fill="#c98a44"/>'
        b += '<ellipse cx="512" cy="590" rx="282" ry="30" fill="none" stroke="%s" stroke-width="5"/>' % LAGOON
        b += "".join('<path d="M%d 590 l10 -8 l10 8 l-10 8 z" fill="%s"/>' % (x, CORAL) for x in range(300, 720, 34))
    else:
        b += r(330, 566, 364, 48, "#d9b36a", 'rx="6"') + r(340, 574, 344, 32, "none",
                                                           'stroke="%s" stroke-width="3" rx="4"' % TEAK)
    return (0, 524, 1024, 116, b)


def tiki_head():
    x, base = 180, 530
    b = r(x, base - 170, 84, 170, "#8a5a2e", 'rx="14" stroke="%s" stroke-width="3"' % TEAK_D)
    b += r(x - 6, base - 176, 96, 22, TEAK_D, 'rx="8"')
    b += r(x + 12, base - 140, 22, 18, "#2a1608", 'rx="4"') + r(x + 50, base - 140, 22, 18, "#2a1608", 'rx="4"')
    b += r(x + 36, base - 118, 12, 30, "#6e4422", 'rx="4"')
    b += r(x + 14, base - 78, 56, 22, "#f2e6c8", 'rx="6" stroke="#2a1608" stroke-width="3"')
    b += "".join(r(x + 18 + k * 10, base - 78, 2, 22, "#2a1608") for k in range(5))
    b += r(x + 6, base - 40, 72, 8, CORAL, 'rx="3"')
    return (x - 10, base - 180, 106, 184, b)


def flower_vase():
    cx, base = 930, 530
    b = '<path d="M%d %d q-20 -30 -6 -60 h36 q14 30 -6 60 z" fill="%s" stroke="%s" stroke-width="2"/>' % (
        cx - 12, base, LAGOON, TEAK_D)
    b += "".join('<path d="M%d %d q%d %d %d %d" fill="none" stroke="%s" stroke-width="4"/>' % (
        cx + 6, base - 58, dx // 2, -30, dx, -70, LEAF_D) for dx in (-40, -10, 20, 40))
    b += "".join('<circle cx="%d" cy="%d" r="13" fill="%s"/><circle cx="%d" cy="%d" r="4" fill="%s"/>' % (
        cx + 6 + dx, base - 128 + dy, c, cx + 6 + dx, base - 128 + dy, SUN)
        for dx, dy, c in ((-40, 4, CORAL), (-10, -12, "#e8346c"), (20, 0, CORAL), (40, -6, "#f28a3c")))
    return (cx - 60, base - 150, 120, 154, b)


def bed():
    b = r(380, 420, 290, 84, "#fbf4e6", 'rx="10"') + r(380, 468, 290, 40, LAGOON, 'rx="8"')
    b += r(370, 250, 14, 280, TEAK, 'rx="4"') + r(666, 250, 14, 280, TEAK, 'rx="4"')
    b += '<path d="M360 256 q165 -50 330 0 v10 h-330 z" fill="%s"/>' % THATCH
    b += '<path d="M384 266 q20 120 0 170 M666 266 q-20 120 0 170" fill="none" stroke="#ffffff" stroke-width="14" opacity="0.7"/>'
    b += r(370, 390, 24, 140, TEAK_D, 'rx="6"')
    return (356, 220, 336, 314, b)


def pillows():
    b = r(396, 400, 64, 28, "#ffffff", 'rx="12" stroke="#d9c8a8" stroke-width="2"')
    b += r(460, 404, 56, 26, CORAL, 'rx="12"')
    b += "".join('<circle cx="%d" cy="%d" r="6" fill="%s"/>' % (540 + k * 11, 470 + (k % 2) * 4,
                                                                ("#e8346c", SUN, CORAL, "#f28a3c")[k % 4])
                 for k in range(10))
    return (392, 396, 180, 86, b)


def torches():
    b = ""
    for x in (320, 704):
        b += r(x - 4, 300, 8, 230, "#7a5a2a") + "".join(r(x - 5, y, 10, 4, "#4e3416") for y in range(330, 530, 30))
        b += '<path d="M%d 290 h24 l-6 24 h-12 z" fill="%s" stroke="%s" stroke-width="2"/>' % (x - 12, THATCH, TEAK_D)
        b += '<path d="M%d 290 q-14 -20 0 -44 q14 24 0 44 z" fill="#f06a1c"/>' % x
        b += '<path d="M%d 288 q-6 -12 0 -24 q6 12 0 24 z" fill="#ffe27a"/>' % x
        b += '<circle cx="%d" cy="270" r="34" fill="#ffd37a" opacity="0.25"/>' % x
    return (280, 230, 470, 304, b)


def vanity():
    x = 748
    b = '<ellipse cx="%d" cy="330" rx="44" ry="56" fill="#cfe9ef" stroke="%s" stroke-width="8"/>' % (x + 54, "#c98a44")
    b += '<path d="M%d 312 l20 -14" stroke="#ffffff" stroke-width="4"/>' % (x + 34)
    b += r(x, 396, 108, 14, "#c98a44", 'rx="4"') + r(x + 6, 410, 8, 120, "#a06a30") + r(x + 94, 410, 8, 120, "#a06a30")
    b += r(x + 20, 384, 14, 12, CORAL, 'rx="3"') + r(x + 70, 380, 10, 16, LAGOON, 'rx="3"')
    return (x - 4, 266, 116, 268, b)


def waterfall():
    b = '<path d="M40 530 q-10 -160 30 -260 q40 -20 90 0 q30 100 20 260 z" fill="#7d7168" stroke="#4a423c" stroke-width="3"/>'
    b += '<path d="M86 280 q-4 120 0 230" stroke="#bff0f2" stroke-width="18" fill="none" opacity="0.85"/>'
    b += '<path d="M98 280 q4 120 0 230" stroke="#ffffff" stroke-width="5" fill="none" opacity="0.8"/>'
    b += '<ellipse cx="92" cy="524" rx="70" ry="12" fill="%s"/>' % LAGOON
    b += "".join('<path d="M%d %d q%d -24 %d -50" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % (
        x, y, dx, dx * 2, LEAF) for x, y, dx in ((44, 340, -8), (150, 320, 8), (52, 470, -10), (160, 480, 10)))
    return (20, 258, 180, 280, b)


def hammock():
    """A hammock between two palms on the beach, seen through the opening."""
    b = ""
    for x, lean in ((350, 1), (674, -1)):
        b += '<path d="M%d 370 q%d -90 %d -200" fill="none" stroke="#8a6a3a" stroke-width="10"/>' % (x, 8 * lean, 14 * lean)
        b += "".join('<path d="M%d 172 q%d %d %d %d" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round"/>'
                     % (x + 14 * lean, dx // 2, -18, dx, dy, LEAF) for dx, dy in ((-50, 14), (50, 16), (-30, 34), (34, 34)))
    b += '<path d="M364 250 L410 290 M660 250 L614 290" stroke="#8a6a3a" stroke-width="3"/>'
    b += '<path d="M400 290 q112 70 224 0 q-112 34 -224 0 z" fill="%s" stroke="%s" stroke-width="2"/>' % (CORAL, TEAK_D)
    b += "".join('<path d="M%d %d v10" stroke="#ffffff" stroke-width="3"/>' % (410 + k * 22, 296 + int(30 - abs(5 - k) * 5))
                 for k in range(10))
    b = ('<clipPath id="hv"><rect x="302" y="124" width="420" height="246"/></clipPath>'
         '<g clip-path="url(#hv)">%s</g>' % b)
    return (290, 120, 444, 252, b)


def room_maps():
    atlas(D + "items1_0", [("1_carpet_1", carpet(False)), ("1_carpet_upgrade", carpet(True))],
          "The bungalow's bamboo floor with a plain mat, then with the woven oval carpet.")
    atlas(D + "items1_1", [("2_wall_1", wall(False))], "The bungalow's bamboo walls and the opening onto the lagoon.")
    atlas(D + "items1_2", [("3_flowervase", flower_vase()), ("4_tikihead", tiki_head()), ("5_mirrortable", vanity()),
                           ("6_waterfall", waterfall()), ("7_torch", torches()), ("8_hammock", hammock()),
                           ("10_pillow", pillows())],
          "The suite's decorations by name: hibiscus vase, tiki head, vanity, waterfall, torches, hammock, pillows.")
    atlas(D + "items1_3", [("2_wall_Upgrade", wall(True))], "The carved teak walls with tapa panels.")
    atlas(D + "items1_4", [("9_bed", bed())], "The canopy bed under its thatch.")


# --- buttons and guest ----------------------------------------------------

# Thumbnails of items 0 to 9 (the catalogue's item numbers).
THUMBS = [tiki_head, lambda: (392, 546, 240, 90, carpet(True)[4]), flower_vase, lambda: wall(True), bed, pillows, torches, vanity,
          waterfall, hammock]


def icons():
    vipart.suite_icons(D, "The Tiki Lagoon suite's", THUMBS)


def guest():
    # A holidaymaker in a coral sundress and a sun hat.
    kind = dict(hair="#3a2010", hairstyle="long", dress=True, legs="#e0ac80", shoes="#ffd36b", acc=["sunhat"])
    atlas(D + "customer", vipart.guest_frames(kind, "#e8643c"),
          "The Tiki Lagoon's VIP guest in a sundress and a sun hat: normal, happy, delighted.")


if __name__ == "__main__":
    room_maps()
    icons()
    guest()
