#!/usr/bin/env python3
"""The VIP suite of the third hotel, the Grand Regent: a city suite of
silk walls, tall windows over the skyline and a marble arch, its ten
decorations with their item buttons and the VIP guest, written as SVG
sources and frame maps under data/bundle/assets/hotel/winitems/venue3.
Frames are named as the game's catalogue asks for them
(windowitemswin_catalogue.cpp) and drawn in screen pixels, packed as
vipart.py packs the first hotel's.

    python3 tools/vipart/vipregent.py [data/bundle/assets]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vipart  # noqa: E402
from vipart import atlas, star, GOLD  # noqa: E402

if len(sys.argv) > 1:
    vipart.OUT = sys.argv[1]
D = "hotel/winitems/venue3/"
MARBLE, VEIN, VELVET, SILK, SILK2, DUSK = "#ece4dc", "#cbbfb4", "#7d1f2e", "#e9dcc0", "#1f4a3c", "#4b5d86"
WOOD = "#5a3423"


def r(x, y, w, h, fill, extra=""):
    return '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" %s/>' % (x, y, w, h, fill, extra)


# --- the room -------------------------------------------------------------

def wall(rich):
    b = r(0, 84, 1024, 440, SILK2 if rich else SILK)
    if rich:
        b += "".join(r(x, 84, 2, 440, "#275a49") for x in range(0, 1024, 18))
        b += "".join(r(x, 84, 12, 440, GOLD) for x in (60, 940))
    else:
        b += "".join('<path d="M%d %d l7 -10 l7 10 l-7 10 z" fill="#dccb9f"/>' % (x, y)
                     for x in range(20, 1024, 44) for y in range(120, 470, 40))
    b += r(0, 470, 1024, 54, WOOD if not rich else MARBLE) + r(0, 468, 1024, 4, GOLD)
    b += r(0, 84, 1024, 12, GOLD if rich else "#a48a5c")
    return (0, 84, 1024, 440, b)


def windows(tall):
    h = 230 if tall else 170
    b = ""
    for x in (330, 560):
        b += r(x, 130, 130, h, DUSK) + r(x, 130 + h * 0.6, 130, h * 0.4, "#e7977a", 'opacity="0.5"')
        b += "".join(r(x + 8 + k * 24, 130 + h - 30 - (k % 3) * 22, 18, 30 + (k % 3) * 22, "#2b3553") for k in range(5))
        b += r(x - 8, 122, 146, h + 16, "none", 'stroke="%s" stroke-width="10" rx="4"' % (GOLD if tall else WOOD))
        b += r(x + 63, 130, 4, h, GOLD if tall else WOOD)
    return (318, 114, 384, h + 32, b)


def arch(rich):
    c = GOLD if rich else MARBLE
    b = ('<path d="M150 524 V230 q362 -200 724 0 V524 h-40 V240 q-322 -170 -644 0 V524 z" fill="%s" '
         'stroke="%s" stroke-width="3"/>' % (c, VEIN))
    b += "".join(r(x, 240, 40, 284, MARBLE, 'stroke="%s" stroke-width="2"' % VEIN) for x in (150, 834))
    return (146, 120, 732, 406, b)


def carpet(rich):
    b = r(0, 524, 1024, 116, "#8a5a3a") + "".join(r(x, 524, 2, 116, "#6d452b") for x in range(0, 1024, 48))
    if rich:
        b += '<ellipse cx="512" cy="590" rx="300" ry="36" fill="%s"/>' % VELVET
        b += '<ellipse cx="512" cy="590" rx="280" ry="28" fill="none" stroke="%s" stroke-width="4"/>' % GOLD
    else:
        b += r(300, 566, 424, 50, "#2f5d7a", 'rx="6"') + r(310, 574, 404, 34, "none", 'stroke="%s" stroke-width="3"' % GOLD)
    return (0, 524, 1024, 116, b)


def light_tables(second):
    """A bedside table with its lamp, either side of the bed."""
    x = 684 if second else 282
    b = r(x, 460, 52, 10, WOOD, 'rx="3"') + r(x + 21, 470, 10, 60, WOOD) + r(x + 10, 526, 32, 6, WOOD)
    b += r(x + 23, 420, 6, 40, GOLD) + '<path d="M%d 420 l8 -26 h22 l8 26 z" fill="#fff4d0" stroke="%s" stroke-width="2"/>' % (x + 4, GOLD)
    b += '<ellipse cx="%d" cy="412" rx="36" ry="14" fill="#fff1c0" opacity="0.3"/>' % (x + 26)
    return (x - 12, 380, 76, 156, b)


def bed():
    b = r(360, 420, 300, 90, "#f8f2e6", 'rx="10"') + r(360, 470, 300, 44, VELVET, 'rx="8"')
    b += r(340, 360, 30, 170, WOOD, 'rx="8"') + r(650, 420, 20, 110, WOOD, 'rx="6"')
    b += r(380, 400, 70, 30, "#ffffff", 'rx="12" stroke="#cfc3b4" stroke-width="2"')
    b += r(340, 354, 30, 10, GOLD, 'rx="4"')
    return (334, 350, 340, 184, b)


def chandelier():
    b = r(510, 84, 4, 60, GOLD)
    b += '<path d="M450 170 q62 40 124 0" fill="none" stroke="%s" stroke-width="6"/>' % GOLD
    b += "".join('<circle cx="%d" cy="%d" r="5" fill="#ffffff"/>' % (x, 180 + (x % 3) * 4) for x in range(456, 572, 14))
    b += "".join(r(x - 3, 140, 6, 18, "#fff4d0") + '<circle cx="%d" cy="136" r="6" fill="#ffe9a0"/>' % x
                 for x in (460, 486, 512, 538, 564))
    b += '<circle cx="512" cy="160" r="70" fill="#fff1c0" opacity="0.15"/>'
    return (440, 84, 144, 150, b)


def wall_lamps():
    b = ""
    for x in (250, 774):
        b += r(x - 2, 250, 4, 20, GOLD) + '<path d="M%d 250 h24 l-6 -20 h-12 z" fill="#fff4d0" stroke="%s" stroke-width="2"/>' % (x - 12, GOLD)
        b += '<circle cx="%d" cy="240" r="26" fill="#fff1c0" opacity="0.3"/>' % x
    return (220, 210, 584, 66, b)


def curtains():
    b = ""
    for x, flip in ((296, 1), (700, -1)):
        b += '<path d="M%d 110 h%d q%d 130 %d 290 h%d z" fill="%s"/>' % (x, 36 * flip, -20 * flip, 6 * flip, -42 * flip, VELVET)
        b += '<circle cx="%d" cy="280" r="6" fill="%s"/>' % (x + 16 * flip, GOLD)
    b += r(290, 104, 444, 10, GOLD, 'rx="4"')
    return (284, 100, 456, 314, b)


def desk_and_chair():
    b = r(176, 430, 100, 12, WOOD, 'rx="3"') + r(182, 442, 10, 88, WOOD) + r(260, 442, 10, 88, WOOD)
    b += r(190, 412, 26, 18, "#f8f2e6") + r(250, 402, 6, 28, GOLD)
    b += r(130, 440, 36, 36, VELVET, 'rx="8"') + r(134, 470, 6, 60, WOOD) + r(158, 470, 6, 60, WOOD)
    return (126, 398, 154, 136, b)


def flowertable_and_sofa():
    b = r(770, 460, 150, 50, VELVET, 'rx="10"') + r(760, 440, 22, 86, WOOD, 'rx="8"') + r(908, 440, 22, 86, WOOD, 'rx="8"')
    b += r(778, 446, 134, 28, "#9a2a3c", 'rx="10"')
    b += r(946, 470, 60, 8, WOOD) + r(972, 478, 8, 50, WOOD)
    b += '<path d="M964 470 q-8 -14 0 -26 h16 q8 12 0 26 z" fill="#2b4f7a"/>'
    b += "".join('<circle cx="%d" cy="%d" r="7" fill="%s"/>' % (972 + dx, 436 + dy, c)
                 for dx, dy, c in ((-10, -4, "#d94a6a"), (0, -14, "#f2c94c"), (10, -4, "#d94a6a"), (0, 0, "#ffffff")))
    return (754, 416, 260, 116, b)


def wall_lamp_thumb():
    """One of the wall lamps seen close, for the item's button."""
    b = r(28, 30, 4, 24, GOLD) + '<path d="M14 30 h32 l-8 -24 h-16 z" fill="#fff4d0" stroke="%s" stroke-width="2"/>' % GOLD
    b += '<circle cx="30" cy="20" r="24" fill="#fff1c0" opacity="0.35"/>'
    return (0, 0, 60, 60, b)


