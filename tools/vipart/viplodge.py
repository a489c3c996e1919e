#!/usr/bin/env python3
"""The VIP suite of the second hotel, Frostfall Lodge: a log-cabin room with
a snowy view, its ten decorations with their item buttons and the VIP
guest, written as SVG sources and frame maps under
data/bundle/assets/hotel/winitems/venue2, and the candles' anchors
("hotel/map/venue2.xml") where the game lights its five glows. Frames are
named as the game's catalogue asks for them (windowitemswin_catalogue.cpp)
and drawn in screen pixels, packed as vipart.py packs the first hotel's.

    python3 tools/vipart/viplodge.py [data/bundle/assets]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vipart  # noqa: E402
from vipart import atlas, star, svg, write, WALNUT, CREAM, BRASS, GOLD, INK  # noqa: E402

if len(sys.argv) > 1:
    vipart.OUT = sys.argv[1]
D = "hotel/winitems/venue2/"
LOG, LOG_DARK, LOG_LIGHT = "#8d5b38", "#6a4126", "#a66e45"
PINE, RED, SNOW, SKY = "#2f6b45", "#a8342f", "#f4f8fb", "#9fb8d0"
# The five candles on the bench: their flame tips (the glows' places).
CANDLES = [(420 + i * 44, 306 - (i % 2) * 6) for i in range(5)]


def r(x, y, w, h, fill, extra=""):
    return '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" %s/>' % (x, y, w, h, fill, extra)


# --- the room -------------------------------------------------------------

def landscape():
    b = r(300, 120, 420, 210, SKY)
    b += '<path d="M300 290 l80 -110 l60 70 l70 -110 l90 120 l60 -60 l60 80 v60 h-420 z" fill="#dfe8f0"/>'
    b += '<path d="M380 180 l-18 26 h36 z M510 140 l-22 32 h44 z" fill="#ffffff"/>'
    b += "".join('<path d="M%d 320 l12 -30 l12 30 z" fill="%s"/>' % (x, PINE) for x in range(306, 700, 34))
    b += r(300, 318, 420, 12, SNOW)
    return (300, 120, 420, 210, b)


def walls(big):
    holes = [(330, 140, 360, 170)] if big else [(360, 160, 100, 100), (560, 160, 100, 100)]
    mask = ('<mask id="w%d">%s%s</mask>' % (big, r(0, 84, 1024, 556, "white"),
                                             "".join(r(x, y, w, h, "black") for x, y, w, h in holes)))
    logs = r(0, 84, 1024, 440, LOG) + "".join(
        r(0, y, 1024, 18, LOG_LIGHT, 'rx="9"') + r(0, y + 17, 1024, 3, LOG_DARK) for y in range(88, 520, 22))
    logs += r(0, 84, 1024, 14, LOG_DARK) + r(0, 514, 1024, 10, "#5b371f")
    frames = "".join(r(x - 8, y - 8, w + 16, h + 16, "none", 'stroke="#4a2c18" stroke-width="10" rx="4"') +
                     r(x + w / 2 - 3, y, 6, h, "#4a2c18") + r(x - 14, y + h + 6, w + 28, 9, SNOW, 'rx="4"')
                     for x, y, w, h in holes)
    return (0, 84, 1024, 440, mask + '<g mask="url(#w%d)">%s</g>' % (big, logs) + frames)


def floor():
    b = r(0, 524, 1024, 116, "#7b4e2e") + "".join(r(0, y, 1024, 2, "#5e3a22") for y in range(540, 640, 18))
    b += "".join(r(x, 524, 2, 116, "#5e3a22") for x in range(40, 1024, 130))
    return (0, 524, 1024, 116, b)


def rug(fur):
    if fur:
        b = '<ellipse cx="510" cy="600" rx="210" ry="30" fill="#efe7dc" stroke="#cfc3b4" stroke-width="4"/>'
        b += "".join('<path d="M%d %d l6 -8 l6 8" stroke="#d8ccbd" stroke-width="3" fill="none"/>' % (x, 600 + (x % 3) * 6)
                     for x in range(330, 690, 22))
        b += r(640, 612, 34, 14, RED, 'rx="7"') + r(680, 616, 34, 14, RED, 'rx="7"')
        return (296, 566, 430, 68, b)
    b = r(320, 580, 380, 44, RED, 'rx="6"') + r(332, 588, 356, 28, "none", 'stroke="#e0b85c" stroke-width="3" rx="4"')
    return (316, 576, 388, 52, b)


def bed_base(brass):
    wood = "#b8893a" if brass else "#6f4427"
    b = r(160, 470, 260, 60, wood, 'rx="6"') + r(168, 530, 12, 30, wood) + r(400, 530, 12, 30, wood)
    b += r(164, 452, 252, 22, SNOW, 'rx="8"')
    return (156, 448, 268, 114, b)


def headboard(brass):
    if brass:
        b = r(142, 360, 14, 200, "#c9a24a", 'rx="6"') + "".join(
            '<circle cx="149" cy="%d" r="9" fill="#e8c35a"/>' % y for y in (360, 420)) + r(150, 380, 26, 8, "#c9a24a")
    else:
        b = r(136, 370, 30, 190, "#5b371f", 'rx="8"') + r(142, 378, 18, 174, "#7b4e2e", 'rx="6"')
    return (132, 346, 50, 216, b)


def blanket(thick):
    b = r(200, 436 - (8 if thick else 0), 216, 40 + (8 if thick else 0), "#2f5d46" if thick else "#8f2d2a", 'rx="10"')
    b += "".join(r(x, 440 - (8 if thick else 0), 8, 34 + (8 if thick else 0), "#e8d2a0", 'opacity="0.5"')
                 for x in range(214, 410, 28))
    b += r(166, 430, 40, 24, SNOW, 'rx="10" stroke="#cfc3b4" stroke-width="2"')
    if thick:
        b += r(172, 414, 44, 26, "#efe7dc", 'rx="12" stroke="#cfc3b4" stroke-width="2"')
    return (160, 408, 260, 72, b)


def curtain(right):
    x = 676 if right else 300
    b = r(x, 128, 46, 196, RED) + "".join(r(x + 6 + i * 12, 128, 4, 196, "#8a2a26") for i in range(3))
    b += r(x - 4, 122, 54, 10, "#5b371f", 'rx="4"')
    return (x - 6, 120, 60, 206, b)


def shelf():
    b = r(870, 300, 120, 14, "#5b371f", 'rx="3"') + r(880, 276, 22, 24, RED) + r(908, 282, 18, 18, "#e0b85c")
    return (866, 270, 128, 48, b)


def stove():
    x = 34
    b = r(884 + x, 400, 100, 140, "#2b2b2b", 'rx="10"') + r(904 + x, 440, 60, 50, "#f06a1c", 'rx="6"')
    b += r(910 + x, 446, 48, 38, "#ffd34d", 'rx="4" opacity="0.7"') + r(922 + x, 190, 24, 212, "#3b3b3b")
    b += r(880 + x, 536, 108, 10, "#1d1d1d", 'rx="3"')
    return (876 + x, 186, 114, 364, b)


def skis():
    b = ('<path d="M246 150 l14 180 M274 150 l-6 180" stroke="%s" stroke-width="10" stroke-linecap="round"/>'
         % RED) + r(236, 230, 50, 8, "#3b3b3b", 'rx="3"')
    return (230, 140, 62, 200, b)


def massage_chair():
    x = 400
    b = r(x + 40, 420, 40, 120, "#3b3b3b", 'rx="14"') + r(x + 60, 480, 110, 40, "#4a4a4a", 'rx="14"')
    b += r(x + 150, 500, 30, 50, "#3b3b3b", 'rx="10"') + r(x + 60, 540, 100, 14, "#2b2b2b", 'rx="6"')
    b += "".join('<circle cx="%d" cy="%d" r="6" fill="#e0b85c"/>' % (x + 60, y) for y in (440, 462, 484))
    return (x + 36, 414, 150, 144, b)


def sofa(right):
    x = 818 if right else 610
    b = r(x, 470, 150, 60, "#8f2d2a", 'rx="12"') + r(x - 10, 456, 24, 80, "#5b371f", 'rx="8"')
    b += r(x + 136, 456, 24, 80, "#5b371f", 'rx="8"') + r(x + 8, 452, 134, 30, "#b5443c", 'rx="10"')
    b += r(x + 30, 462, 34, 22, "#2f5d46", 'rx="6"') + r(x + 88, 462, 34, 22, "#e8d2a0", 'rx="6"')
    return (x - 14, 448, 178, 96, b)


def floor_lamp(expert):
    shade = "#e8c35a" if expert else "#efe4d2"
    b = r(791, 360, 6, 180, "#3b3b3b") + r(775, 536, 38, 8, "#3b3b3b", 'rx="3"')
    b += '<path d="M769 362 l14 -40 h22 l14 40 z" fill="%s" stroke="#5b371f" stroke-width="3"/>' % shade
    if expert:
        b += '<ellipse cx="794" cy="368" rx="40" ry="12" fill="#fff3b0" opacity="0.5"/>'
    return (753, 314, 84, 234, b)


def pictures():
    b = r(740, 170, 70, 54, SNOW, 'stroke="#5b371f" stroke-width="6"') + \
        '<path d="M744 220 l22 -34 l14 18 l10 -12 l16 28 z" fill="#6a8aa8"/>'
    b += r(760, 240, 44, 40, "#dfc58c", 'stroke="#5b371f" stroke-width="5"') + star(782, 260, 10, RED, WALNUT, 1)
    return (734, 164, 82, 122, b)


def candles():
    b = ""
    for x, y in CANDLES:
        b += r(x - 5, y + 8, 10, 330 - y - 8, "#f4ead0", 'stroke="#cfc3b4" stroke-width="1"')
        b += '<path d="M%d %d q5 5 0 10 q-5 -5 0 -10 z" fill="#ffb43a"/>' % (x, y - 2)
    return (404, 290, 212, 42, b)


def bed_thumb():
    """The brass bed whole, for the item's button."""
    return (132, 346, 292, 216, headboard(True)[4] + bed_base(True)[4] + blanket(False)[4])


