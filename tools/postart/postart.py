#!/usr/bin/env python3
"""The service posts' pictures of the sample bundle, in the first hotel's
style: SVG sources and animation XML files under data/bundle/assets (the
build renders the SVG).

    python3 tools/postart/postart.py [data/bundle/assets]

Each picture is drawn centred where the game places it: a post's picture
hangs at its board point plus the post's offset, and the floor line lies
128 pixels below the board point, so a picture standing on the floor is as
tall as twice the distance from its centre down to that line. Highlights
are glowing outlines of the same size, drawn over the post; the game
pulses their alpha. Oblique pictures are drawn for a falling wall (the wall
drops 3 pixels for every 10 of width); the game mirrors them on rising walls.
Needs nothing but Python 3.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import generated  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "bundle", "assets")
SLOPE = 0.3

WOOD, WOOD_DARK, WOOD_LINE = "#9c6b43", "#6e4a2e", "#4a2c1a"
BRASS, CREAM = "#d8b15a", "#f7ecd2"
GLOW_FILL, GLOW_LINE = "#fff6b0", "#ffd83a"


def write(rel, text):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    generated.write(path, text)


def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (w, h, w, h, body))


def oblique(w, h, body):
    """The picture on a falling wall: sheared down to the right."""
    return svg(w, int(h + SLOPE * w), '<g transform="matrix(1 %.2f 0 1 0 0)">%s</g>' % (SLOPE, body))


def glow(w, h, shape=None):
    """A highlight: a soft glowing outline of a w x h picture."""
    inner = shape or '<rect x="4" y="4" width="%d" height="%d" rx="10"/>' % (w - 8, h - 8)
    return ('<g fill="%s" fill-opacity="0.35" stroke="%s" stroke-width="6" stroke-opacity="0.95" '
            'stroke-linejoin="round">%s</g>' % (GLOW_FILL, GLOW_LINE, inner))


def picture(rel, w, h, body, with_obl=False, select=None, select_obl=None):
    shine = glow(w, h)
    write(rel + ".svg", svg(w, h, body))
    if with_obl:
        write(rel + "obl.svg", oblique(w, h, body))
    if select:
        write(select + ".svg", svg(w, h, shine))
    if select_obl:
        write(select_obl + ".svg", oblique(w, h, shine))


def animation(rel, name, w, h, frames, timelines, reg=None):
    """A strip of frames side by side and its sequence file; timelines are
    (name, [(frame, ms), ...], loop)."""
    body = "".join('<g transform="translate(%d,0)">%s</g>' % (i * w, f) for i, f in enumerate(frames))
    write(rel + ".svg", svg(w * len(frames), h, body))
    rx, ry = reg if reg else (w // 2, h // 2)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<!-- %s -->" % name,
             '<sequence name="%s">' % os.path.basename(rel),
             '  <img name="%s" w="%d" h="%d"/>' % (os.path.basename(rel), w * len(frames), h), "  <framelist>"]
    for i in range(len(frames)):
        lines.append('    <frame name="%s_%d.png" x="%d" y="0" w="%d" h="%d" regx="%d" regy="%d"/>'
                     % (os.path.basename(rel), i + 1, i * w, w, h, rx, ry))
    lines.append("  </framelist>")
    for tl, keys, loop in timelines:
        lines.append('  <timeline name="%s" frametime="100">' % tl)
        for frame, ms in keys:
            lines.append('    <keyframe frame="%d" time="%d"/>' % (frame, ms))
        if loop:
            lines.append('    <keyframe jumpto="0"/>')
        lines.append("  </timeline>")
    lines.append("</sequence>")
    write(rel + ".xml", "\n".join(lines) + "\n")


# --- the closet: a tall pillow cabinet and a low towel shelf -----------------

def pillow_post(w=64, h=122):
    b = ['<rect x="3" y="3" width="%d" height="%d" rx="4" fill="%s" stroke="%s" stroke-width="3"/>'
         % (w - 6, h - 6, WOOD, WOOD_LINE),
         '<rect x="0" y="0" width="%d" height="9" rx="3" fill="%s" stroke="%s" stroke-width="2"/>'
         % (w, WOOD_DARK, WOOD_LINE)]
    for i, top in enumerate((14, 50, 86)):
        b.append('<rect x="8" y="%d" width="%d" height="30" fill="%s"/>' % (top, w - 16, WOOD_DARK))
        for j, c in enumerate(("#f9e6f0", "#efc3da")):
            b.append('<rect x="11" y="%d" width="%d" height="12" rx="6" fill="%s" stroke="#c48aa8" stroke-width="1.5"/>'
                     % (top + 4 + j * 13, w - 22, c))
    return "".join(b)


def towel_post(w=60, h=76):
    b = ['<rect x="3" y="8" width="%d" height="%d" rx="3" fill="%s" stroke="%s" stroke-width="3"/>'
         % (w - 6, h - 11, WOOD, WOOD_LINE)]
    for k, top in enumerate((14, 42)):
        b.append('<rect x="8" y="%d" width="%d" height="24" fill="%s"/>' % (top, w - 16, WOOD_DARK))
        for j, c in enumerate(("#8fc6ee", "#ffffff", "#5fa8dc")):
            b.append('<rect x="%d" y="%d" width="%d" height="7" rx="2" fill="%s" stroke="#3d78a8" stroke-width="1"/>'
                     % (10 + k * 2, top + 2 + j * 7, w - 22, c))
    return "".join(b)


# --- newspaper rack, phone, dog food, bin ------------------------------------

def news_rack(w, h, full):
    b = ['<rect x="6" y="10" width="%d" height="%d" rx="3" fill="%s" stroke="%s" stroke-width="3"/>'
         % (w - 12, h - 14, WOOD_DARK, WOOD_LINE),
         '<path d="M10 %d h%d" stroke="%s" stroke-width="3"/>' % (h // 2, w - 20, BRASS),
         '<rect x="4" y="%d" width="6" height="10" fill="%s"/><rect x="%d" y="%d" width="6" height="10" fill="%s"/>'
         % (h - 10, WOOD_LINE, w - 10, h - 10, WOOD_LINE)]
    if full:
        b.append('<g transform="rotate(-6 %d %d)"><rect x="11" y="4" width="%d" height="34" fill="#fbfbf5" '
                 'stroke="#6b6b6b" stroke-width="1.5"/><rect x="15" y="8" width="%d" height="6" fill="#333"/>'
                 '<path d="M15 19 h%d M15 24 h%d M15 29 h%d" stroke="#888" stroke-width="2"/></g>'
                 % (w // 2, 20, w - 22, w - 30, w - 30, w - 34, w - 30))
    return "".join(b)


def phone(w=48, h=60):
    return ('<rect x="10" y="28" width="%d" height="%d" fill="%s" stroke="%s" stroke-width="3"/>'
            '<rect x="4" y="24" width="%d" height="7" rx="2" fill="%s" stroke="%s" stroke-width="2"/>'
            '<path d="M10 12 q14 -12 28 0 v6 h-28 z" fill="#c0392b" stroke="#6e1e16" stroke-width="2"/>'
            '<rect x="12" y="14" width="24" height="11" rx="3" fill="#c0392b" stroke="#6e1e16" stroke-width="2"/>'
            '<circle cx="24" cy="19" r="3.5" fill="%s"/>'
            % (w - 20, h - 30, WOOD, WOOD_LINE, w - 8, WOOD_DARK, WOOD_LINE, CREAM))


def dog_food_bag(w=44, h=72):
    return ('<path d="M6 10 h%d l4 %d h-%d z" fill="#d9a441" stroke="#7a5415" stroke-width="3"/>'
            '<path d="M6 10 l5 -8 h%d l5 8" fill="#e8bf6a" stroke="#7a5415" stroke-width="2"/>'
            '<circle cx="%d" cy="%d" r="9" fill="#fff4dc" stroke="#7a5415" stroke-width="2"/>'
            '<path d="M%d %d l5 5 m0 -5 l-5 5" stroke="#b5651d" stroke-width="3" stroke-linecap="round"/>'
            % (w - 12, h - 14, w - 4, w - 22, w // 2, h // 2, w // 2 - 3, h // 2 - 3))


def bin_body(w=48, h=64):
    return ('<path d="M7 14 h%d l-4 %d h-%d z" fill="#6d7b86" stroke="#3b444b" stroke-width="3"/>'
            '<rect x="2" y="6" width="%d" height="9" rx="3" fill="#8d9aa4" stroke="#3b444b" stroke-width="3"/>'
            '<path d="M17 22 v%d M24 22 v%d M31 22 v%d" stroke="#4f5a62" stroke-width="3"/>'
            % (w - 14, h - 18, w - 22, w - 4, h - 32, h - 32, h - 32))


# The buffet's four dishes, each its own colour and shape, so that a guest's
# bubble matches one dish only: food colour, its outline.
DISHES = {
    1: ("#f08a24", "#9a4a08"),  # a stew: an orange heap
    2: ("#62b536", "#2f6b12"),  # a salad: green leaves
    3: ("#8a5ad8", "#47248f"),  # berries: a purple pile
    4: ("#e8457f", "#8f1743"),  # a cake: a pink slice with cream
}
PLATE = '<ellipse cx="22" cy="21" rx="20" ry="7" fill="#fdfdfd" stroke="#8a8a8a" stroke-width="2"/>'


def dish(n):
    """Dish n on its plate, 44 x 30."""
    food, rim = DISHES[n]
    line = 'fill="%s" stroke="%s" stroke-width="1.6"' % (food, rim)
    if n == 1:
        top = ('<path d="M8 20 Q22 -1 36 20 Z" %s/>' % line +
               '<path d="M14 15 Q18 8 23 7" stroke="#ffe0b8" stroke-width="1.8" fill="none"/>')
    elif n == 2:
        top = "".join('<ellipse cx="%g" cy="%g" rx="9" ry="4.5" transform="rotate(%d %g %g)" %s/>'
                      % (x, y, a, x, y, line) for x, y, a in ((14, 15, -35), (30, 15, 35), (22, 12, 0)))
        top += '<path d="M16 14 L27 12 M22 8 V16" stroke="%s" stroke-width="1" fill="none"/>' % rim
    elif n == 3:
        top = "".join('<circle cx="%g" cy="%g" r="4.6" %s/>' % (x, y, line)
                      for x, y in ((13, 17), (22, 18), (31, 17), (17, 11), (27, 11), (22, 5.5)))
    else:
        top = ('<path d="M8 21 L36 21 L33 7 Z" %s/>' % line +
               '<path d="M10 17 L35 17" stroke="#fff4e0" stroke-width="2.4"/>'
               '<path d="M33 7 L36 21" stroke="#fff4e0" stroke-width="2"/>')
    return PLATE + top


def dish_pile(w=30, h=16):
    return "".join('<ellipse cx="15" cy="%d" rx="13" ry="4" fill="#fdfdfd" stroke="#8a8a8a" stroke-width="1.5"/>'
                   % y for y in (11, 7, 4))


# --- mop and bucket by upgrade level -------------------------------------------

def mop_post(level, w=60, h=116):
    bucket, band = {0: ("#2e86c1", "#1b4f72"), 1: ("#9aa7b0", "#4c5760"), 2: ("#e0b23c", "#8a6a12")}[level]
    head = {0: "#e9e2cf", 1: "#c9f1ff", 2: "#fff1b8"}[level]
    return ('<line x1="38" y1="4" x2="28" y2="%d" stroke="#b07a3c" stroke-width="5" stroke-linecap="round"/>'
            '<path d="M16 %d q12 -10 24 0 l-2 12 h-20 z" fill="%s" stroke="#8d8366" stroke-width="2"/>'
            '<path d="M10 %d h40 l-5 %d h-30 z" fill="%s" stroke="%s" stroke-width="3"/>'
            '<path d="M12 %d q18 -16 36 0" fill="none" stroke="%s" stroke-width="2.5"/>'
            '<rect x="12" y="%d" width="36" height="5" fill="%s"/>'
            % (h - 36, h - 44, head, h - 40, 36, bucket, band, h - 40, band, h - 24, band))


# --- ice machine ---------------------------------------------------------------

def ice_machine(frame, w=70, h=102):
    """Frame 0 idle (full of ice); frames 1 to 5 refill, the ice rising again."""
    level = 1.0 if frame == 0 else 0.2 * frame
    ice_top = 46 + (1 - level) * 30
    light = "#4caf50" if frame == 0 else ("#ff5252" if frame % 2 else "#ffb74d")
    b = ['<rect x="4" y="6" width="%d" height="%d" rx="6" fill="#dfe8ee" stroke="#5d6d78" stroke-width="3"/>'
         % (w - 8, h - 10),
         '<rect x="4" y="6" width="%d" height="16" rx="6" fill="#7fb3d5" stroke="#5d6d78" stroke-width="3"/>'
         % (w - 8),
         '<rect x="12" y="40" width="%d" height="40" rx="3" fill="#1f3442" stroke="#5d6d78" stroke-width="2"/>'
         % (w - 24),
         '<rect x="14" y="%.1f" width="%d" height="%.1f" fill="#e8f8ff"/>' % (ice_top, w - 28, 78 - ice_top)]
    for i in range(4):
        b.append('<rect x="%d" y="%.1f" width="8" height="8" rx="2" fill="#b3e5fc" stroke="#81d4fa" stroke-width="1"/>'
                 % (17 + i * 10, ice_top + 2))
    b.append('<circle cx="%d" cy="14" r="4" fill="%s" stroke="#2c3e50" stroke-width="1"/>' % (w - 16, light))
    b.append('<rect x="10" y="%d" width="%d" height="8" fill="#5d6d78"/>' % (h - 14, w - 20))
    return "".join(b)


# --- switches, alarm, staff face -----------------------------------------------

def switch_box(kind, on, w=40, h=56):
    body = "#c9ced3" if kind == "power" else "#c62828"
    line = "#5b6168" if kind == "power" else "#6d1010"
    b = ['<rect x="3" y="3" width="%d" height="%d" rx="4" fill="%s" stroke="%s" stroke-width="3"/>'
         % (w - 6, h - 6, body, line)]
    if kind == "power":
        lever_y = 34 if on else 16
        b.append('<rect x="14" y="12" width="12" height="30" rx="3" fill="#3d4349"/>')
        b.append('<rect x="11" y="%d" width="18" height="8" rx="2" fill="#f5f5f5" stroke="#3d4349" stroke-width="2"/>'
                 % lever_y)
        b.append('<circle cx="20" cy="49" r="3" fill="%s"/>' % ("#ff3b30" if on else "#34c759"))
        if on:
            b.append('<path d="M31 8 l5 6 l-4 1 l5 7" fill="none" stroke="#ffeb3b" stroke-width="2.5"/>')
    else:
        b.append('<rect x="10" y="10" width="20" height="20" rx="2" fill="#fbe9e7" stroke="#6d1010" stroke-width="2"/>')
        b.append('<path d="M20 14 q6 6 0 12 q-6 -6 0 -12" fill="#ff7043"/>')
        handle_y = 40 if on else 34
        b.append('<rect x="12" y="%d" width="16" height="6" rx="2" fill="#fafafa" stroke="#6d1010" stroke-width="2"/>'
                 % handle_y)
    return "".join(b)


def switch_anim(kind, obl):
    frames = [switch_box(kind, False), switch_box(kind, True), switch_box(kind, True).replace("#ff3b30", "#ff9500")]
    if obl:
        frames = ['<g transform="matrix(1 %.2f 0 1 0 0)">%s</g>' % (SLOPE, f) for f in frames]
    h = 56 + (12 if obl else 0)
    name = "switch%s%s" % (kind if kind == "power" else "fire", "obl" if obl else "")
    animation("hotel/map/generic/" + name, "The %s switch: off, then on with a blinking light." % kind,
              40, h, frames, [("turnOff", [(1, 200)], False), ("turnOn", [(2, 300), (3, 300)], True)])


def alarm_light(frame, w=44, h=44):
    beam = ['<path d="M22 22 L%d %d L%d %d z" fill="#ffeb3b" fill-opacity="0.55"/>' % p for p in
            [(2, 4, 12, 0), (32, 0, 42, 4), (44, 30, 40, 40), (4, 40, 0, 30)][frame:frame + 2]]
    return ("".join(beam) + '<circle cx="22" cy="24" r="11" fill="%s" stroke="#7f0000" stroke-width="2"/>'
            '<rect x="12" y="32" width="20" height="6" rx="2" fill="#424242"/>' % ("#ff1744" if frame % 2 else "#d50000"))


def staff_face(blink, w=56, h=56):
    eyes = ('<path d="M20 30 h6 M32 30 h6" stroke="#2b1a12" stroke-width="2.5"/>' if blink else
            '<circle cx="23" cy="30" r="3" fill="#2b1a12"/><circle cx="35" cy="30" r="3" fill="#2b1a12"/>')
    return ('<circle cx="28" cy="28" r="26" fill="#fffbe6" stroke="#2e7d32" stroke-width="3"/>'
            '<circle cx="29" cy="32" r="15" fill="#f2c39a" stroke="#8d5a3b" stroke-width="2"/>'
            '<path d="M13 24 q16 -16 32 0 z" fill="#1565c0" stroke="#0d3c73" stroke-width="2"/>'
            '<rect x="11" y="22" width="36" height="4" rx="2" fill="#0d3c73"/>' + eyes +
            '<path d="M24 40 q5 4 10 0" fill="none" stroke="#8d3b2b" stroke-width="2"/>')


def shade(w, h, name):
    write("hotel/map/generic/blackout/%s.svg" % name,
          svg(w, h, '<rect width="%d" height="%d" fill="#0b0b24" fill-opacity="0.72"/>' % (w, h)))


# --- radio, clock, notes ---------------------------------------------------------

def radio_box(bounce, w=80, h=70):
    dy = -3 if bounce == 1 else 0
    return ('<g transform="translate(0,%d)">' % dy +
            '<rect x="4" y="16" width="%d" height="%d" rx="10" fill="%s" stroke="%s" stroke-width="3"/>'
            % (w - 8, h - 20, WOOD, WOOD_LINE) +
            '<circle cx="28" cy="42" r="15" fill="%s" stroke="%s" stroke-width="2"/>' % (CREAM, WOOD_LINE) +
            '<path d="M18 42 h20 M18 36 h20 M18 48 h20" stroke="#b9a27a" stroke-width="2"/>'
            '<rect x="48" y="28" width="22" height="10" rx="2" fill="#ffe9a8" stroke="%s" stroke-width="2"/>' % WOOD_LINE +
            '<circle cx="53" cy="50" r="5" fill="%s"/><circle cx="66" cy="50" r="5" fill="%s"/>' % (BRASS, BRASS) +
            '<path d="M30 16 l-8 -12 M50 16 l8 -12" stroke="#555" stroke-width="2"/></g>')


def clock_frame(step, w=48, h=48):
    import math
    b = ['<circle cx="24" cy="24" r="21" fill="%s" stroke="%s" stroke-width="3"/>' % (CREAM, WOOD_LINE)]
    if step > 0:
        a = 2 * math.pi * step / 8
        x, y = 24 + 17 * math.sin(a), 24 - 17 * math.cos(a)
        large = 1 if step > 4 else 0
        if step >= 8:
            b.append('<circle cx="24" cy="24" r="17" fill="#8bc34a"/>')
        else:
            b.append('<path d="M24 24 L24 7 A17 17 0 %d 1 %.1f %.1f z" fill="#8bc34a"/>' % (large, x, y))
    b.append('<circle cx="24" cy="24" r="3" fill="%s"/>' % WOOD_LINE)
    return "".join(b)


NOTES_FX = """-- Music notes float up from the radio and fade while it plays; the radio
-- adds this effect while the music lasts and takes it away after. With
-- gSwitchMove = 1 they drift to the left instead of the right.
gSwitchMove = 0
SetTexture("hotel/fx/note")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(12)
pPosition:Init(dLocus + fRange(Vec2(-12, -6), Vec2(12, 6)))
pVelocity:Init(fRange(Vec2(%s), Vec2(%s)))
pUp:Init(Vec2(0, -1))
pScale:Init(fRange(0.7, 1.0))
pColor:Init(Color(1, 1, 1, 0))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 0, 250, 1, 1400, 1, 500, 0)))
Anim(fExpire(fGreater(pAge, 2150)))
local rate = NewParticleGenerator()
function Update(dt)
    CreateParticles(rate(2.5, dt * 1000))
