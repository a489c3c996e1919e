#!/usr/bin/env python3
"""The first hotel's decor atlases: the upgraded pictures the shop previews
and a level shows once the upgrade is bought, and each overlay atlas cut
down to what its frames show. Each upgraded picture is the level-0 picture
in the upgrade's own colours, so it sits exactly where the plain one does:

  lobby tiles      lobby.xml        lobbyfloor_1         polished gold-and-cream tiles
  lobby panels     walllobby.xml    5upgradelobbywall1   warm wood panels
  reception desk   counter_buffet   counter_1            mahogany and brass
  carpets          floor1.xml       floor_1              deep red carpets
  wallpaper        wall.xml         wall_1               fresh sage wallpaper, lighter wainscot

An atlas is drawn by hand in screen coordinates (1024 x 768): its sheet,
with the upgraded copy below the first 768 rows. A frame stands on the
screen at (-regx, -regy), which is also its place on the sheet (768 rows
lower for the upgraded copy).

The overlays (lobby, walllobby, counter_buffet, items) keep their sheet in
the SVG's <defs>, and their picture holds only each frame's part of it with
a border of MARGIN texels of what surrounds it there, packed in rows; a part
at an edge of the sheet stays at that edge of the picture. So a frame,
drawn scaled or not, samples the very texels it sampled on the whole sheet
(linear filtering reaches one texel past a frame; the outer texel of the
border may keep a trace of the cut's edge), and its registration keeps its
screen place. The frames' x and y in the ".xml" are written here; name,
size and registration are the hand's. The wall keeps the wallpaper's band
only (wallpaper()); floor0.svg's viewBox holds only the floors' bands.

Running it again rebuilds the same files.

    python3 tools/decorart/decorart.py [data/bundle/assets]

Needs nothing but Python 3.
"""
import colorsys
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import generated  # noqa: E402

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "bundle", "assets")
V1 = os.path.join(ROOT, "hotel", "map", "venue1")
W, H = 1024, 768
MARK = "<!-- upgraded copy -->"
SHEET_OPEN = '<defs><g id="sheet">\n'
SHEET_CLOSE = '\n</g></defs>\n'
MARGIN = 2
FRAME = re.compile(r'<frame name="([^"]*)\.png" x="(-?\d+)" y="(-?\d+)" w="(\d+)" h="(\d+)" '
                   r'regx="(-?\d+)" regy="(-?\d+)"/>')


