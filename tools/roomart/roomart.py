#!/usr/bin/env python3
"""The rooms' pictures of the sample bundle, written as SVG sources and
animation XML files under data/bundle/assets (the build renders the SVG).

Run it after changing the rooms' layout table or the look of the doors:

    python3 tools/roomart/roomart.py [data/bundle/assets]

The doors, door bases, plates and labels are placed by the game from the
rooms' layout table (game/src/tarrowin/rooms/room_layout.cpp), whose rows are
repeated below. The pictures are drawn in room space (pixels from the room's
corner, where the game puts the pieces) and mapped into each picture, so that
every door leaf fills its doorway and every number plaque lies under the
digits the game writes on it. Oblique pictures are drawn for a falling wall;
the game mirrors them on rising walls.

Pictures that take the room's colour (door frames, plates, doormats, blobs)
are drawn in light greys: the game multiplies them by the colour.
Needs nothing but Python 3.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import generated  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "bundle", "assets")
SLOPE = 0.3  # an oblique wall falls 3 units per 10 units of width


def U(n):
    """A design-pixel constant in screen pixels (x 1.28, halves away from zero)."""
    v = math.floor(abs(n) * 1.28 + 0.5)
    return v if n >= 0 else -v


# --- the layout table (the rows the game has for the wall each picture is
# drawn for): door, base, occupied base, plate, plate holder, labels ---------

def V(x, y):
    return (float(x), float(y))


ROWS = {
    # venue, angle, type: door, base, base occupied, plate, holder, [closed, open, closed2, open2]
    (1, 0, 0): (V(-6, -2), V(6, 6), V(0, 0), V(-4, 0), V(0, 19), [V(84, 41), V(77, 23)]),
    (1, 0, 1): (V(-6, -2), V(6, 6), V(0, 0), V(-4, 0), V(0, 19), [V(84, 41), V(77, 23), V(149, 41), V(160, 59)]),
    (1, 2, 0): (V(0, 1), V(5, 10), V(0, 0), V(0, -6), V(0, 19), [V(78, 75), V(76, 55)]),
    (1, 2, 1): (V(0, 1), V(5, 11), V(0, 0), V(0, -6), V(0, 19), [V(77, 75), V(75, 56), V(129, 89), V(133, 102)]),
    (2, 0, 0): (V(0, 0), V(17, 6), V(0, 0), V(5, 8), V(5, 12), [V(83.5, 41.5), V(78, 23.16)]),
    (2, 0, 1): (V(0, 1), V(16, 5), V(0, -1), V(5, 8), V(5, 12), [V(84, 41), V(77, 23), V(149, 41), V(160, 59)]),
    (2, 1, 0): (V(102, -25), V(-27, 34), V(1, 0), V(75, 20), V(5, -5), [V(17, 40), V(12, 23)]),
    (2, 1, 1): (V(147, 0), V(-8.5, 5), V(0, 0), V(113, -10), V(18, 32), [V(-34, 53), V(-39, 39), V(18, 38), V(20, 55)]),
    (3, 0, 0): (V(0, 0), V(6, 5), V(0, 0), V(0, 0), V(0, 10), [V(84, 41), V(79, 22)]),
    (3, 0, 1): (V(0, 0), V(5, 4), V(0, 0), V(0, 0), V(0, 9), [V(84, 42), V(76, 23), V(150, 42), V(161, 58)]),
    (3, 1, 0): (V(63, -2), V(-5, 10), V(0, 0), V(0, -4), V(65, 12), [V(17, 39), V(20, 53)]),
    (3, 1, 1): (V(116, -5), V(-4, 11), V(0, 0), V(0, 0), V(120, 5), [V(-35, 54), V(-38, 41), V(18, 40), V(19, 57)]),
    (4, 0, 0): (V(-33, -5), V(20, 10), V(0, 0), V(0, 0), V(-13, 13), [V(84, 41), V(79, 22)]),
    (4, 0, 1): (V(-20, -6), V(20, 10), V(0, 0), V(0, 0), V(0, 11), [V(85, 42), V(77, 24), V(150, 42), V(161, 58)]),
    (4, 1, 0): (V(67, 1), V(-18, 1), V(0, 0), V(0, 0), V(52, 11), [V(17, 39), V(13, 22)]),
    (4, 1, 1): (V(125, -6), V(-11, 17.5), V(7, 2), V(0, 0), V(109, 8), [V(-35, 54), V(-38, 41), V(19, 39), V(20, 56)]),
    (5, 0, 0): (V(0, 0), V(6, 5), V(0, 0), V(0, 0), V(0, 13), [V(85, 41), V(78, 23)]),
    (5, 0, 1): (V(0, 0), V(6.5, 5), V(0, 0), V(0, 0), V(2, 11), [V(84, 42), V(78, 23), V(150, 42), V(161, 59)]),
    (5, 1, 0): (V(68, -6), V(-3, 10), V(0, 0), V(0, 0), V(70, 2), [V(17, 39), V(14, 22)]),
    (5, 1, 1): (V(63, 72), V(55, -64), V(84, -78), V(0, 0), V(118, 15), [V(-35, 54), V(-38, 41), V(19, 39), V(20, 56)]),
}


def label_shear(label, angle, typ, venue):
    if label in (0, 2):
        return {1: -0.35, 2: 0.35}.get(angle, 0.0)
    if label == 1:
        if angle == 0:
            return -0.35
        if angle == 1:
            return 0.0 if (typ == 0 and venue == 3) else -0.6
        return 0.0
    return {0: 0.35, 2: 0.6}.get(angle, 0.0)


def venue4_centre(typ, flat):
    if flat:
        return (U(16), 0)
    return (U(14), U(4)) if typ == 1 else (U(14), 0)


# Digits of a label: three characters of the 14-unit font, left-aligned in a
# 128 x 64 box centred on the label's place: x from -61 to -30, the figures'
# tops 27 px and their feet 12 px above the box centre line... of the box
# (local y -27 to -12 below the box centre's -32 top).
DIGITS_X = (-61.0, -30.0)
DIGITS_Y = (-27.0, -11.0)


class Config:
    """One wall a picture family is drawn for, with where the game puts each piece."""

    def __init__(self, venue, typ, flat):
        self.venue, self.typ, self.flat = venue, typ, flat
        self.angle = 0 if flat else (2 if venue == 1 else 1)
        door, base, base_occ, plate, holder, labels = ROWS[(venue, self.angle, typ)]
        self.mirrored = self.angle == 1
        self.slope = {0: 0.0, 1: -SLOPE, 2: SLOPE}[self.angle]
        self.door, self.base, self.base_occ = door, base, base_occ
        self.centre = venue4_centre(typ, flat) if venue == 4 else None
        self.plate = (holder[0] + plate[0], holder[1] + plate[1])  # the plate's corner in room space
        self.plate_offset = plate
        self.labels = labels
        w = 110 if typ == 1 else 60
        self.width = U(w)
        # The floor point in front of the room (KRoom::getFloorLoc).
        if flat:
            self.floor_pt = (int(self.width * 0.5), U(80))
        else:
            self.floor_pt = (int(self.width * 0.5) - U(10), U(80) + U(10))

    def floor_y(self, x):
        return self.floor_pt[1] + self.slope * (x - self.floor_pt[0])

    def leaf_origin(self, occupied=False):
        off = self.base_occ if occupied else self.base
        c = self.centre or (0, 0)
        return (self.door[0] + off[0] + (c[0] if self.mirrored else -c[0]), self.door[1] + off[1] - c[1])

    def digits(self, i):
        """The quad of label i's digits in room space (top-left, top-right, bottom-right, bottom-left)."""
        cx = self.plate[0] + self.labels[i][0]
        cy = self.plate[1] + self.labels[i][1]
        s = label_shear(i, self.angle, self.typ, self.venue)
        pts = []
        for (x, y) in ((DIGITS_X[0], DIGITS_Y[0]), (DIGITS_X[1], DIGITS_Y[0]), (DIGITS_X[1], DIGITS_Y[1]),
                       (DIGITS_X[0], DIGITS_Y[1])):
            pts.append((cx + x, cy + y + s * x))
        return pts


