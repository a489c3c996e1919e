#!/usr/bin/env python3
"""The VIP suite of the fifth hotel, Ravenhill Manor: a haunted bedchamber of
panelled walls, a gothic window on the moonlit hill, a canopy bed, a
grandfather clock and a censer whose mist curls over the little table, its
ten decorations with their item buttons and the VIP guest, written as SVG
sources and frame maps under data/bundle/assets/hotel/winitems/venue5.
Frames are named as the game's catalogue asks for them
(windowitemswin_catalogue.cpp) and drawn in screen pixels, packed as
vipart.py packs the first hotel's.

    python3 tools/vipart/viphaunted.py [data/bundle/assets]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vipart  # noqa: E402
from vipart import atlas, GOLD  # noqa: E402

if len(sys.argv) > 1:
    vipart.OUT = sys.argv[1]
D = "hotel/winitems/venue5/"
VIOLET, DAMASK, SILK, MOSS, NIGHT = "#5a4670", "#6b5582", "#2c4a40", "#5f8a63", "#1b2340"
WOOD, DARK, BONE, CANDLE, WINE = "#3b271e", "#2a1c18", "#e8e0cc", "#ffd27a", "#5a1f3c"


def r(x, y, w, h, fill, extra=""):
    return '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" %s/>' % (x, y, w, h, fill, extra)


def flame(x, y):
    return '<path d="M%g %g q4 -8 0 -14 q-4 6 0 14 z" fill="%s"/>' % (x, y, CANDLE)


def cobweb(x, y, rad, flip=1):
    out = ""
    for k in range(5):
        a = k / 4.0
        out += '<path d="M%g %g L%g %g" stroke="#e8e4f0" stroke-width="1.2" opacity="0.5"/>' % (
            x, y, x + flip * rad * (1 - a), y + rad * a)
    for s in (0.4, 0.75):
        out += '<path d="M%g %g Q%g %g %g %g" fill="none" stroke="#e8e4f0" stroke-width="1.2" opacity="0.45"/>' % (
            x + flip * rad * s, y, x + flip * rad * s * 0.55, y + rad * s * 0.55, x, y + rad * s)
    return out


# --- the room -------------------------------------------------------------

def floor(rich):
    b = r(0, 524, 1024, 116, DARK if not rich else "#2a1a14")
    if rich:
        b += "".join(r(x, 524, 60, 116, "#3b2a24" if (x // 64) % 2 else "#33241e") for x in range(0, 1024, 64))
        b += r(0, 524, 1024, 4, GOLD)
    else:
        b += "".join(r(x, 524, 2, 116, "#1d1216") for x in range(0, 1024, 52))
        b += "".join(r(x + 10, 560 + (x % 3) * 20, 20, 2, "#1d1216") for x in range(0, 1024, 104))
    return (0, 524, 1024, 116, b)


def wall(rich):
    b = r(0, 84, 1024, 440, SILK if rich else VIOLET)
    if rich:
        b += "".join(r(x, 84, 5, 390, "#5a3f6e") for x in range(0, 1024, 28))
    else:
        b += "".join('<path d="M%d %d q7 -12 14 0 q-7 12 -14 0 z" fill="%s"/>' % (x, y, DAMASK)
                     for x in range(16, 1024, 48) for y in range(120, 460, 40))
        b += cobweb(0, 84, 70) + cobweb(1024, 84, 60, -1)
    b += r(0, 474, 1024, 50, WOOD) + r(0, 470, 1024, 4, GOLD if rich else "#1d1216")
    b += "".join(r(x, 480, 50, 38, "none", 'stroke="%s" stroke-width="2"' % (GOLD if rich else "#1d1216"))
                 for x in range(8, 1024, 60))
    b += r(0, 84, 1024, 10, "#1d1216")
    return (0, 84, 1024, 440, b)


def windows(grand):
    """The gothic window over the hill: small, then tall with stained glass."""
    h = 250 if grand else 190
    x, w = 430, 164
    b = '<path d="M%d %d v-%d q%d -70 %d 0 v%d z" fill="%s"/>' % (x, 130 + h, h - 40, w / 2, w, h - 40, NIGHT)
    b += '<circle cx="%d" cy="%d" r="26" fill="#f4f0d8"/>' % (x + 110, 200)
    b += '<path d="M%d %d q%d -50 %d 0 z" fill="#0c0f1e"/>' % (x, 130 + h, w / 2, w)
    b += ('<path d="M%d %d q8 -50 4 -90 M%d %d l14 -16 M%d %d l-12 -14" stroke="#0c0f1e" stroke-width="5" fill="none"/>'
          % (x + 40, 130 + h - 10, x + 44, 130 + h - 60, x + 42, 130 + h - 45))
    if grand:
        for k, c in enumerate(("#7a3355", "#2c6a5a", "#6b5582")):
            b += '<path d="M%d %d l12 -20 l12 20 l-12 20 z" fill="%s" opacity="0.8"/>' % (x + 20 + k * 50, 150, c)
    b += r(x + w / 2 - 3, 100, 6, h + 30, DARK) + r(x, 120 + h * 0.55, w, 5, DARK)
    b += '<path d="M%d %d v-%d q%d -70 %d 0 v%d" fill="none" stroke="%s" stroke-width="10"/>' % (
        x - 4, 134 + h, h - 36, w / 2 + 4, w + 8, h - 36, GOLD if grand else DARK)
    return (x - 12, 64, w + 24, h + 80, b)


def carpet():
    b = '<ellipse cx="512" cy="588" rx="290" ry="34" fill="%s"/>' % WINE
    b += '<ellipse cx="512" cy="588" rx="268" ry="26" fill="none" stroke="%s" stroke-width="4"/>' % GOLD
    b += "".join('<path d="M%d 588 l10 -8 l10 8 l-10 8 z" fill="#7a3355"/>' % x for x in range(300, 720, 44))
    return (218, 550, 588, 76, b)


def table():
    """The tall pedestal table on the left with the censer whose mist rises."""
    b = '<ellipse cx="205" cy="282" rx="40" ry="9" fill="%s"/>' % WOOD
    b += '<path d="M196 282 h18 l-4 100 q14 60 22 136 h-54 q8 -76 22 -136 z" fill="%s"/>' % DARK
    b += r(176, 516, 58, 6, DARK)
    b += '<path d="M189 276 q16 16 32 0 z" fill="#8f8a7a"/><circle cx="205" cy="270" r="8" fill="#6e6a5e"/>'
    b += r(230, 252, 6, 24, BONE) + flame(233, 252)
    return (160, 230, 90, 296, b)


def bed():
    b = r(350, 230, 14, 300, DARK) + r(660, 230, 14, 300, DARK) + r(346, 222, 332, 14, DARK)
    b += '<path d="M364 236 q30 120 -4 190 h-6 v-190 z" fill="%s"/><path d="M660 236 q-30 120 4 190 h6 v-190 z" fill="%s"/>' % (WINE, WINE)
    b += r(364, 236, 296, 24, WINE) + "".join('<path d="M%d 260 q8 12 16 0" fill="%s"/>' % (x, WINE) for x in range(364, 660, 16))
    b += r(364, 420, 296, 90, "#ece4dc", 'rx="8"') + r(364, 462, 296, 52, "#4b2352", 'rx="6"')
    b += r(384, 400, 80, 30, "#ffffff", 'rx="12" stroke="#cfc3b4" stroke-width="2"')
    return (340, 216, 344, 318, b)


def chandeliers():
    b = ""
    for cx in (260, 764):
        b += r(cx - 1, 84, 3, 50, DARK)
        b += '<path d="M%d 150 q50 24 100 0" fill="none" stroke="%s" stroke-width="5"/>' % (cx - 50, DARK)
        for dx in (-44, -22, 0, 22, 44):
            b += r(cx + dx - 3, 128, 6, 18, BONE) + flame(cx + dx, 128)
        b += '<circle cx="%d" cy="126" r="46" fill="%s" opacity="0.16"/>' % (cx, CANDLE)
        b += cobweb(cx - 50, 150, 20)
    return (200, 84, 624, 96, b)


# The clock stands between the censer table and the bed, where the heroine
# (at the suite's left) never hides it.
CLOCK_DX = 206


def clock():
    b = r(56, 250, 60, 270, WOOD, 'stroke="%s" stroke-width="3"' % DARK)
    b += '<path d="M50 254 q36 -40 72 0 z" fill="%s"/>' % DARK
    b += '<circle cx="86" cy="296" r="24" fill="%s" stroke="%s" stroke-width="3"/>' % (BONE, GOLD)
    b += '<path d="M86 296 l0 -16 M86 296 l10 6" stroke="%s" stroke-width="3"/>' % DARK
    b += r(70, 340, 32, 130, "#1d1216") + '<circle cx="86" cy="440" r="10" fill="%s"/>' % GOLD
    b += r(82, 340, 3, 96, GOLD)
    return (46 + CLOCK_DX, 210, 80, 314, '<g transform="translate(%d 0)">%s</g>' % (CLOCK_DX, b))


def curtains():
    b = ""
    for x, flip in ((406, 1), (618, -1)):
        b += '<path d="M%d 90 h%d q%d 150 %d 330 l%d -12 l%d 14 h%d z" fill="%s"/>' % (
            x, 44 * flip, -26 * flip, 8 * flip, -10 * flip, -10 * flip, -32 * flip, WINE)
        b += "".join('<path d="M%d 96 q4 150 0 310" stroke="#3a1026" stroke-width="2" fill="none"/>' % (x + flip * k * 10)
                     for k in range(1, 4))
    b += r(396, 84, 232, 12, DARK, 'rx="4"')
    return (386, 84, 252, 350, b)


# The sofa stands on the floor (its feet below the wainscot, as the heroine's
# and the guest's are) at the suite's right, clear of the VIP guest.
SOFA_DX, SOFA_DY = 112, 44


def sofa():
    b = '<path d="M734 520 V410 q70 -40 140 0 V520 z" fill="#4b2352" stroke="%s" stroke-width="3"/>' % DARK
    b += r(724, 470, 160, 40, "#5a2a62", 'rx="8"') + r(716, 452, 24, 64, DARK, 'rx="6"') + r(868, 452, 24, 64, DARK, 'rx="6"')
    b += '<circle cx="804" cy="420" r="5" fill="%s"/>' % GOLD
    b += r(724, 512, 8, 14, DARK) + r(876, 512, 8, 14, DARK)
    b += '<ellipse cx="804" cy="528" rx="86" ry="6" fill="#000" opacity="0.25"/>'
    return (710 + SOFA_DX, 380 + SOFA_DY, 188, 156,
            '<g transform="translate(%d %d)">%s</g>' % (SOFA_DX, SOFA_DY, b))


def chandelier_thumb():
    # One candle crown, dark iron against its warm glow: the pair of the room
    # picture shrinks to thin lines on a button.
    b = '<circle cx="30" cy="30" r="27" fill="%s" opacity="0.35"/>' % CANDLE
    b += r(28, 2, 4, 22, DARK)
    b += '<path d="M6 40 q24 16 48 0" fill="none" stroke="%s" stroke-width="5"/>' % DARK
    for dx in (-20, -10, 0, 10, 20):
        b += r(30 + dx - 3, 28, 6, 12, DARK) + flame(30 + dx, 28)
    return (0, 0, 60, 60, b)


def clock_thumb():
    b = r(20, 4, 20, 52, WOOD) + '<circle cx="30" cy="16" r="8" fill="%s" stroke="%s" stroke-width="2"/>' % (BONE, GOLD)
    return (0, 0, 60, 60, b)


def room_maps():
    atlas(D + "items1_0", [("1_floor1", floor(False))], "The suite's bare oak boards.")
    atlas(D + "items1_1", [("2_floor2", floor(True))], "The suite's polished parquet with a gilt edge.")
    atlas(D + "items1_2", [("4_wall1", wall(False)), ("5_wall2", wall(True))],
          "The suite's walls: faded violet damask with cobwebs, then green silk and gilt.")
    atlas(D + "items1_3", [("11_table", table()), ("9_bed", bed()), ("12_chandeliers", chandeliers()),
                           ("13_clock", clock()), ("8_curtains", curtains()), ("10_sofa", sofa())],
          "The suite's furniture by name: the censer table, canopy bed, candle chandeliers, grandfather clock, "
          "curtains and armchair.")
    atlas(D + "items1_4", [("6_windows1", windows(False)), ("7_windows1", windows(True))],
          "The gothic window on the moonlit hill: small, then tall with stained glass.")
    atlas(D + "items1_6", [("3_carpet", carpet())], "The oval wine-red carpet.")


# --- buttons and guest ----------------------------------------------------

# Thumbnails of items 0 to 9 (the catalogue's item numbers).
THUMBS = [table, lambda: floor(True), lambda: wall(True), bed, chandelier_thumb, clock_thumb,
          lambda: windows(True), carpet, curtains, sofa]


def icons():
    vipart.suite_icons(D, "The Ravenhill suite's", THUMBS)


def guest():
    # A silver-haired countess in black velvet.
    kind = dict(hair="#d8d4e4", hairstyle="bun", dress=True, legs="#f7cda8", shoes="#1a1020", acc=[])
    atlas(D + "customer", vipart.guest_frames(kind, "#2a1c3a"),
          "Ravenhill's VIP guest, a silver-haired countess in black velvet: normal, happy, delighted.")


if __name__ == "__main__":
    room_maps()
    icons()
    guest()