def recolour(body, hue, sat_scale=1.0, val_scale=1.0):
    """Every #rrggbb colour of body turned to hue (0..1), its shade kept."""
    def turn(m):
        r, g, b = (int(m.group(1)[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
        h, s, v = colorsys.rgb_to_hsv(r, g, b)
        if s < 0.08 and v > 0.85:  # whites and creams stay
            return m.group(0)
        s = min(1.0, max(s, 0.25) * sat_scale)
        v = min(1.0, v * val_scale)
        r, g, b = colorsys.hsv_to_rgb(hue, s, v)
        return "#%02x%02x%02x" % (round(r * 255), round(g * 255), round(b * 255))
    return re.sub(r"#([0-9a-fA-F]{6})\b", turn, body)


def split(path):
    """The SVG's head and its hand-drawn art (without the upgraded copy), from
    a whole sheet or from a packed picture's <defs>."""
    with open(path) as f:
        text = generated.strip(f.read())
    m = re.match(r'(<svg[^>]*>)\n?(.*)</svg>\s*$', text, re.S)
    head, body = m.group(1), m.group(2)
    if SHEET_OPEN in body:
        body = body.split(SHEET_OPEN, 1)[1].rsplit(SHEET_CLOSE, 1)[0]
    body = body.split(MARK)[0].rstrip("\n")
    return head, body


def sized(head, width, height):
    head = re.sub(r'width="\d+"', 'width="%d"' % width, head, count=1)
    head = re.sub(r'height="\d+"', 'height="%d"' % height, head, count=1)
    return re.sub(r'viewBox="0 0 \d+ \d+"', 'viewBox="0 0 %d %d"' % (width, height), head, count=1)


# --- packing a sheet's frames into a small picture ---

class Part:
    """A frame's rectangle on the sheet with its border, and its place in the picture."""

    def __init__(self, name, x, y, w, h, sheet_w, sheet_h):
        self.name = name
        self.x0, self.y0 = max(0, x - MARGIN), max(0, y - MARGIN)
        x1, y1 = min(sheet_w, x + w + MARGIN), min(sheet_h, y + h + MARGIN)
        self.w, self.h = x1 - self.x0, y1 - self.y0
        self.fx, self.fy = x - self.x0, y - self.y0  # the frame within the part
        self.left, self.top = self.x0 == 0, self.y0 == 0
        self.right, self.bottom = x1 == sheet_w, y1 == sheet_h
        self.px = self.py = 0


def rows_of(parts, width):
    """Parts in rows of at most width texels: the sheet's top parts first, its
    bottom parts last, the rest tallest first; None where the edges cannot
    be kept."""
    middle = sorted((p for p in parts if not p.top and not p.bottom), key=lambda p: -p.h)
    order = [p for p in parts if p.top] + middle + [p for p in parts if p.bottom and not p.top]
    rows, row, used = [], [], 0
    for p in order:
        if row and (used + p.w > width or p.left or row[-1].right or p.bottom != row[-1].bottom):
            rows.append(row)
            row, used = [], 0
        row.append(p)
        used += p.w
    rows.append(row)
    if any(p.top for r in rows[1:] for p in r) or any(p.bottom for r in rows[:-1] for p in r):
        return None
    if any(p.w > width for p in parts):
        return None
    return rows


def pack(parts):
    """Places every part; returns the picture's size, the smallest of the
    widths tried."""
    widest = max(p.w for p in parts)
    best = None
    for width in sorted({widest} | {w for w in (256, 512, 768, 1024) if w > widest}):
        rows = rows_of(parts, width)
        if rows is None:
            continue
        height = sum(max(p.h for p in r) for r in rows)
        if best is None or width * height < best[0] * best[1]:
            best = (width, height, rows)
    if best is None:
        raise SystemExit("decorart: the frames cannot be packed with the sheet's edges kept")
    width, height, rows = best
    top = 0
    for r in rows:
        rh, x = max(p.h for p in r), 0
        for p in r:
            p.px = width - p.w if p.right else x
            p.py = top + rh - p.h if p.bottom else top
            x = p.px + p.w
        top += rh
    for p in parts:
        assert (not p.left or p.px == 0) and (not p.right or p.px + p.w == width)
        assert (not p.top or p.py == 0) and (not p.bottom or p.py + p.h == height)
    return width, height


def packed_svg(head, sheet, parts, width, height):
    """The picture: the sheet in <defs>, each part cut out of it at its place."""
    uses = ''.join('<clipPath id="p%d"><rect x="%d" y="%d" width="%d" height="%d"/></clipPath>'
                   '<g clip-path="url(#p%d)"><use xlink:href="#sheet" transform="translate(%d %d)"/></g>\n'
                   % (i, p.px, p.py, p.w, p.h, i, p.px - p.x0, p.py - p.y0) for i, p in enumerate(parts))
    head = sized(head, width, height)
    if 'xmlns:xlink' not in head:
        head = head.replace('<svg ', '<svg xmlns:xlink="http://www.w3.org/1999/xlink" ', 1)
    return "%s\n%s%s%s%s</svg>\n" % (head, SHEET_OPEN, sheet, SHEET_CLOSE, uses)


def read_frames(xml):
    with open(xml) as f:
        text = f.read()
    return text, [(m.group(1), int(m.group(4)), int(m.group(5)), int(m.group(6)), int(m.group(7)))
                  for m in FRAME.finditer(text)]


def write_atlas(name, copy=None):
    """Packs the atlas name. copy: (level-0 frame, upgraded frame, hue, saturation,
    value) for an atlas with an upgraded copy of its art below it."""
    svg, xml = os.path.join(V1, name + ".svg"), os.path.join(V1, name + ".xml")
    head, art = split(svg)
    text, frames = read_frames(xml)
    frames = [f for f in frames if not copy or f[0] != copy[1]]
    sheet, sheet_h = art, H
    if copy:
        frame0, frame1, hue, sat, val = copy
        sheet = '%s\n%s\n<g transform="translate(0 %d)">%s</g>' % (art, MARK, H, recolour(art, hue, sat, val))
        sheet_h = 2 * H
        f0 = next(f for f in frames if f[0] == frame0)
        frames.insert(frames.index(f0) + 1, (frame1,) + f0[1:])
    parts = []
    for fname, w, h, rx, ry in frames:
        below = H if copy and fname == copy[1] else 0
        parts.append(Part(fname, -rx, -ry + below, w, h, W, sheet_h))
    width, height = pack(parts)
    generated.write(svg, packed_svg(head, sheet, parts, width, height), part=True)

    lines = {}
    for (fname, w, h, rx, ry), p in zip(frames, parts):
        lines[fname] = '<frame name="%s.png" x="%d" y="%d" w="%d" h="%d" regx="%d" regy="%d"/>' % (
            fname, p.px + p.fx, p.py + p.fy, w, h, rx, ry)
    if copy:
        text = re.sub(r'\s*<frame name="%s\.png"[^>]*/>' % re.escape(copy[1]), "", text)
    text = FRAME.sub(lambda m: lines[m.group(1)], text)
    if copy:
        line0 = lines[copy[0]]
        text = text.replace(line0, line0 + "\n    " + lines[copy[1]])
    text = re.sub(r'(<img name="[^"]*" w=")\d+(" h=")\d+(")', r"\g<1>%d\g<2>%d\3" % (width, height), text)
    generated.write(xml, text, part=True)


def carpets():
    """floor1: the guest floors' planks under deep red carpets."""
    head, body = split(os.path.join(V1, "floor0.svg"))
    generated.write(os.path.join(V1, "floor1.svg"),
                    "%s\n<!-- The guest floors with new carpets (the carpets upgrade). -->\n%s\n</svg>\n"
                    % (head, recolour(body, 0.98, 1.3, 0.9)))
    with open(os.path.join(V1, "floor0.xml")) as f:
        text = f.read()
    text = text.replace("floor0", "floor1").replace("floor_0", "floor_1")
    generated.write(os.path.join(V1, "floor1.xml"), text)


def wallpaper():
    """wall_1: the guest floors' wallpaper in fresh, lighter colours. Only the
    wallpaper's band (the top 462 rows, below it the lobby shows through) is
    drawn: wall_0 is that band of the art, and the copy lies 2 clear rows
    below it."""
    band, gap = 462, 2
    svg = os.path.join(V1, "wall.svg")
    head, body = split(svg)
    head = sized(head, W, 2 * band + gap)
    copy = '<g transform="translate(0 %d)">%s</g>' % (band + gap, recolour(body, 0.30, 0.7, 1.08))
    generated.write(svg, "%s\n%s\n%s\n%s\n</svg>\n" % (head, body, MARK, copy), part=True)
    xml = os.path.join(V1, "wall.xml")
    with open(xml) as f:
        text = f.read()
    text = re.sub(r'\s*<frame name="wall_1\.png"[^>]*/>', "", text)
    text = re.sub(r'(<img name="[^"]*" w="\d+" h=")\d+(")', r"\g<1>%d\2" % (2 * band + gap), text)
    line = ('<frame name="wall_0.png" x="0" y="0" w="%d" h="%d" regx="0" regy="0"/>\n    '
            '<frame name="wall_1.png" x="0" y="%d" w="%d" h="%d" regx="0" regy="0"/>' % (W, band, band + gap, W, band))
    text = re.sub(r'<frame name="wall_0\.png"[^>]*/>', line, text)
    generated.write(xml, text, part=True)


def main():
    write_atlas("lobby", ("lobbyfloor_0", "lobbyfloor_1", 0.12, 0.9, 1.0))
    write_atlas("walllobby", ("5upgradelobbywall0", "5upgradelobbywall1", 0.07, 1.1, 0.85))
    write_atlas("counter_buffet", ("counter_0", "counter_1", 0.02, 1.2, 0.8))
    write_atlas("items")
    carpets()
    wallpaper()


if __name__ == "__main__":
    main()
