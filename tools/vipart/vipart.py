#!/usr/bin/env python3
"""The VIP room's pictures of the sample bundle (the first hotel's room, its
ten decorations with their item buttons, the VIP guest, the window frame,
the heroine, the tutorial panel, the forbidden sign), written as
SVG sources and frame-map XML files under data/bundle/assets (the build
renders the SVG).

    python3 tools/vipart/vipart.py [data/bundle/assets]

Room pieces are drawn in screen pixels (1024 x 768) where the game shows
them, then packed into atlases: a frame's registration point is minus its
screen corner, so a sprite standing at the origin shows it in place. The
item buttons' registration points follow the price labels the game lays out
under them (see windowitemswin_buttons.cpp), so that each price sits on its
button's tag. The heroine and the VIP guests are the board's own characters
drawn large: the heroine's standing frame is read from the source tree's
anim_olvi_idle.svg and the guests are drawn by tools/guestart. Needs nothing
but Python 3.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import generated  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "bundle", "assets")

# The warm palette of the bundle.
WALNUT = "#5e2301"
WOOD = "#8a4a22"
WOOD_LIGHT = "#b8733e"
CREAM = "#f8ece0"
PAPER = "#efe0c8"
BRASS = "#e8b84a"
GOLD = "#f6c945"
RED = "#a8321c"
WINE = "#7d1e2c"
ROSE = "#d94a6a"
TEAL = "#3f7f7a"
SKY = "#9fd0e8"
INK = "#2c1608"


def write(rel, text):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    generated.write(path, text, encoding='utf-8')


def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (w, h, w, h, body))


def star(cx, cy, r, fill=GOLD, stroke=WALNUT, sw=2):
    import math
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append("%.1f,%.1f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        " ".join(pts), fill, stroke, sw)


# --- room pieces, in screen pixels: (x, y, w, h, svg body) -------------------

WALL_TOP, FLOOR_TOP, ROOM_BOTTOM = 84, 460, 640


def room_shell(luxury):
    """The walls, window and floor (the wallpaper item replaces it)."""
    b = []
    wall = WINE if luxury else "#e9d9bd"
    b.append('<rect x="0" y="%d" width="1024" height="%d" fill="%s"/>' % (WALL_TOP, FLOOR_TOP - WALL_TOP, wall))
    if luxury:
        # Damask: rows of small gold lozenges and a gold wainscot.
        for row, y in enumerate(range(WALL_TOP + 24, FLOOR_TOP - 90, 46)):
            for x in range(12 + (row % 2) * 30, 1024, 60):
                b.append('<path d="M%d,%d l10,-14 l10,14 l-10,14 z" fill="#9a3040"/>' % (x, y))
                b.append('<circle cx="%d" cy="%d" r="2.5" fill="%s"/>' % (x + 10, y, BRASS))
        b.append('<rect x="0" y="%d" width="1024" height="86" fill="#5a1420"/>' % (FLOOR_TOP - 86))
        for x in range(20, 1024, 120):
            b.append('<rect x="%d" y="%d" width="96" height="58" rx="4" fill="none" stroke="%s" stroke-width="3"/>'
                     % (x, FLOOR_TOP - 72, BRASS))
        b.append('<rect x="0" y="%d" width="1024" height="14" fill="%s"/>' % (WALL_TOP, BRASS))
        b.append('<rect x="0" y="%d" width="1024" height="6" fill="%s"/>' % (FLOOR_TOP - 90, BRASS))
    else:
        b.append('<rect x="0" y="%d" width="1024" height="70" fill="#dcc8a6"/>' % (FLOOR_TOP - 70))
        b.append('<rect x="0" y="%d" width="1024" height="6" fill="#c8ad84"/>' % (FLOOR_TOP - 70))
        b.append('<rect x="0" y="%d" width="1024" height="8" fill="#cdb590"/>' % WALL_TOP)
    # The window with its sky.
    frame = BRASS if luxury else "#fbf5ea"
    b.append('<rect x="330" y="136" width="200" height="220" rx="6" fill="%s" stroke="%s" stroke-width="4"/>'
             % (frame, WALNUT))
    b.append('<rect x="344" y="150" width="172" height="192" fill="%s"/>' % SKY)
    b.append('<circle cx="470" cy="190" r="20" fill="#fff2b0"/>')
    b.append('<path d="M344,300 q40,-40 86,-8 q40,-30 86,4 v46 h-172 z" fill="#7fae6a"/>')
    b.append('<rect x="427" y="150" width="6" height="192" fill="%s"/>' % frame)
    b.append('<rect x="344" y="243" width="172" height="6" fill="%s"/>' % frame)
    b.append('<rect x="322" y="352" width="216" height="12" rx="3" fill="%s" stroke="%s" stroke-width="2"/>'
             % (frame, WALNUT))
    # The floor: plain boards or polished parquet.
    b.append('<rect x="0" y="%d" width="1024" height="%d" fill="%s"/>' % (FLOOR_TOP, ROOM_BOTTOM - FLOOR_TOP,
                                                                          "#c9935a" if luxury else "#b98a5c"))
    if luxury:
        for y in range(FLOOR_TOP, ROOM_BOTTOM, 30):
            for x in range(((y // 30) % 2) * 30, 1024, 60):
                b.append('<path d="M%d,%d l30,15 l-30,15 l-30,-15 z" fill="#b37a44"/>' % (x, y))
    else:
        for y in range(FLOOR_TOP + 28, ROOM_BOTTOM, 28):
            b.append('<rect x="0" y="%d" width="1024" height="2" fill="#9c7048"/>' % y)
    b.append('<rect x="0" y="%d" width="1024" height="10" fill="%s"/>' % (FLOOR_TOP, WALNUT if luxury else "#8d6440"))
    return (0, WALL_TOP, 1024, ROOM_BOTTOM - WALL_TOP, "\n".join(b))


def rug(luxury):
    if luxury:
        body = ('<ellipse cx="580" cy="580" rx="290" ry="52" fill="%s" stroke="%s" stroke-width="6"/>'
                '<ellipse cx="580" cy="580" rx="250" ry="38" fill="none" stroke="%s" stroke-width="4"/>'
                '<ellipse cx="580" cy="580" rx="120" ry="18" fill="%s"/>'
                '<ellipse cx="580" cy="580" rx="60" ry="9" fill="%s"/>' % (RED, GOLD, GOLD, WINE, GOLD))
        return (286, 524, 590, 112, body)
    body = ('<ellipse cx="560" cy="590" rx="150" ry="30" fill="#9a8a6a" stroke="#7a6a4e" stroke-width="4"/>'
            '<ellipse cx="560" cy="590" rx="110" ry="20" fill="none" stroke="#b3a383" stroke-width="3"/>')
    return (406, 556, 308, 68, body)


def chandelier():
    b = ['<rect x="258" y="84" width="4" height="60" fill="%s"/>' % WALNUT,
         '<path d="M200,170 q60,40 120,0" fill="none" stroke="%s" stroke-width="6"/>' % BRASS,
         '<ellipse cx="260" cy="150" rx="34" ry="12" fill="%s" stroke="%s" stroke-width="2"/>' % (BRASS, WALNUT)]
    for x in (206, 232, 260, 288, 314):
        b.append('<rect x="%d" y="150" width="6" height="26" fill="%s"/>' % (x - 3, CREAM))
        b.append('<path d="M%d,148 q-5,-9 0,-16 q5,7 0,16 z" fill="%s"/>' % (x, "#ffb43c"))
    for x in (214, 246, 274, 306):
        b.append('<path d="M%d,190 l6,14 l-6,14 l-6,-14 z" fill="#dff3ff" stroke="%s" stroke-width="1.5"/>' % (x, SKY))
    # Hung left of the window, clear of the curtains' valance.
    return (120, 84, 140, 140, '<g transform="translate(-70,0)">%s</g>' % "\n".join(b))


def flowers():
    b = ['<rect x="524" y="440" width="72" height="96" rx="4" fill="%s" stroke="%s" stroke-width="3"/>' % (WOOD, WALNUT),
         '<rect x="532" y="470" width="56" height="4" fill="%s"/>' % WALNUT,
         '<circle cx="560" cy="496" r="4" fill="%s"/>' % BRASS,
         '<path d="M546,440 q-6,-30 14,-40 q20,10 14,40 z" fill="%s" stroke="%s" stroke-width="2"/>' % (TEAL, WALNUT)]
    for (x, y) in ((542, 380), (560, 370), (578, 382), (552, 392), (570, 394)):
        b.append('<path d="M560,404 L%d,%d" stroke="#4f7a3a" stroke-width="3"/>' % (x, y))
        b.append('<circle cx="%d" cy="%d" r="9" fill="%s" stroke="%s" stroke-width="1.5"/>' % (x, y, ROSE, WINE))
        b.append('<circle cx="%d" cy="%d" r="3.5" fill="%s"/>' % (x, y, WINE))
    return (520, 358, 80, 182, "\n".join(b))


def petals():
    """Rose petals strewn on the rug before the side table, where the VIP
    guest standing by the armchair leaves them in view."""
    b = []
    for (x, y, r) in ((456, 596, 0), (478, 606, 40), (500, 594, -30), (524, 608, 60), (546, 598, 10), (492, 614, 80)):
        b.append('<ellipse cx="%d" cy="%d" rx="7" ry="4" transform="rotate(%d %d %d)" fill="%s"/>' % (x, y, r, x, y, ROSE))
    b.append('<path d="M512,588 c-10,-14 -26,0 0,14 c26,-14 10,-28 0,-14 z" fill="#c0182e" stroke="%s" stroke-width="1.5"/>'
             % WINE)
    return (444, 572, 116, 50, "\n".join(b))


def floor_lamp():
    b = ['<ellipse cx="934" cy="598" rx="26" ry="6" fill="%s"/>' % WALNUT,
         '<rect x="931" y="300" width="6" height="296" fill="%s"/>' % BRASS,
         '<path d="M900,300 l16,-54 h36 l16,54 z" fill="#fbe3a8" stroke="%s" stroke-width="3"/>' % WALNUT,
         '<path d="M908,300 h52" stroke="%s" stroke-width="3"/>' % BRASS]
    return (896, 242, 76, 366, "\n".join(b))


def bed():
    b = ['<rect x="608" y="330" width="290" height="150" rx="18" fill="%s" stroke="%s" stroke-width="4"/>' % (WOOD, WALNUT),
         '<rect x="626" y="346" width="254" height="110" rx="12" fill="%s"/>' % WOOD_LIGHT,
         '<rect x="598" y="440" width="310" height="120" rx="10" fill="%s" stroke="%s" stroke-width="3"/>' % (CREAM, WALNUT),
         '<rect x="640" y="430" width="100" height="36" rx="14" fill="#fffaf0" stroke="#d9c6a4" stroke-width="2"/>',
         '<rect x="766" y="430" width="100" height="36" rx="14" fill="#fffaf0" stroke="#d9c6a4" stroke-width="2"/>',
         '<path d="M598,500 h310 v60 h-310 z" fill="%s"/>' % RED,
         '<path d="M598,500 h310" stroke="%s" stroke-width="4"/>' % GOLD,
         '<rect x="604" y="560" width="14" height="34" fill="%s"/>' % WALNUT,
         '<rect x="888" y="560" width="14" height="34" fill="%s"/>' % WALNUT]
    return (594, 326, 318, 272, "\n".join(b))


def armchair():
    b = ['<rect x="812" y="470" width="150" height="110" rx="26" fill="%s" stroke="%s" stroke-width="4"/>' % (TEAL, WALNUT),
         '<rect x="800" y="520" width="40" height="84" rx="16" fill="#356b66" stroke="%s" stroke-width="3"/>' % WALNUT,
         '<rect x="934" y="520" width="40" height="84" rx="16" fill="#356b66" stroke="%s" stroke-width="3"/>' % WALNUT,
         '<rect x="834" y="548" width="106" height="50" rx="10" fill="#4f958e" stroke="%s" stroke-width="3"/>' % WALNUT,
         '<rect x="818" y="602" width="12" height="22" fill="%s"/>' % WALNUT,
         '<rect x="944" y="602" width="12" height="22" fill="%s"/>' % WALNUT]
    for x in (846, 876, 906, 936):
        b.append('<circle cx="%d" cy="500" r="3" fill="%s"/>' % (x, BRASS))
    return (796, 466, 182, 160, "\n".join(b))


def champagne():
    b = ['<path d="M186,560 l14,-120 l14,120 z" fill="%s" stroke="%s" stroke-width="3"/>' % (BRASS, WALNUT),
         '<ellipse cx="200" cy="560" rx="30" ry="7" fill="%s"/>' % WALNUT,
         '<path d="M166,380 h68 l-8,62 h-52 z" fill="#c9d6dc" stroke="%s" stroke-width="3"/>' % WALNUT,
         '<rect x="172" y="336" width="14" height="52" rx="5" fill="#2f5a2a" transform="rotate(-10 179 360)"/>',
         '<rect x="194" y="322" width="14" height="64" rx="5" fill="#2f5a2a" transform="rotate(8 201 354)"/>',
         '<rect x="172" y="330" width="14" height="12" fill="%s" transform="rotate(-10 179 360)"/>' % GOLD,
         '<rect x="194" y="316" width="14" height="12" fill="%s" transform="rotate(8 201 354)"/>' % GOLD,
         '<path d="M170,386 h60" stroke="%s" stroke-width="4"/>' % "#e8f4f8"]
    return (158, 310, 84, 260, "\n".join(b))


def piano():
    b = ['<path d="M222,470 h170 q40,0 40,40 v40 h-210 z" fill="%s" stroke="%s" stroke-width="4"/>' % (INK, WALNUT),
         '<rect x="222" y="540" width="210" height="30" fill="#3a2010" stroke="%s" stroke-width="3"/>' % WALNUT,
         '<rect x="232" y="544" width="160" height="14" fill="%s"/>' % CREAM]
    for x in range(236, 392, 12):
        b.append('<rect x="%d" y="544" width="5" height="8" fill="%s"/>' % (x, INK))
    b += ['<path d="M240,470 l120,-60 l8,12 l-108,48 z" fill="#3a2010" stroke="%s" stroke-width="3"/>' % WALNUT,
          '<rect x="236" y="570" width="12" height="58" fill="%s"/>' % INK,
          '<rect x="406" y="570" width="12" height="58" fill="%s"/>' % INK,
          '<rect x="300" y="590" width="60" height="16" rx="5" fill="%s"/>' % RED,
          '<rect x="308" y="606" width="6" height="22" fill="%s"/>' % INK,
          '<rect x="346" y="606" width="6" height="22" fill="%s"/>' % INK]
    return (218, 404, 218, 228, "\n".join(b))


def curtains():
    b = ['<rect x="300" y="112" width="260" height="30" rx="6" fill="%s" stroke="%s" stroke-width="3"/>' % (GOLD, WALNUT),
         '<path d="M300,142 q20,10 40,0 q20,10 40,0 q20,10 40,0 q20,10 40,0 q20,10 40,0 q20,10 40,0 q10,5 20,0 v18 h-260 z"'
         ' fill="%s"/>' % RED,
         '<path d="M302,160 q10,120 -6,230 h60 q-24,-120 10,-230 z" fill="%s" stroke="%s" stroke-width="3"/>' % (RED, WINE),
         '<path d="M558,160 q-10,120 6,230 h-60 q24,-120 -10,-230 z" fill="%s" stroke="%s" stroke-width="3"/>' % (RED, WINE),
         '<path d="M306,290 q26,6 50,-4" stroke="%s" stroke-width="5" fill="none"/>' % GOLD,
         '<path d="M554,290 q-26,6 -50,-4" stroke="%s" stroke-width="5" fill="none"/>' % GOLD]
    return (292, 108, 276, 288, "\n".join(b))


def side_table():
    """Always in the room: a little round table with the welcome card."""
    b = ['<ellipse cx="462" cy="486" rx="40" ry="10" fill="%s" stroke="%s" stroke-width="3"/>' % (WOOD_LIGHT, WALNUT),
         '<rect x="458" y="494" width="8" height="56" fill="%s"/>' % WALNUT,
         '<ellipse cx="462" cy="552" rx="22" ry="5" fill="%s"/>' % WALNUT,
         '<path d="M446,482 l6,-26 h28 l-6,26 z" fill="%s" stroke="%s" stroke-width="2"/>' % (CREAM, WALNUT),
         '<text x="464" y="476" font-family="DejaVu Serif" font-weight="bold" font-size="11" fill="%s"'
         ' text-anchor="middle">VIP</text>' % RED]
    return (418, 452, 88, 106, "\n".join(b))


def unused_frame():
    return (0, 0, 4, 4, '<rect x="0" y="0" width="4" height="4" fill="none"/>')


# The ten decorations' thumbnails for the buttons, item 0 to 9.
THUMBS = [flowers, rug, floor_lamp, room_shell, bed, curtains, chandelier, armchair, champagne, piano]
THUMB_ARGS = {1: (True,), 3: (True,)}


def atlas(name, frames, comment):
    """frames: list of (frame name, (x, y, w, h, body)) drawn at screen places."""
    y = 0
    parts, rows = [], []
    width = max(f[1][2] for f in frames)
    for fname, (sx, sy, w, h, body) in frames:
        cid = "c%d" % len(rows)
        parts.append('<clipPath id="%s"><rect x="0" y="%d" width="%d" height="%d"/></clipPath>' % (cid, y, w, h))
        parts.append('<g clip-path="url(#%s)"><g transform="translate(%d,%d)">%s</g></g>' % (cid, -sx, y - sy, body))
        rows.append('    <frame name="%s.png" x="0" y="%d" w="%d" h="%d" regx="%d" regy="%d"/>' % (fname, y, w, h, -sx, -sy))
        y += h + 2
    write(name + ".svg", svg(width, y, "\n".join(parts)))
    base = os.path.basename(name)
    write(name + ".xml", '<?xml version="1.0" encoding="UTF-8"?>\n<!-- %s -->\n<sequence name="%s">\n'
          '  <img name="%s" w="%d" h="%d"/>\n  <framelist>\n%s\n  </framelist>\n</sequence>\n'
          % (comment, base, base, width, y, "\n".join(rows)))


def room_maps():
    d = "hotel/winitems/venue1/"
    atlas(d + "items1_0", [("1_flowers", flowers()), ("2_floorlamp", floor_lamp()), ("3_curtains", curtains()),
                           ("4_chandelier", chandelier()), ("5_armchair", armchair()), ("6_champagne", champagne()),
                           ("7_unused", unused_frame()), ("8_piano", piano()), ("9_sidetable", side_table()),
                           ("10_petals", petals())],
          "The first hotel's VIP decorations, by frame number (see windowitemswin_catalogue.cpp); frame 7 is unused.")
    atlas(d + "items1_2", [("1_walls", room_shell(False)), ("2_walls_damask", room_shell(True))],
          "The room itself: plain walls and boards, then the damask wallpaper and parquet.")
    atlas(d + "items1_3", [("1_rug", rug(False)), ("2_rug_persian", rug(True))],
          "The rug: a worn one, then the Persian carpet.")
    atlas(d + "items1_4", [("1_bed", bed())], "The king-size bed.")


# --- item buttons ------------------------------------------------------------

def U(n):
    import math
    v = math.floor(abs(n) * 1.28 + 0.5)
    return v if n >= 0 else -v


LABEL_X = [168, 234, 302, 366, 433, 501, 567.5, 634.6, 701.6, 768]
# The labels stand on a gentle arc: their design heights per item.
LABEL_Y = [618, 616, 612, 612, 611, 611, 612, 614, 616, 618]
TILE_W, TILE_H, TAG_H = 76, 76, 24
# Where the price's digits start in a button picture, and the middle of the
# tag's height, which the digits' middle meets.
PRICE_X, TAG_MID = 12, 88


def button_regx(i):
    """The button's anchor less its picture's left edge: the price label's
    digits start PRICE_X pixels into the picture, wherever the game puts
    the label."""
    gx = LABEL_X[i] * 1.28 if 6 <= i <= 8 else U(LABEL_X[i])
    label_left = gx - U(402) + U(400) - U(50)   # label box centred on its place, 100 x 100 design
    anchor = U(114) + i * U(69)
    return int(round(anchor - (label_left - (PRICE_X - 2))))


def button_regy(i):
    """The buttons stand on one line, their labels on an arc: each picture
    rises with its label so that the digits sit in the middle of the tag
    (the first label's digits are centred 8 px below the line plus 80)."""
    return 8 + (U(LABEL_Y[0]) - U(LABEL_Y[i]))


def thumb(i, grey):
    sx, sy, w, h, body = THUMBS[i](*THUMB_ARGS.get(i, ()))
    k = min(60.0 / w, 60.0 / h)
    tx = 8 + (60 - w * k) / 2
    ty = 8 + (60 - h * k) / 2
    g = '<g transform="translate(%.2f,%.2f) scale(%.4f) translate(%d,%d)">%s</g>' % (tx, ty, k, -sx, -sy, body)
    if grey:
        g = '<g filter="url(#grey)" opacity="0.55">%s</g>' % g
    return g


def tile(i, look, locked):
    """look: 'idle', 'hover', 'pressed' or 'bought' (no price tag: nothing
    is left to pay, and the game hides the price)."""
    fill = {"idle": CREAM, "hover": "#fff4c2", "pressed": "#e2cfae", "bought": CREAM}[look]
    if locked:
        fill = {"idle": "#d8d0c6", "hover": "#e4ddd3", "pressed": "#e4ddd3"}[look]
    edge = GOLD if look == "hover" and not locked else WALNUT
    dy = 2 if look == "pressed" else 0
    b = ['<g transform="translate(0,%d)">' % dy]
    if look == "hover" and not locked:
        b.append('<rect x="0" y="0" width="76" height="100" rx="12" fill="#ffe27a" opacity="0.8"/>')
    b.append('<rect x="3" y="3" width="70" height="70" rx="10" fill="%s" stroke="%s" stroke-width="4"/>' % (fill, edge))
    b.append(thumb(i, locked))
    if look == "bought":
        b.append('</g>')
        return "\n".join(b)
    # The price tag: on the left a frame for the price (two digits at
    # most), left open because the game draws the price under the buttons;
    # the star-bucks arrow on the right. A locked item's price stands in
    # the forbidden sign, which the game puts on the button, so its tag
    # has the arrow only.
    tag = "#b7aea2" if locked else BRASS
    if not locked:
        b.append('<rect x="3" y="%d" width="46" height="22" rx="5" fill="none" stroke="%s" stroke-width="2"/>'
                 % (TAG_MID - 11, tag))
    b.append('<path d="M46,%d h12 l12,11 l-12,11 h-12 z" fill="%s" stroke="%s" stroke-width="2"/>'
             % (TAG_MID - 11, tag, WALNUT))
    if not locked:
        b.append(star(55, TAG_MID, 6, GOLD, WALNUT, 1.5))
    b.append('</g>')
    return "\n".join(b)


def button_tiles(locked):
    """The ten items' button tiles one under another, in the looks a button
    has (an unaffordable one is never pressed): the svg parts, the frame
    rows and the height."""
    grey = ('<defs><filter id="grey"><feColorMatrix type="saturate" values="0"/></filter></defs>')
    looks = ["idle", "hover"] if locked else ["pressed", "idle", "hover"]
    parts, rows = [grey], []
    y = 0
    # After the ten items' looks, the bought buttons of an affordable map.
    tiles = [(i, look) for i in range(10) for look in looks]
    if not locked:
        tiles += [(i, "bought") for i in range(10)]
    for i, look in tiles:
        cid = "c%d" % len(rows)
        parts.append('<clipPath id="%s"><rect x="0" y="%d" width="%d" height="100"/></clipPath>' % (cid, y, TILE_W))
        parts.append('<g clip-path="url(#%s)"><g transform="translate(0,%d)">%s</g></g>' % (cid, y, tile(i, look, locked)))
        rows.append('    <frame name="item%d_%s.png" x="0" y="%d" w="76" h="100" regx="%d" regy="%d"/>'
                    % (i, look, y, button_regx(i), button_regy(i)))
        y += 102
    return parts, rows, y


def icons():
    for locked in (False, True):
        parts, rows, y = button_tiles(locked)
        name = "hotel/winitems/venue1/icons1" + ("locked" if locked else "")
        write(name + ".svg", svg(TILE_W, y, "\n".join(parts)))
        what = ("idle, then pressed or hovered" if locked else "pressed, idle, hovered; then the ten bought ones")
        write(name + ".xml", '<?xml version="1.0" encoding="UTF-8"?>\n'
              '<!-- The item buttons%s, per item: %s. Registration points put each\n'
              '     picture so that its tag lies under the price the game writes. -->\n'
              '<sequence name="%s">\n  <img name="%s" w="%d" h="%d"/>\n  <framelist>\n%s\n  </framelist>\n</sequence>\n'
              % (" of unaffordable items" if locked else "", what, os.path.basename(name), os.path.basename(name),
                 TILE_W, y, "\n".join(rows)))


def suite_icons(folder, suite, thumbs):
    """Another hotel's item buttons, their pictures drawn by thumbs (items 0
    to 9, no arguments): folder + "icons1" and "icons1locked", each an svg
    and its frame map naming the suite."""
    global THUMBS, THUMB_ARGS
    THUMBS = thumbs
    THUMB_ARGS = {}
    for locked in (False, True):
        parts, rows, y = button_tiles(locked)
        name = folder + "icons1" + ("locked" if locked else "")
        write(name + ".svg", svg(76, y, "\n".join(parts)))
        write(name + ".xml", '<?xml version="1.0" encoding="UTF-8"?>\n<!-- %s item buttons%s. -->\n'
              '<sequence name="%s">\n  <img name="%s" w="76" h="%d"/>\n  <framelist>\n%s\n  </framelist>\n'
              '</sequence>\n' % (suite, " of unaffordable items" if locked else "", os.path.basename(name),
                                 os.path.basename(name), y, "\n".join(rows)))


# --- the frame, the heroine, the guest ---------------------------------------

def frame_pieces():
    top = ['<rect x="0" y="0" width="1024" height="84" fill="%s"/>' % WOOD,
           '<rect x="0" y="74" width="1024" height="10" fill="%s"/>' % WALNUT,
           '<rect x="0" y="70" width="1024" height="4" fill="%s"/>' % BRASS,
           '<rect x="20" y="12" width="300" height="52" rx="10" fill="%s" stroke="%s" stroke-width="3"/>' % (RED, WALNUT),
           '<rect x="28" y="18" width="284" height="40" rx="6" fill="none" stroke="%s" stroke-width="2"/>' % GOLD,
           '<text x="170" y="48" font-family="DejaVu Serif" font-weight="bold" font-size="28" fill="#fff6c0"'
           ' stroke="%s" stroke-width="1" text-anchor="middle">VIP Suite</text>' % WALNUT,
           '<rect x="412" y="8" width="200" height="58" rx="12" fill="%s" stroke="%s" stroke-width="3"/>' % (CREAM, WALNUT),
           '<rect x="418" y="14" width="188" height="46" rx="8" fill="none" stroke="%s" stroke-width="2"/>' % BRASS,
           star(446, 37, 18)]
    bottom = ['<rect x="0" y="640" width="1024" height="128" fill="%s"/>' % WOOD,
              '<rect x="0" y="640" width="1024" height="8" fill="%s"/>' % BRASS,
              '<rect x="0" y="648" width="1024" height="4" fill="%s"/>' % WALNUT,
              '<rect x="0" y="756" width="1024" height="12" fill="%s"/>' % WALNUT]
    for x in range(0, 1024, 64):
        bottom.append('<rect x="%d" y="652" width="2" height="104" fill="#7a3f1b"/>' % x)
    atlas("hotel/winitems/gui1", [("gui1_1", (0, 0, 1024, 84, "\n".join(top))),
                                  ("gui1_2", (0, 640, 1024, 128, "\n".join(bottom)))],
          "The VIP room's frame: the title bar with the star-bucks plaque, and the shelf under the item buttons.")


GUEST_FACES = {"flat": ("stand", "idle"), "smile": ("stand", "happy"), "big": ("cheer", "happy")}
# The board guests are drawn 104 pixels tall (before their 0.85 on the
# board); the VIP room shows them 3.2 times as large, as tall as its heroine.
FIGURE_SCALE = 3.2


def _guestart():
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, os.path.join(here, "..", "guestart"))
    import guestart  # noqa: E402
    return guestart