end
"""


def main():
    # Closet posts (straight and oblique) and their highlights.
    for name, (w, h, body) in {"pillow": (64, 122, pillow_post()), "towel": (60, 76, towel_post())}.items():
        picture("hotel/items/%s_post" % name, w, h, body, with_obl=True,
                select="hotel/items/%s_postselect" % name, select_obl="hotel/items/%s_postselectobl" % name)
    write("hotel/items/fruitbasketselect.svg", svg(48, 46, glow(48, 46)))
    for full in (True, False):
        picture("hotel/items/newsp_post_%s" % ("full" if full else "empty"), 50, 64, news_rack(50, 64, full),
                with_obl=True)
    write("hotel/items/newsp_post_select.svg", svg(50, 64, glow(50, 64)))
    picture("hotel/items/phone", 48, 60, phone(), select="hotel/items/phoneselect")
    picture("hotel/characters/dog/dogfoodbag", 44, 72, dog_food_bag(), select="hotel/characters/dog/dogfoodbaglight")
    picture("hotel/misc/trash", 48, 64, bin_body(), with_obl=True,
            select="hotel/misc/trashselect", select_obl="hotel/misc/trashselectobl")
    write("hotel/misc/trashdishesobl.svg", svg(30, 16, dish_pile()))
    for level in (0, 1, 2):
        suffix = "" if level == 0 else str(level)
        picture("hotel/items/mop_c" + suffix, 60, 116, mop_post(level), select="hotel/items/mopselect" + suffix)
    # Ice machine: frame 0 idle, "main" refills through frames 2 to 6 and stops on the full machine.
    frames = [ice_machine(i) for i in range(6)]
    refill = [("main", [(2, 400), (3, 400), (4, 400), (5, 400), (6, 400), (1, 100)], False)]
    animation("hotel/items/beverage", "The ice machine: full, then refilling.", 70, 102, frames, refill)
    animation("hotel/items/beverageobl", "The ice machine on a falling wall.", 70, 123,
              ['<g transform="matrix(1 %.2f 0 1 0 0)">%s</g>' % (SLOPE, f) for f in frames], refill)
    write("hotel/items/beverageselect.svg", svg(70, 102, glow(70, 102)))
    write("hotel/items/beverageselectobl.svg", oblique(70, 102, glow(70, 102)))
    # Switches, their alarm light and the staff member's face.
    for kind in ("power", "fire"):
        for obl in (False, True):
            switch_anim(kind, obl)
    animation("hotel/misc/alarm", "The fire alarm's turning light.", 44, 44, [alarm_light(i) for i in range(4)],
              [(tl, [(1, 150), (2, 150), (3, 150), (4, 150)], True) for tl in ("forSwitch", "forDog", "main")])
    animation("hotel/map/generic/blackout/anim_torvek_face", "The staff member's face beside a switch that is on.",
              56, 56, [staff_face(False), staff_face(True)], [("main", [(1, 1800), (2, 200)], True)])
    shade(1024, 150, "black1")
    shade(1024, 150, "black2")
    shade(1024, 150, "black3")
    shade(512, 150, "black4")
    # Radio (venues 2 to 5), its light, its wind-up clock and the notes.
    # The game lights the radio 32 units (41 pixels) above its point: the
    # radio is drawn there too, its point at its foot.
    for venue in (2, 3, 4, 5):
        animation("hotel/map/venue%d/radio" % venue, "The lobby radio: idle, and bouncing while it plays.", 80, 70,
                  [radio_box(0), radio_box(1)],
                  [("idle", [(1, 1000)], True), ("playSong", [(1, 250), (2, 250)], True)], reg=(40, 76))
    for name in ("radiolight", "radiolight2", "radiolight4"):
        write("hotel/map/radio/%s.svg" % name, svg(84, 74, glow(84, 74)))
    animation("hotel/map/radio/radioclock", "The radio's wind-up clock: frame n of 8 done.", 48, 48,
              [clock_frame(i) for i in range(9)], [("main", [(i + 1, 100) for i in range(9)], False)])
    write("hotel/fx/note.svg", svg(20, 24, '<path d="M14 2 v14" stroke="#3b2a6b" stroke-width="2.5"/>'
                                           '<path d="M14 2 q5 2 5 7" fill="none" stroke="#3b2a6b" stroke-width="2"/>'
                                           '<ellipse cx="9" cy="17" rx="6" ry="4.5" fill="#5b3fa0"/>'))
    write("hotel/fx/float_notes.lua", NOTES_FX % ("6, -30", "16, -20"))
    write("hotel/fx/float_notes2.lua", NOTES_FX % ("-16, -30", "-6, -20"))
    # Buffet dishes, their highlights and the pictures of them the guests'
    # bubbles show: the same plate and food, smaller.
    for n in DISHES:
        body = dish(n)
        write("hotel/dishes/dish%d.svg" % n, svg(44, 30, body))
        write("hotel/dishes/dish%dhilight.svg" % n, svg(44, 30, glow(44, 30, '<ellipse cx="22" cy="16" rx="19" ry="12"/>')))
        write("hotel/dishes/dish%d_request_icon.svg" % n,
              '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="28" viewBox="0 0 44 30">\n%s\n</svg>\n' % body)
    write("hotel/characters/dog/dogfoodhilight.svg", svg(40, 30, glow(40, 30, '<ellipse cx="20" cy="15" rx="17" ry="11"/>')))


if __name__ == "__main__":
    main()