# --- SVG building -----------------------------------------------------------

def fmt(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Canvas:
    """One picture: shapes given in room space, mapped into the picture."""

    def __init__(self, to_image):
        self.to_image = to_image
        self.items = []  # (kind, points or attrs)

    def poly(self, pts, fill, stroke=None, sw=1.5, opacity=None, join="round"):
        self.items.append(("poly", [self.to_image(p) for p in pts], fill, stroke, sw, opacity, join))

    def circle(self, c, r, fill, stroke=None, sw=1.2):
        self.items.append(("circle", self.to_image(c), r, fill, stroke, sw))

    def line(self, a, b, stroke, sw=1.5):
        self.items.append(("line", self.to_image(a), self.to_image(b), stroke, sw))

    def text(self, at, s, size, fill, stroke=None, anchor="middle", rotate=0.0):
        self.items.append(("text", self.to_image(at), s, size, fill, stroke, anchor, rotate))

    def bounds(self):
        xs, ys = [], []
        for it in self.items:
            if it[0] == "poly":
                for (x, y) in it[1]:
                    xs.append(x), ys.append(y)
            elif it[0] == "circle":
                (x, y), r = it[1], it[2]
                xs += [x - r, x + r]
                ys += [y - r, y + r]
            elif it[0] == "line":
                xs += [it[1][0], it[2][0]]
                ys += [it[1][1], it[2][1]]
            elif it[0] == "text":
                (x, y), size = it[1], it[3]
                xs += [x - size * 1.2, x + size * 1.2]
                ys += [y - size, y + size * 0.3]
        if not xs:
            return (0, 0, 1, 1)
        return (min(xs), min(ys), max(xs), max(ys))

    def svg(self, dx=0.0, dy=0.0):
        out = []
        for it in self.items:
            if it[0] == "poly":
                _, pts, fill, stroke, sw, opacity, join = it
                d = "M" + " L".join("%s %s" % (fmt(x + dx), fmt(y + dy)) for (x, y) in pts) + " Z"
                a = ' fill="%s"' % fill
                if stroke:
                    a += ' stroke="%s" stroke-width="%s" stroke-linejoin="%s"' % (stroke, fmt(sw), join)
                if opacity is not None:
                    a += ' fill-opacity="%s"' % fmt(opacity)
                out.append('<path d="%s"%s/>' % (d, a))
            elif it[0] == "circle":
                _, (x, y), r, fill, stroke, sw = it
                a = ' fill="%s"' % fill
                if stroke:
                    a += ' stroke="%s" stroke-width="%s"' % (stroke, fmt(sw))
                out.append('<circle cx="%s" cy="%s" r="%s"%s/>' % (fmt(x + dx), fmt(y + dy), fmt(r), a))
            elif it[0] == "line":
                _, (x1, y1), (x2, y2), stroke, sw = it
                out.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
                           % (fmt(x1 + dx), fmt(y1 + dy), fmt(x2 + dx), fmt(y2 + dy), stroke, fmt(sw)))
            elif it[0] == "text":
                _, (x, y), s, size, fill, stroke, anchor, rotate = it
                a = ' fill="%s"' % fill
                if stroke:
                    a += ' stroke="%s" stroke-width="2" paint-order="stroke"' % stroke
                tr = ''
                if rotate:
                    tr = ' transform="rotate(%s %s %s)"' % (fmt(rotate), fmt(x + dx), fmt(y + dy))
                out.append('<text x="%s" y="%s" font-family="DejaVu Sans" font-weight="bold" font-size="%s" '
                           'text-anchor="%s"%s%s>%s</text>' % (fmt(x + dx), fmt(y + dy), fmt(size), anchor, a, tr, s))
        return "\n".join(out)