def tint(elements, colour):
    """The guest art's grey clothes multiplied by the colour, as the game
    tints them on the board; white (a stole, a collar) stays white."""
    import re
    cr, cg, cb = (int(colour[i:i + 2], 16) for i in (1, 3, 5))

    def mul(m):
        g = int(m.group(1)[0:2], 16)
        if m.group(1).lower() == "ffffff":
            return m.group(0)
        return "#%02x%02x%02x" % (cr * g // 255, cg * g // 255, cb * g // 255)
    return re.sub(r"#([0-9a-fA-F]{6})", mul, elements)


def figure(feet_x, feet_y, kind, dress, face="smile", scale=1.0):
    """A guest of the board's art standing with its feet at (feet_x, feet_y):
    the tinted clothes, then the skin, hair, face and accessories over them."""
    ga = _guestart()
    pose, mood = GUEST_FACES[face]
    k = FIGURE_SCALE * scale
    clothes = tint(ga.guest_frame(kind, pose, mood, 0, "main"), dress)
    base = ga.guest_frame(kind, pose, mood, 0, "base")
    # The base layer holds the legs and the shadow too: they go under the clothes.
    legs, top = base.split('<circle', 1) if '<circle' in base else (base, "")
    top = "<circle" + top if top else ""
    return ('<g transform="translate(%g,%g) scale(%.3f)">%s%s%s</g>'
            % (feet_x, feet_y, k, legs, clothes, top))


def heroine_frame():
    """The board heroine's first standing frame (her own art), as SVG
    elements around her feet."""
    here = os.path.dirname(os.path.abspath(__file__))
    src = os.path.join(here, "..", "..", "data", "bundle", "assets", "hotel", "characters", "olvi",
                       "anim_olvi_idle.svg")
    with open(src, encoding="utf-8") as f:
        lines = f.read().splitlines()
    first = next(l for l in lines if l.startswith("<g transform=\"translate("))
    inner = first[first.index(">") + 1:]
    return inner[:inner.rindex("</g>")]


def heroine():
    # The heroine as she is on the board (cap, red dress, white apron),
    # three times as large.
    write("hotel/winitems/olvi.svg",
          svg(152, 392, '<g transform="translate(76,385) scale(3)">%s</g>' % heroine_frame()))


# The VIP guest stands on the floor beside the armchair, at its left: his
# pictures end at the chair's left edge, so the chair (when bought) shows
# whole beside him; the petals lie on the rug, clear of him.
GUEST_FEET = (708, 640)
GUEST_FRAME = (618, 250, 178, 400)


def guest_frames(kind, dress):
    """The three moods of a VIP guest (normal, happy, delighted), each a
    picture of the guest standing beside the armchair (GUEST_FRAME of the
    screen)."""
    fx, fy = GUEST_FEET
    stars = star(fx - 74, 420, 12) + star(fx + 70, 440, 10) + star(fx + 66, 496, 7)
    frames = []
    for name, face, extra in (("normal", "flat", ""), ("happy", "smile", ""), ("delighted", "big", stars)):
        frames.append((name, GUEST_FRAME + (figure(fx, fy, kind, dress, face) + extra,)))
    return frames


def guest():
    # A gentleman in a navy suit and a bow tie.
    kind = dict(hair="#2b2b2b", hairstyle="slick", legs="#23304f", shoes="#111111", acc=["bowtie"])
    atlas("hotel/winitems/venue1/customer", guest_frames(kind, "#3f63a8"),
          "The VIP guest of the tenth level, beside the armchair: normal, happy, delighted with the room.")


# --- tutorial panel, forbidden sign -------------------------------------------

def tutorial():
    # The lesson panel stands centred on its place. The board sits in the
    # lower part of the picture (72 to 392 of 400): the upgrade shop puts
    # the panel's middle 192 pixels from the top of the screen with its
    # "next" button under the text, and the panel must clear the shop's
    # title above.
    body = ('<rect x="4" y="76" width="292" height="312" rx="22" fill="%s" stroke="%s" stroke-width="5"/>'
            '<rect x="16" y="88" width="268" height="288" rx="14" fill="%s"/>'
            '<rect x="24" y="96" width="252" height="272" rx="10" fill="none" stroke="%s" stroke-width="2"/>'
            '%s%s' % (WOOD, WALNUT, CREAM, BRASS, star(40, 112, 12), star(260, 112, 12)))
    write("hotel/tutorial/tutorial.svg", svg(300, 400, body))
    # The pointing arrow "hotel/tutorial/anim_arrow.xml" is the level tutorial's
    # (13 frames by direction and colour) and is kept by hand.
    # The sign of an item the player cannot afford yet: the game writes the
    # price over its middle, so the ring is wide enough for two digits and
    # the bar stays thin behind them.
    sign = ('<circle cx="20" cy="20" r="17" fill="#fff4f0" fill-opacity="0.85" stroke="#d11917" stroke-width="3.5"/>'
            '<path d="M8,32 L32,8" stroke="#d11917" stroke-width="2.5" stroke-opacity="0.7"/>')
    write("hotel/misc/forbiddensign.svg", svg(40, 40, sign))
    # The tutorial's "next" button (140 x 44): normal, pressed, hovered.
    for suffix, fill, dy in (("", BRASS, 0), ("_down", "#c9963a", 2), ("_over", GOLD, 0)):
        body = ('<rect x="2" y="%d" width="136" height="40" rx="12" fill="%s" stroke="%s" stroke-width="3"/>'
                '<rect x="8" y="%d" width="124" height="6" rx="3" fill="#fff2c0" opacity="0.6"/>'
                % (2 + dy, fill, WALNUT, 7 + dy))
        write("hotel/tutorial/btn_next%s.svg" % suffix, svg(140, 46, body))


def main():
    room_maps()
    icons()
    frame_pieces()
    heroine()
    guest()
    tutorial()


if __name__ == "__main__":
    main()