def candle_thumb():
    """Three candles seen close, for the item's button."""
    b = r(2, 52, 56, 6, "#6f4427", 'rx="2"')
    for x, h in ((12, 30), (30, 40), (48, 26)):
        b += r(x - 6, 52 - h, 12, h, "#f4ead0", 'stroke="#cfc3b4" stroke-width="1"')
        b += '<path d="M%d %d q7 8 0 14 q-7 -6 0 -14 z" fill="#ffb43a"/>' % (x, 52 - h - 16)
    return (0, 0, 60, 60, b)


def bench():
    """The wooden ledge under the window, where the candles stand."""
    b = r(376, 328, 268, 12, "#6f4427", 'rx="3"') + r(392, 340, 10, 14, "#5b371f") + r(618, 340, 10, 14, "#5b371f")
    return (372, 326, 276, 30, b)


def room_maps():
    atlas(D + "items1_0", [("04_Paredes+ventanas-chicas", walls(False)), ("05_Paredes+ventanas-grandes", walls(True))],
          "The suite's log walls: small windows, then the big window.")
    atlas(D + "items1_2", [("01_Piso", floor()), ("02_Alfombra-Simple", rug(False)),
                           ("03-Alfombra-Peluda-+-Pantuflas", rug(True))],
          "The plank floor, the red rug, then the fur rug with slippers.")
    atlas(D + "items1_3", [("06_Cortina-der", curtain(True)), ("11_Cortina-izq", curtain(False)), ("shelf", shelf()),
                           ("08_Estufa", stove()), ("09_Skies", skis()), ("10_Sillon-de-masajes", massage_chair()),
                           ("12_Sofa-der", sofa(True)), ("16_Sofa-izq", sofa(False)),
                           ("14_Lampara-de-pie-Simple", floor_lamp(False)), ("13_Cuadros", pictures()),
                           ("15_Lampara-de-pie-Expert", floor_lamp(True)), ("17_Velas", candles()),
                           ("07_Banco-madera", bench())],
          "The suite's furniture and decor by name: curtains, shelf and stove, skis, massage chair, sofas, "
          "lamps, pictures, candles and the fixed wooden bench.")
    atlas(D + "items1_4", [("23_Respaldo-Cama-de-Madera", headboard(False)),
                           ("22_Respaldo-Cama-de-Bronce", headboard(True)),
                           ("20_Frazada-Simple-+-Almohada-Simple", blanket(False)),
                           ("21_Frazada-Gorda-+-Almohada-Simple-+-Almohadas-Gordas", blanket(True))],
          "The bed's headboards (wood, brass) and its blankets and pillows.")
    atlas(D + "items1_5", [("18_Cama-de-madera-sin-resplado", bed_base(False)),
                           ("19_Cama-de-Bronce-sin-respaldo", bed_base(True))],
          "The bed without its headboard: wood, then brass.")
    atlas(D + "items1_6", [("paisaje_00 ", landscape())], "The snowy mountains behind the windows.")
    anchors = "".join('<anchor name="anchor%d" x="%d" y="%d"/>' % (i + 1, x, y) for i, (x, y) in enumerate(CANDLES))
    write("hotel/map/venue2.svg", svg(4, 4, '<rect x="0" y="0" width="4" height="4" fill="none"/>'))
    write("hotel/map/venue2.xml",
          '<?xml version="1.0" encoding="UTF-8"?>\n<!-- The lodge suite\'s candle flames: the places of the five '
          'glows (anchor1 to anchor5, screen pixels). -->\n<sequence name="venue2">\n'
          '  <img name="venue2" w="4" h="4"/>\n  <framelist>\n'
          '    <frame name="candles.png" x="0" y="0" w="4" h="4" regx="0" regy="0">%s</frame>\n'
          '  </framelist>\n</sequence>\n' % anchors)


# --- buttons and guest ----------------------------------------------------

# Thumbnails of items 0 to 9 (the catalogue's item numbers).
THUMBS = [lambda: rug(False), lambda: blanket(True), lambda: floor_lamp(True), lambda: sofa(True),
          lambda: walls(True), stove, skis, candle_thumb, massage_chair, bed_thumb]


def icons():
    vipart.suite_icons(D, "The lodge suite's", THUMBS)


def guest():
    # A skier in a dotted winter sweater.
    kind = dict(hair="#c9a24a", hairstyle="short", legs="#4b3a2a", shoes="#6e2c00", acc=["dots", "headband"])
    atlas(D + "customer", vipart.guest_frames(kind, "#3f8a5c"),
          "The lodge's VIP guest in a winter sweater: normal, happy, delighted.")


if __name__ == "__main__":
    room_maps()
    icons()
    guest()