def write(path, text):
    full = os.path.join(OUT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    generated.write(full, text)


def write_svg(path, w, h, body, comment):
    write(path, '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
          '<!-- %s -->\n%s\n</svg>\n' % (w, h, w, h, comment, body))


def write_anim(folder, name, frames, w, h, reg, timelines, comment):
    """An animation: the frames' SVG bodies side by side on one sheet; each
    timeline lists frames (counted from 1) with their times in ms, and stops
    on its last frame unless it loops."""
    sheet = "".join('<svg x="%d" y="0" width="%d" height="%d">\n%s\n</svg>\n' % (i * w, w, h, body)
                    for i, body in enumerate(frames))
    write_svg(folder + "/" + name + ".svg", w * len(frames), h, sheet, comment)
    xml = ['<?xml version="1.0" encoding="UTF-8"?>', "<!-- %s -->" % comment, '<sequence name="%s">' % name,
           '  <img name="%s" w="%d" h="%d"/>' % (name, w * len(frames), h), "  <framelist>"]
    for i in range(len(frames)):
        xml.append('    <frame name="%s_%d.png" x="%d" y="0" w="%d" h="%d" regx="%d" regy="%d"/>'
                   % (name, i + 1, i * w, w, h, reg[0], reg[1]))
    xml.append("  </framelist>")
    for tname, keys, loop in timelines:
        xml.append('  <timeline name="%s">' % tname)
        for (frame, ms) in keys:
            xml.append('    <keyframe frame="%d" time="%d"/>' % (frame, ms))
        if loop:
            xml.append('    <keyframe jumpto="0"/>')
        xml.append("  </timeline>")
    xml.append("</sequence>")
    write(folder + "/" + name + ".xml", "\n".join(xml) + "\n")


# --- venue styles ------------------------------------------------------------

class Style:
    def __init__(self, leaf, panel, edge, knob, ornament, name):
        self.leaf, self.panel, self.edge, self.knob, self.ornament, self.name = leaf, panel, edge, knob, ornament, name


STYLES = {
    1: Style("#f3e7d0", "#e3d2b2", "#8d6c46", "#d9a437", "lamp", "cream panelled doors, a brass lamp over each"),
    2: Style("#8a4a2c", "#74391f", "#4a2414", "#e2b84a", "pediment", "mahogany doors under a small pediment"),
    3: Style("#d8a767", "#c48f4f", "#7d5426", "#f1f1f1", "porthole", "light beech doors with a round window"),
    4: Style("#6f8c95", "#5f7b84", "#35494f", "#dfe6e8", "strip", "slate doors with a steel handle and a light strip"),
    5: Style("#4f3040", "#412634", "#24141c", "#9c8f94", "arch", "plum doors with iron studs under a pointed arch"),
}

INTERIOR = "#3a2820"
INTERIOR_FLOOR = "#5a3e2d"
FRAME_FILL, FRAME_LIGHT, FRAME_SHADE, FRAME_EDGE = "#eaeaea", "#fafafa", "#bdbdbd", "#8a8a8a"


class Leaf:
    """One door leaf in room space: x0..x1, its top line through (xc, t0)
    along the wall, its foot on the floor line; hinged left or right."""

    def __init__(self, cfg, x0, x1, t0, hinge_left):
        self.cfg, self.x0, self.x1, self.t0, self.hinge_left = cfg, x0, x1, t0, hinge_left
        self.xc = (x0 + x1) / 2

    def top(self, x):
        return self.t0 + self.cfg.slope * (x - self.xc)

    def bottom(self, x):
        return self.cfg.floor_y(x) - 1

    def at(self, x, frac):
        """The point at x, frac of the way from the top line to the foot."""
        t, b = self.top(x), self.bottom(x)
        return (x, t + (b - t) * frac)

    def quad(self, xa, xb, fa, fb):
        return [self.at(xa, fa), self.at(xb, fa), self.at(xb, fb), self.at(xa, fb)]

    def rect(self, xa, xb, ta, tb):
        """Points offset ta and tb pixels below the top line."""
        return [(xa, self.top(xa) + ta), (xb, self.top(xb) + ta), (xb, self.top(xb) + tb), (xa, self.top(xa) + tb)]


def leaves_of(cfg):
    """The leaves centred on the digits of the closed labels."""
    hw = 28 if cfg.flat else 24
    if cfg.typ == 1:
        hw += 1 if cfg.flat else 0
    labels = [0] if cfg.typ == 0 else [0, 2]
    spans = []
    for li in labels:
        q = cfg.digits(li)
        xc = (q[0][0] + q[1][0]) / 2
        # The digits' top where the leaf's centre is.
        tq = q[0][1] + (q[1][1] - q[0][1]) * (xc - q[0][0]) / (q[1][0] - q[0][0])
        spans.append([xc - hw, xc + hw, tq - 18])
    if len(spans) == 2:
        spans.sort(key=lambda s: s[0])
        if spans[0][1] > spans[1][0] - 1:
            mid = (spans[0][1] + spans[1][0]) / 2
            spans[0][1], spans[1][0] = mid - 0.5, mid + 0.5
    # The leaves keep within their picture: right of the base's corner, or
    # left of it when mirrored; below it.
    ox, oy = cfg.leaf_origin()
    out = []
    for i, (x0, x1, t0) in enumerate(spans):
        if cfg.mirrored:
            shift = min(0.0, ox - 1 - x1)
        else:
            shift = max(0.0, ox + 1 - x0)
        x0, x1 = x0 + shift, x1 + shift
        leaf = Leaf(cfg, x0, x1, t0, hinge_left=(i == 0))
        lowest_top = min(leaf.top(x0), leaf.top(x1))
        oyo = min(oy, cfg.leaf_origin(True)[1])
        if lowest_top < oyo + 1:
            leaf.t0 += oyo + 1 - lowest_top
        out.append(leaf)
    # A double door's leaves share one top line.
    if len(out) == 2:
        t = max(out[0].t0 + cfg.slope * (out[1].xc - out[0].xc), out[1].t0)
        out[1].t0 = t
        out[0].t0 = t - cfg.slope * (out[1].xc - out[0].xc)
    return out


def frame_shape(cfg, leaves):
    """The door frame around the leaves: (left, right, top line offset)."""
    left = min(l.x0 for l in leaves) - 7
    right = max(l.x1 for l in leaves) + 7
    return left, right


def draw_frame(c, cfg, style, upgraded):
    leaves = leaves_of(cfg)
    ref = leaves[0]
    left, right = frame_shape(cfg, leaves)
    top = lambda x, d: ref.top(x) - d
    foot = lambda x: cfg.floor_y(x) + 1
    # Casing, its header and the doorway's reveal.
    c.poly([(left, top(left, 11)), (right, top(right, 11)), (right, foot(right)), (left, foot(left))],
           FRAME_FILL, FRAME_EDGE, 2)
    c.poly([(left, top(left, 11)), (right, top(right, 11)), (right, top(right, 3)), (left, top(left, 3))],
           FRAME_LIGHT, FRAME_EDGE, 1.5)
    x0 = min(l.x0 for l in leaves) - 2
    x1 = max(l.x1 for l in leaves) + 2
    c.poly([(x0, top(x0, 2)), (x1, top(x1, 2)), (x1, foot(x1)), (x0, foot(x0))], FRAME_SHADE, FRAME_EDGE, 1.2)
    # Plinths at the foot of the casing.
    for (a, b) in ((left, x0), (x1, right)):
        c.poly([(a, foot(a) - 9), (b, foot(b) - 9), (b, foot(b)), (a, foot(a))], FRAME_SHADE, FRAME_EDGE, 1.2)
    if upgraded:
        # Fluted side casings and a crown moulding.
        for (a, b) in ((left, x0), (x1, right)):
            for f in (0.33, 0.66):
                x = a + (b - a) * f
                c.line((x, top(x, 2)), (x, foot(x) - 11), FRAME_LIGHT, 1.2)
        c.poly([(left - 3, top(left - 3, 14)), (right + 3, top(right + 3, 14)), (right + 3, top(right + 3, 10)),
                (left - 3, top(left - 3, 10))], FRAME_LIGHT, FRAME_EDGE, 1.5)
    mid = (left + right) / 2
    orn = style.ornament
    if orn == "lamp":
        c.poly([(mid - 4, top(mid - 4, 10)), (mid + 4, top(mid + 4, 10)), (mid + 6, top(mid + 6, 4)),
                (mid - 6, top(mid - 6, 4))], FRAME_LIGHT, FRAME_EDGE, 1.2)
        c.circle((mid, top(mid, 13)), 3.0, FRAME_LIGHT, FRAME_EDGE, 1.2)
    elif orn == "pediment":
        c.poly([(left - 2, top(left - 2, 11)), (mid, top(mid, 19)), (right + 2, top(right + 2, 11))],
               FRAME_LIGHT, FRAME_EDGE, 1.5)
    elif orn == "porthole":
        c.circle((mid, top(mid, 7)), 3.2, FRAME_SHADE, FRAME_EDGE, 1.2)
    elif orn == "strip":
        c.poly([(left + 3, top(left + 3, 9)), (right - 3, top(right - 3, 9)), (right - 3, top(right - 3, 6)),
                (left + 3, top(left + 3, 6))], "#ffffff", FRAME_EDGE, 0.8)
    elif orn == "arch":
        c.poly([(left, top(left, 11)), (left + (mid - left) * 0.5, top(left + (mid - left) * 0.5, 15)),
                (mid, top(mid, 19)), (mid + (right - mid) * 0.5, top(mid + (right - mid) * 0.5, 15)),
                (right, top(right, 11))], FRAME_LIGHT, FRAME_EDGE, 1.5)


def draw_leaf_closed(c, leaf, style, upgraded, occupied):
    x0, x1 = leaf.x0, leaf.x1
    c.poly(leaf.quad(x0, x1, 0, 1), style.leaf, style.edge, 1.6)
    h = leaf.bottom(leaf.xc) - leaf.top(leaf.xc)
    ins = 6
    # The plaque sits in the upper part: the panels start below it.
    c.poly(leaf.rect(x0 + ins, x1 - ins, 36, 36 + (h - 36) * 0.42), style.panel, style.edge, 1.1)
    c.poly(leaf.rect(x0 + ins, x1 - ins, 36 + (h - 36) * 0.52, h - 7), style.panel, style.edge, 1.1)
    if style.ornament == "porthole":
        cx = leaf.xc
        c.circle((cx, leaf.top(cx) + 36 + (h - 36) * 0.21), 6, "#a9d7e6", style.edge, 1.4)
    if style.ornament == "arch":
        for fx in (0.2, 0.8):
            for fy in (0.45, 0.75):
                x = x0 + (x1 - x0) * fx
                c.circle(leaf.at(x, fy), 1.4, "#24141c")
    if upgraded:
        c.poly(leaf.rect(x0 + 2.5, x1 - 2.5, 2.5, h - 2.5), "none", "#e0b44a", 1.2)
    kx = x1 - 6 if leaf.hinge_left else x0 + 6
    knob = leaf.at(kx, 0.56)
    if style.ornament == "strip":
        c.poly([(kx - 1.5, knob[1] - 9), (kx + 1.5, knob[1] - 9), (kx + 1.5, knob[1] + 9), (kx - 1.5, knob[1] + 9)],
               style.knob, style.edge, 0.8)
    else:
        c.circle(knob, 2.8, style.knob, style.edge, 0.9)
    if occupied:
        draw_tag(c, knob)


def draw_tag(c, at):
    """The "do not disturb" card hanging from the handle."""
    x, y = at
    c.line((x, y), (x - 3, y + 5), "#5a5a5a", 0.9)
    c.poly([(x - 9, y + 5), (x + 3, y + 5), (x + 3, y + 21), (x - 9, y + 21)], "#d8342c", "#7e1712", 1.1)
    c.poly([(x - 6, y + 11), (x, y + 11), (x, y + 15), (x - 6, y + 15)], "#ffffff")


def draw_doorway(c, leaf):
    """The room seen through the open doorway."""
    c.poly(leaf.quad(leaf.x0, leaf.x1, 0, 1), INTERIOR)
    c.poly(leaf.quad(leaf.x0, leaf.x1, 0.72, 1), INTERIOR_FLOOR)
    cx = leaf.xc
    c.circle(leaf.at(cx, 0.3), 7, "#f1c86a")
    c.circle(leaf.at(cx, 0.3), 3.5, "#fff1c4")


def draw_leaf_swung(c, leaf, style, upgraded, occupied, amount):
    """The leaf swung towards the corridor by amount (0 closed, 1 open): a
    narrower, taller trapezoid on its hinge side."""
    w = leaf.x1 - leaf.x0
    hx = leaf.x0 if leaf.hinge_left else leaf.x1
    dirx = 1 if leaf.hinge_left else -1
    fx = hx + dirx * w * (1 - 0.3 * amount)
    grow = 0.35 * abs(fx - hx) * amount
    ht, hb = leaf.top(hx), leaf.bottom(hx)
    ft, fb = leaf.top(fx) - grow, leaf.bottom(fx) + grow * 0.55
    c.poly([(hx, ht), (fx, ft), (fx, fb), (hx, hb)], style.leaf, style.edge, 1.6)
    # The panels, following the leaf's slant.
    def lerp(a, b, t):
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
    def pt(u, v):  # u across from the hinge, v down from the top
        top = lerp((hx, ht), (fx, ft), u)
        bot = lerp((hx, hb), (fx, fb), u)
        return lerp(top, bot, v)
    h = hb - ht
    for (va, vb) in ((36 / h + 0.0, 36 / h + (1 - 36 / h) * 0.42), (36 / h + (1 - 36 / h) * 0.52, 1 - 7 / h)):
        c.poly([pt(0.12, va), pt(0.88, va), pt(0.88, vb), pt(0.12, vb)], style.panel, style.edge, 1.0)
    if upgraded:
        c.poly([pt(0.04, 0.02), pt(0.96, 0.02), pt(0.96, 0.98), pt(0.04, 0.98)], "none", "#e0b44a", 1.1)
    knob = pt(0.88, 0.56)
    c.circle(knob, 2.6, style.knob, style.edge, 0.9)
    if occupied:
        draw_tag(c, knob)


# --- doors -------------------------------------------------------------------

def room_bounds(draw):
    c = Canvas(lambda p: p)
    draw(c)
    return c.bounds()


def doormat_dx(cfg):
    """Where the game puts the doormat, less half the door picture's width
    (KRoom::loadDoormat): it depends on that width only."""
    if cfg.flat:
        k = 0
    elif cfg.angle == 1:
        k = U(8) if cfg.typ else U(10)
    else:
        k = -U(8) if cfg.typ else -U(5)
    if cfg.venue == 4:
        k += U(-16) if cfg.flat else U(-14)
    return k


def frame_placement(cfg, bounds):
    """The frame picture's registration point and size, and the map from room
    space into it. The game puts the doormat half the picture's width (plus a
    little) from the room's corner: the picture is made as wide as puts the
    doormat under the door, with room to spare on the side away from it."""
    bl, bt, br, bb = bounds
    dx, dy = cfg.door
    dc = (bl + br) / 2
    fw_mat = 2 * (dc - doormat_dx(cfg))
    if cfg.centre is not None:
        rx, ry = cfg.centre
        top = dy - ry
        if cfg.mirrored:
            right = dx + rx
            fw = max(fw_mat, right - bl)
        else:
            left = dx - rx
            fw = max(fw_mat, br - left)
    else:
        top = bt
        ry = dy - top
        fw = max(fw_mat, br - bl)
        if cfg.mirrored:
            right = max(br, bl + fw) if fw_mat < br - bl else br + (fw - (br - bl)) / 2
            right = min(right, bl + fw)
            rx = right - dx
        else:
            left = bl - (fw - (br - bl)) / 2
            rx = dx - left
    # The game places the picture by whole registration points.
    rx, ry = int(round(rx)), int(round(ry))
    top = dy - ry
    fh = bb - top
    if cfg.mirrored:
        right = dx + rx
        to_image = lambda p: (right - p[0], p[1] - top)
    else:
        left = dx - rx
        to_image = lambda p: (p[0] - left, p[1] - top)
    return (rx, ry), int(math.ceil(fw)) + 1, int(math.ceil(fh)) + 1, to_image


def leaf_placement(cfg, occupied, bounds):
    ox, oy = cfg.leaf_origin(occupied)
    bl, bt, br, bb = bounds
    if cfg.mirrored:
        to_image = lambda p: (ox - p[0], p[1] - oy)
        w = ox - bl
    else:
        to_image = lambda p: (p[0] - ox, p[1] - oy)
        w = br - ox
    return int(math.ceil(w)) + 1, int(math.ceil(bb - oy)) + 1, to_image


def door_names(typ, flat):
    return ("anim_double_door" if typ == 1 else "anim_door") + ("_hor" if flat else "_obl")


def make_doors(venue, typ, flat, upgraded):
    cfg = Config(venue, typ, flat)
    style = STYLES[venue]
    name = door_names(typ, flat)
    folder = "hotel/map/venue%d/%sdoors" % (venue, "upgrade_" if upgraded else "")
    kind = ("double" if typ else "single") + (" flat" if flat else " oblique")
    wall = "flat walls" if flat else "oblique walls (drawn for a falling wall, mirrored on rising ones)"

    # The frame (tinted with the room's colour by the game).
    bounds = room_bounds(lambda c: draw_frame(c, cfg, style, upgraded))
    reg, fw, fh, to_image = frame_placement(cfg, bounds)
    c = Canvas(to_image)
    draw_frame(c, cfg, style, upgraded)
    write_anim(folder, name, [c.svg()], fw, fh, reg, [("Close", [(1, 100)], False)],
               "The %s door frame of venue %d on %s%s: %s; light greys that take the room's colour."
               % (kind, venue, wall, ", upgraded walls" if upgraded else "", style.name))

    # The leaves: closed, half open, open; the occupied ones carry the card.
    leaves = leaves_of(cfg)

    def frames(occupied):
        def closed(c):
            for l in leaves:
                draw_leaf_closed(c, l, style, upgraded, occupied)

        def swung(c, amount):
            for l in leaves:
                draw_doorway(c, l)
            for l in leaves:
                draw_leaf_swung(c, l, style, upgraded, occupied, amount)
        return [closed, lambda c: swung(c, 0.5), lambda c: swung(c, 1.0)]

    targets = [(False, folder, name + "_base")]
    if not upgraded:
        targets.append((True, "hotel/map/venue%d/doors_sign" % venue, name + "_base"))
    for occupied, fold, base_name in targets:
        fs = frames(occupied)
        bl = min(room_bounds(f)[0] for f in fs)
        bt = min(room_bounds(f)[1] for f in fs)
        br = max(room_bounds(f)[2] for f in fs)
        bb = max(room_bounds(f)[3] for f in fs)
        w, h, to_image = leaf_placement(cfg, occupied, (bl, bt, br, bb))
        bodies = []
        for f in fs:
            c = Canvas(to_image)
            f(c)
            bodies.append(c.svg())
        write_anim(fold, base_name, bodies, w, h, (0, 0),
                   [("Closed", [(1, 100)], False), ("Open", [(2, 90), (3, 100)], False),
                    ("Close", [(2, 90), (1, 100)], False)],
                   "The %s door leaves of venue %d%s: closed, half open and open%s."
                   % (kind, venue, ", upgraded walls" if upgraded else "",
                      "; a do-not-disturb card on the handle" if occupied else ""))



# --- plates: the number plaques under the labels ---------------------------

def plate_users():
    """For each plate picture, the label quads it carries, in the picture's
    own coordinates, from every wall that uses it."""
    users = {}
    for venue in range(1, 6):
        for typ in (0, 1):
            for flat in (True, False):
                cfg = Config(venue, typ, flat)
                base = "hotel/map/generic/plate_" + ("double_" if typ else "") + ("hor" if flat else "obl")
                opened = base + "_open" + ("_v2" if (typ == 0 and not flat and venue != 3) else "")
                px, py = cfg.plate
                def to_plate(p):
                    return ((px - p[0]) if cfg.mirrored else (p[0] - px), p[1] - py)
                closed = [0] if typ == 0 else [0, 2]
                opens = [1] if typ == 0 else [1, 3]
                for name, ids in ((base, closed), (opened, opens)):
                    for i in ids:
                        users.setdefault(name, []).append([to_plate(q) for q in cfg.digits(i)])
    return users


def make_plates():
    for name, quads in plate_users().items():
        # One plaque per leaf: quads are grouped by where they lie.
        groups = []
        for q in quads:
            cx = sum(p[0] for p in q) / 4
            for g in groups:
                if abs(g[0] - cx) < 30:
                    g[1].append(q)
                    break
            else:
                groups.append([cx, [q]])
        c = Canvas(lambda p: p)
        for _, qs in groups:
            x0 = min(p[0] for q in qs for p in q) - 5
            x1 = max(p[0] for q in qs for p in q) + 5
            # The plaque's top and foot follow the labels' mean slant.
            slants = [(q[1][1] - q[0][1]) / (q[1][0] - q[0][0]) for q in qs]
            s = sum(slants) / len(slants)
            xm = (x0 + x1) / 2
            tops = [p[1] - s * (p[0] - xm) for q in qs for p in (q[0], q[1])]
            feet = [p[1] - s * (p[0] - xm) for q in qs for p in (q[2], q[3])]
            t, b = min(tops) - 4, max(feet) + 4
            pts = [(x0, t + s * (x0 - xm)), (x1, t + s * (x1 - xm)), (x1, b + s * (x1 - xm)), (x0, b + s * (x0 - xm))]
            c.poly(pts, "#d9d9d9", "#6f6f6f", 1.6)
            inner = [(x0 + 2, t + 2 + s * (x0 + 2 - xm)), (x1 - 2, t + 2 + s * (x1 - 2 - xm)),
                     (x1 - 2, b - 2 + s * (x1 - 2 - xm)), (x0 + 2, b - 2 + s * (x0 + 2 - xm))]
            c.poly(inner, "none", "#f5f5f5", 1.0)
            for x in (x0 + 3.5, x1 - 3.5):
                c.circle((x, (t + b) / 2 + s * (x - xm)), 1.1, "#8a8a8a")
        bl, bt, br, bb = c.bounds()
        # The plate's corner is its registration point: its picture starts there.
        w, h = int(math.ceil(br)) + 2, int(math.ceil(bb)) + 2
        what = "open" if "_open" in name else "closed"
        write_svg(name + ".svg", w, h, c.svg(), "The room number's plaque%s, door %s; takes the room's colour."
                  % ("s" if len(groups) > 1 else "", what))


# --- doormats and the multiplier ------------------------------------------

def mat_shape(c, w, h, slope, fill="#dedede", edge="#777777"):
    """A doormat of w x h centred on (0, 0), its long sides along the wall."""
    def p(x, y):
        return (x, y + slope * x)
    c.poly([p(-w / 2, -h / 2), p(w / 2, -h / 2), p(w / 2 + 3, h / 2), p(-w / 2 - 3, h / 2)], fill, edge, 1.6)
    c.poly([p(-w / 2 + 4, -h / 2 + 3), p(w / 2 - 4, -h / 2 + 3), p(w / 2 - 2, h / 2 - 3), p(-w / 2 + 2, h / 2 - 3)],
           "none", "#f7f7f7", 1.0)
    for f in (-0.3, 0.0, 0.3):
        x = f * w
        c.line(p(x - 1, -h / 2 + 4), p(x + 1, h / 2 - 4), "#bcbcbc", 1.2)


def centred_svg(path, draw, comment, pad=2):
    c = Canvas(lambda p: p)
    draw(c)
    bl, bt, br, bb = c.bounds()
    hw = max(-bl, br) + pad
    hh = max(-bt, bb) + pad
    write_svg(path, int(math.ceil(2 * hw)), int(math.ceil(2 * hh)), c.svg(hw, hh), comment)


def make_doormats():
    for name, w, slope in (("doormat_single", 62, 0.0), ("doormat_double", 112, 0.0),
                           ("doormat_singleobl", 56, SLOPE), ("doormat_doubleobl", 100, SLOPE),
                           ("doormat_single_obl_left", 56, -SLOPE), ("doormat_double_obl_left", 100, -SLOPE)):
        centred_svg("hotel/map/room/" + name + ".svg", lambda c: mat_shape(c, w, 14, slope),
                    "A doormat in front of a %s door%s; takes the room's colour."
                    % ("double" if "double" in name else "single",
                       "" if slope == 0 else " on a %s wall" % ("falling" if slope > 0 else "rising")))
    # The multiplier: frame n shows what the next match pays, x(n + 1).
    for name, rotate in (("anim_multx", 0.0), ("anim_multxobl", math.degrees(math.atan(0.35)))):
        w, h = 44, 30
        frames = []
        for n in range(5):
            c = Canvas(lambda p: p)
            c.text((w / 2, h / 2 + 7), "x%d" % (n + 1), 20, "#ffe14d", "#5a3a00", rotate=rotate)
            frames.append(c.svg())
        write_anim("hotel/map/room/doormat_numbers", name, frames, w, h, (w // 2, h // 2), [],
                   "The colour-match multiplier on the doormat: frame n reads x(n + 1)%s."
                   % ("" if not rotate else ", slanted along a falling wall"))


# --- stars --------------------------------------------------------------------

def star_points(cx, cy, r):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def star_offset(venue, angle, typ, number, floor):
    """Where the game puts a room's stars from its door base (KRoom::setLevel)."""
    x, y = 0, U(-2)
    def add(a, b):
        return (U(a), U(b))
    offs = []
    if venue != 2 and angle == 2:
        offs.append(add(-5, 8))
    if venue == 1:
        offs.append(add(-2, -5))
    elif venue == 2:
        offs.append(add(-48, 0) if number == 303 else add(-102, 20) if number == 304 else add(-4, -4))
    elif venue == 3:
        if number == 102 or floor == 2:
            offs.append(add(-2, -4))
        elif floor == 1:
            offs.append(add(-85, -10) if typ else add(-46, -9))
        elif floor == 3:
            offs.append(add(-46, -9))
    elif venue == 4:
        if angle == 0:
            offs.append(add(2, -5))
        elif angle == 1:
            offs.append(add(-100, 11) if typ else add(-50, 8))
    elif venue == 5:
        offs.append(add(-4, -5) if angle == 0 else add(-96, 20) if typ else add(-50, 1))
    if venue == 3 and angle == 1:
        offs.append(add(-1, 21) if typ else add(-2, 9))
    for (a, b) in offs:
        x, y = x + a, y + b
    return (x, y)


def star_regs():
    """The registration point of each star strip: the one that puts the
    stars over the middle of the door header on most walls that use it."""
    wanted = {"animstar": [], "animstarobl": [], "animstarobl_left": []}
    for venue in range(1, 6):
        for typ in (0, 1):
            for flat in (True, False):
                cfg = Config(venue, typ, flat)
                if flat:
                    name, number, floor = "animstar", 101, 2
                elif cfg.angle == 2:
                    name, number, floor = "animstarobl", 101, 2
                else:
                    name, number, floor = "animstarobl_left", 304 if typ else 303, 1
                base = (cfg.door[0] + cfg.base[0], cfg.door[1] + cfg.base[1])
                off = star_offset(venue, cfg.angle, typ, number, floor)
                p = (base[0] + off[0], base[1] + off[1])
                leaves = leaves_of(cfg)
                left, right = frame_shape(cfg, leaves)
                cx = (left + right) / 2
                target = (cx, leaves[0].top(cx) - 5)
                wanted[name].append((p[0] + 32 - target[0], p[1] + 16 - target[1]))
    regs = {}
    for name, list_ in wanted.items():
        xs = sorted(v[0] for v in list_)
        ys = sorted(v[1] for v in list_)
        regs[name] = (int(round(xs[len(xs) // 2])), int(round(ys[len(ys) // 2])))
    return regs


def make_stars():
    # Three places along the wall; frame n lights n stars.
    regs = star_regs()
    for name, slope in (("animstar", 0.0), ("animstarobl", SLOPE), ("animstarobl_left", -SLOPE)):
        w, h = 64, 32
        frames = []
        for n in range(4):
            c = Canvas(lambda p: p)
            for i in range(3):
                x = 12 + i * 20
                y = 16 + slope * (x - 32)
                if i < n:
                    c.poly(star_points(x, y, 8), "#ffd43b", "#a86b00", 1.2)
                elif n > 0:
                    c.poly(star_points(x, y, 7), "#ffffff", "#c9b58a", 1.0, opacity=0.45)
            frames.append(c.svg())
        write_anim("hotel/map/generic", name, frames, w, h, regs[name], [],
                   "The room's upgrade stars over its door: frame n shows n of three%s."
                   % ("" if slope == 0 else ", along a %s wall" % ("falling" if slope > 0 else "rising")))


# --- water ----------------------------------------------------------------------

def puddle(c, scale, slope, alpha=1.0, sparkle=False):
    pts = []
    for i in range(16):
        a = i * math.pi / 8
        r = 1.0 + 0.18 * math.sin(3 * a + 0.7)
        x, y = 30 * scale * r * math.cos(a), 9 * scale * r * math.sin(a)
        pts.append((x, y + slope * x))
    c.poly(pts, "#6fb7e8", "#3d7fb3", 1.4, opacity=0.85 * alpha)
    c.poly([(x * 0.55 - 4 * scale, y * 0.45 - 2 * scale) for (x, y) in pts], "#c9e8fb", opacity=0.8 * alpha)
    if sparkle:
        for (x, y) in ((-14 * scale, -3), (10 * scale, 2)):
            c.poly(star_points(x, y + slope * x, 4), "#ffffff")


def make_water():
    for name, slope in (("water", 0.0), ("waterobl", SLOPE)):
        w, h = 84, 44
        frames = []
        for (s, a, sp) in ((0.35, 1, False), (0.7, 1, False), (1.0, 1, False), (0.6, 0.6, False), (0.25, 0.3, False),
                           (0.0, 0, False), (0.6, 0.6, True), (0.25, 0.3, True)):
            c = Canvas(lambda p: (p[0] + w / 2, p[1] + h / 2))
            if s > 0:
                puddle(c, s, slope, a, sp)
            frames.append(c.svg())
        write_anim("hotel/map/generic", name, frames, w, h, (w // 2, h // 2),
                   [("main", [(1, 90), (2, 90), (3, 100)], False),
                    ("disappear", [(4, 120), (5, 120), (6, 100)], False),
                    ("disappear1", [(7, 100), (8, 100), (6, 100)], False),
                    ("disappear2", [(7, 80), (8, 80), (6, 100)], False)],
                   "Spilled jacuzzi water in front of a door%s: spilling, and mopped away (with the better mops "
                   "it sparkles)." % ("" if slope == 0 else " on an oblique wall"))


# --- the colour-match effect and the blob ---------------------------------

def make_color_effects():
    for name, slope, obl in (("colormatcheffect", 0.0, False), ("colormatcheffectobl", SLOPE, True)):
        w, h = 200, 170
        # The burst's centre lies about over the door from where each venue puts it.
        centre = (110, 62)
        base, tinted = [], []
        for f in range(6):
            r = 14 + f * 13
            a = 1.0 - f / 6.5
            b = Canvas(lambda p: p)
            t = Canvas(lambda p: p)
            for i in range(8):
                ang = i * math.pi / 4 + f * 0.12
                x = centre[0] + r * math.cos(ang)
                y = centre[1] + r * math.sin(ang) * 0.8 + slope * r * math.cos(ang)
                b.poly(star_points(x, y, 6 - f * 0.5), "#ffffff", opacity=a)
            ring = [(centre[0] + r * math.cos(i * math.pi / 12), centre[1] + r * 0.8 * math.sin(i * math.pi / 12)
                     + slope * r * math.cos(i * math.pi / 12)) for i in range(24)]
            t.poly(ring, "none", "#ffffff", 7 - f, opacity=None)
            t.items[-1] = t.items[-1][:5] + (None, "round")
            base.append(b.svg())
            tinted.append(t.svg().replace('stroke="#ffffff"', 'stroke="#ffffff" stroke-opacity="%s"' % fmt(a)))
        reg = (-0, 0)
        write_anim("hotel/door_effect", name + "_base", base, w, h, reg,
                   [("main", [(i + 1, 70) for i in range(6)], False)],
                   "The colour match's sparkles at the door%s; its tinted ring runs with it." % (" (oblique)" if obl else ""))
        write_anim("hotel/door_effect", name, tinted, w, h, reg, [],
                   "The colour match's ring in the group's colour%s, one frame per frame of its base."
                   % (" (oblique)" if obl else ""))
    for name, w, slope in (("singleglob", 120, 0.0), ("dobleglob", 190, 0.0),
                           ("singleglob_obl", 110, SLOPE), ("dobleglob_obl", 170, SLOPE)):
        def glob(c, w=w, slope=slope):
            for k, a in ((1.0, 0.25), (0.8, 0.3), (0.6, 0.35), (0.4, 0.4)):
                pts = []
                for i in range(24):
                    t = i * math.pi / 12
                    x, y = w / 2 * k * math.cos(t), 60 * k * math.sin(t) - 30
                    pts.append((x, y + slope * x))
                c.poly(pts, "#ffffff", opacity=a)
        centred_svg("hotel/door_effect/" + name + ".svg", glob,
                    "The glow that flashes in a repainted room's new colour over its door and doormat.")



# --- the laundry -------------------------------------------------------------

def washer(c, x0, y0, w, h, drum_turn, side=0.0):
    """A stacked washer and dryer from (x0, y0), w x h; with side > 0 its
    left side shows (a machine on an oblique wall)."""
    if side:
        c.poly([(x0, y0 + side * 0.4), (x0 + side, y0), (x0 + side, y0 + h), (x0, y0 + h - side * 0.2)],
               "#cfd6db", "#6f7a82", 1.5)
        x0 += side
        w -= side
    c.poly([(x0, y0), (x0 + w, y0), (x0 + w, y0 + h), (x0, y0 + h)], "#f4f6f7", "#6f7a82", 1.8)
    c.poly([(x0 + 3, y0 + 3), (x0 + w - 3, y0 + 3), (x0 + w - 3, y0 + 13), (x0 + 3, y0 + 13)], "#dde3e7", "#8c979e", 1)
    c.circle((x0 + w - 10, y0 + 8), 2.6, "#4fb7e0", "#2f6f8a", 0.8)
    c.circle((x0 + w - 18, y0 + 8), 2.0, "#f0a43a", "#8a5a1a", 0.8)
    c.line((x0 + 2, y0 + h / 2 + 4), (x0 + w - 2, y0 + h / 2 + 4), "#9aa4ab", 1.4)
    for k, cy in enumerate((y0 + 14 + (h / 2 - 10) / 2, y0 + h / 2 + 4 + (h / 2 - 4) / 2)):
        cx, r = x0 + w / 2, min(w, h / 2 - 8) * 0.36
        c.circle((cx, cy), r + 3, "#c8d0d6", "#6f7a82", 1.4)
        c.circle((cx, cy), r, "#5f7f95", "#36505f", 1.2)
        if k == 1:
            for i, col in enumerate(("#f26d6d", "#fbd35b", "#7cc4f0")):
                a = drum_turn + i * 2.1
                c.circle((cx + r * 0.45 * math.cos(a), cy + r * 0.45 * math.sin(a)), r * 0.32, col)
        c.circle((cx - r * 0.35, cy - r * 0.35), r * 0.18, "#ffffff")


def make_laundry():
    for name, side in (("laundry", 0.0), ("laundryobl", 10.0)):
        w, h = 56, 104
        frames = []
        for turn in (0.0, 2.1, 4.2):
            c = Canvas(lambda p: p)
            washer(c, 1, 1, w - 2, h - 2, turn, side)
            frames.append(c.svg())
        write_anim("hotel/map/generic", name, frames, w, h, (0, 0),
                   [("main", [(2, 110), (3, 110), (1, 110), (2, 110), (3, 110), (1, 100)], False)],
                   "The laundry's washer and dryer%s; \"main\" turns the drum for a load."
                   % ("" if not side else ", its side showing (oblique walls)"))
        c = Canvas(lambda p: p)
        c.poly([(2, 2), (w + 10, 2), (w + 10, h + 10), (2, h + 10)], "none", "#fff27a", 5)
        c.poly([(2, 2), (w + 10, 2), (w + 10, h + 10), (2, h + 10)], "none", "#ffb400", 1.5)
        write_svg("hotel/map/generic/%s.svg" % ("laundryselect" if not side else "laundryselectobl"), w + 12, h + 12,
                  c.svg(), "The glow round the laundry while the heroine carries laundry.")


# --- things at the door, the sign, the effects' particles -------------------

def make_misc():
    def sign(c):
        c.poly([(-80, 4), (80, 4), (80, 42), (-80, 42)], "#fff7e6", "#7a3b2e", 2.5)
        c.circle((0, -22), 24, "#d8342c", "#7e1712", 2.5)
        c.poly([(-15, -26), (15, -26), (15, -18), (-15, -18)], "#ffffff")
    centred_svg("hotel/misc/forbiddensign2.svg", sign,
                "The sign over a room that cannot take a group (full, or too small); its text goes on the panel.")

    def dish(c):
        c.poly([(-16, 0), (16, 0), (12, 6), (-12, 6)], "#f7f7f2", "#8d8d85", 1.4)
        c.poly([(-13, -1), (13, -1), (13, 1), (-13, 1)], "#e3e3da")
        c.circle((-4, -2), 3.5, "#b65a2b")
        c.circle((3, -3), 2.5, "#6e9b3d")
        c.line((8, -9), (14, 2), "#9aa0a6", 2)
    centred_svg("hotel/misc/dirty_dish.svg", dish, "A dirty dish left at a door.")

    # The bag a group leaves at its door while it is away: the one the
    # heroine carries off ("laundry_bag2_olvi"), the tan sack of the group's
    # bubble, so it reads as laundry and not as the blue vase; the check-out
    # bag is the heroine's own "laundry_bag".
    write_svg("hotel/misc/laundry_bag2.svg", 34, 36,
              '<path d="M9 9 Q1 21 5 32 Q17 37 29 32 Q33 21 25 9 Z" fill="#d9cbb0" stroke="#6b5a3a" '
              'stroke-width="1.8"/><path d="M10 9 L13 3 L17 7 L21 3 L24 9 Z" fill="#d9cbb0" stroke="#6b5a3a" '
              'stroke-width="1.6"/><path d="M9 9 H25" stroke="#8b5a2b" stroke-width="2.5"/>',
              "The bag a group leaves at its door while it is away.")

    centred_svg("hotel/fx/zzz.svg", lambda c: c.text((0, 7), "Z", 18, "#ffffff", "#394a7a"),
                "A Z of the sleep signs.")
    centred_svg("hotel/fx/drop.svg", lambda c: c.poly([(0, -6), (3.5, 1), (2, 4.5), (-2, 4.5), (-3.5, 1)],
                                                       "#8fd0ff", "#3d7fb3", 1),
                "A drop of the sprinklers' water.")
    centred_svg("hotel/fx/sparkle.svg", lambda c: c.poly([(0, -8), (2, -2), (8, 0), (2, 2), (0, 8), (-2, 2),
                                                           (-8, 0), (-2, -2)], "#ffffff"),
                "A sparkle of the star effects.")
    centred_svg("hotel/fx/star.svg", lambda c: c.poly(star_points(0, 0, 9), "#ffd43b", "#a86b00", 1.2),
                "A flying star of a check-out.")
    centred_svg("hotel/fx/bubble.svg", lambda c: (c.circle((0, 0), 6, "#e9f6ff", "#7fb8dd", 1.2),
                                                   c.circle((-2, -2), 1.5, "#ffffff")),
                "A soap bubble of the laundry.")



# --- touch areas ----------------------------------------------------------------

def door_area(cfg):
    """The door frame and the floor in front of it, relative to the room's sprite."""
    bl, bt, br, bb = room_bounds(lambda c: draw_frame(c, cfg, STYLES[cfg.venue], False))
    return [int(math.floor(bl)), int(math.floor(max(bt, -30))), int(math.ceil(br)), int(math.ceil(bb)) + 18]


def union(a, b):
    return [min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3])]


def make_touch_areas():
    lines = ["-- Where a tap or the pointer reaches a room or the laundry: rectangles",
             "-- {x1, y1, x2, y2} in screen pixels from the room's (or the laundry's)",
             "-- corner, by venue, room type and wall. Made by tools/roomart/roomart.py",
             "-- from the doors' pictures: the door frame and the floor in front of it.", ""]
    areas = {}
    for venue in range(1, 6):
        for typ in (0, 1):
            for flat in (True, False):
                a = door_area(Config(venue, typ, flat))
                kind = "double" if typ else "single"
                wall = "hor" if flat else "obl"
                if venue == 1:
                    # Venue 1 names its areas by the wall: flat walls, falling walls.
                    name = "room_v1_single" if flat else "room_v1_double"
                elif venue == 2 and typ == 1:
                    name = "room_v2_double"
                else:
                    name = "room_v%d_%s_%s" % (venue, kind, wall)
                areas[name] = union(areas[name], a) if name in areas else a
    for name in sorted(areas):
        lines.append("%s = { x1 = %d, y1 = %d, x2 = %d, y2 = %d }" % ((name,) + tuple(areas[name])))
    lines.append("")
    lines.append("-- The laundry's machine (56 x 104 pixels from its corner) and its glow.")
    for venue in range(1, 6):
        lines.append("laundry_v%d = { x1 = -4, y1 = -2, x2 = 62, y2 = 114 }" % venue)
    lines.append("laundry_v5_endless = { x1 = -4, y1 = -2, x2 = 62, y2 = 114 }")
    write("scripts/roomareas.lua", "\n".join(lines) + "\n")


def main():
    make_plates()
    make_doormats()
    make_stars()
    make_water()
    make_color_effects()
    make_laundry()
    make_misc()
    make_touch_areas()
    for venue in range(1, 6):
        for typ in (0, 1):
            for flat in (True, False):
                for upgraded in (False, True):
                    make_doors(venue, typ, flat, upgraded)


if __name__ == "__main__":
    main()