def room_maps():
    atlas(D + "items1_0", [("9_light-tables", light_tables(False)), ("11_light-tables_2.png", light_tables(True)),
                           ("10_bed", bed()), ("12_chandelier", chandelier()), ("13_walllamps", wall_lamps()),
                           ("14_deskandchair", desk_and_chair()), ("15_flowertableandsofa", flowertable_and_sofa())],
          "The suite's furniture by name: bedside lamps, bed, chandelier, wall lamps, desk and chair, sofa.")
    atlas(D + "items1_1", [("3_wall1", wall(False))], "The suite's cream damask walls.")
    atlas(D + "items1_2", [("4_wall2", wall(True))], "The suite's green silk walls with gold pilasters.")
    atlas(D + "items1_3", [("5_windows1", windows(False)), ("6_windows2", windows(True))],
          "The windows over the skyline: plain, then tall with gilded frames.")
    atlas(D + "items1_4", [("1_carpet1", carpet(False))], "The parquet with a blue rug.")
    atlas(D + "items1_5", [("2_carpet2", carpet(True))], "The parquet with the oval velvet carpet.")
    atlas(D + "items1_6", [("7_curtains", curtains())], "The velvet curtains on a gilded rail.")
    atlas(D + "items1_7", [("8_arc1", arch(False))], "The marble arch framing the room.")
    atlas(D + "items1_8", [("9_arc2", arch(True))], "The gilded arch framing the room.")


# --- buttons and guest ----------------------------------------------------

# Thumbnails of items 0 to 9 (the catalogue's item numbers).
THUMBS = [lambda: light_tables(False), lambda: carpet(True), lambda: wall(True), bed, chandelier, wall_lamp_thumb,
          curtains, lambda: windows(True), desk_and_chair, flowertable_and_sofa]


def icons():
    vipart.suite_icons(D, "The Regent suite's", THUMBS)


def guest():
    # A lady in an evening gown with a white stole.
    kind = dict(hair="#3a2418", hairstyle="bun", dress=True, legs="#f7cda8", shoes="#7a1028", acc=["fur"])
    atlas(D + "customer", vipart.guest_frames(kind, VELVET),
          "The Regent's VIP guest in evening dress: normal, happy, delighted.")


if __name__ == "__main__":
    room_maps()
    icons()
    guest()
