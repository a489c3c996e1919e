#!/usr/bin/env python3
"""The first hotel's upgraded decor: the pictures the shop previews and a
level shows once the upgrade is bought. Each is the level-0 picture in the
upgrade's own colours, so it sits exactly where the plain one does:

  lobby tiles      lobby.xml        lobbyfloor_1         polished gold-and-cream tiles
  lobby panels     walllobby.xml    5upgradelobbywall1   warm wood panels
  reception desk   counter_buffet   counter_1            mahogany and brass
  carpets          floor1.xml       floor_1              deep red carpets
  wallpaper        wall.xml         wall_1               fresh sage wallpaper, lighter wainscot

An atlas keeps its level-0 picture in its first 1024 x 768 and gets the
upgraded copy below it; the frame's registration point keeps the screen
place. Running it again rebuilds the same files.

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
H = 768
MARK = "<!-- upgraded copy -->"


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
    with open(path) as f:
        text = generated.strip(f.read())
    m = re.match(r'(<svg[^>]*>)\n?(.*)</svg>\s*$', text, re.S)
    head, body = m.group(1), m.group(2)
    body = body.split(MARK)[0].rstrip("\n")
    return head, body


def add_copy(name, frame0, frame1, hue, sat=1.0, val=1.0, extra=""):
    """Appends the recoloured copy below the atlas and the frame for it."""
    svg = os.path.join(V1, name + ".svg")
    head, body = split(svg)
    head = re.sub(r'height="\d+"', 'height="%d"' % (2 * H), head, count=1)
    head = re.sub(r'viewBox="0 0 (\d+) \d+"', r'viewBox="0 0 \1 %d"' % (2 * H), head, count=1)
    copy = '<g transform="translate(0 %d)">%s%s</g>' % (H, recolour(body, hue, sat, val), extra)
    generated.write(svg, "%s\n%s\n%s\n%s\n</svg>\n" % (head, body, MARK, copy), part=True)
    xml = os.path.join(V1, name + ".xml")
    with open(xml) as f:
        text = f.read()
    text = re.sub(r'\s*<frame name="%s\.png"[^>]*/>' % re.escape(frame1), "", text)
    text = re.sub(r'(<img name="[^"]*" w="\d+" h=")\d+(")', r"\g<1>%d\2" % (2 * H), text)
    m = re.search(r'<frame name="%s\.png" x="(\d+)" y="(\d+)" w="(\d+)" h="(\d+)" regx="(-?\d+)" regy="(-?\d+)"/>'
                  % re.escape(frame0), text)
    x, y, w, h, rx, ry = m.groups()
    line = '<frame name="%s.png" x="%s" y="%d" w="%s" h="%s" regx="%s" regy="%s"/>' % (
        frame1, x, int(y) + H, w, h, rx, ry)
    text = text.replace(m.group(0), m.group(0) + "\n    " + line)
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
    wallpaper's band (the top 462 rows) is copied, so the atlas grows by that
    band and not by a whole screen."""
    band = 462
    svg = os.path.join(V1, "wall.svg")
    head, body = split(svg)
    head = re.sub(r'height="\d+"', 'height="%d"' % (H + band), head, count=1)
    head = re.sub(r'viewBox="0 0 (\d+) \d+"', r'viewBox="0 0 \1 %d"' % (H + band), head, count=1)
    copy = '<g transform="translate(0 %d)">%s</g>' % (H, recolour(body, 0.30, 0.7, 1.08))
    generated.write(svg, "%s\n%s\n%s\n%s\n</svg>\n" % (head, body, MARK, copy), part=True)
    xml = os.path.join(V1, "wall.xml")
    with open(xml) as f:
        text = f.read()
    text = re.sub(r'\s*<frame name="wall_1\.png"[^>]*/>', "", text)
    text = re.sub(r'(<img name="[^"]*" w="\d+" h=")\d+(")', r"\g<1>%d\2" % (H + band), text)
    m = re.search(r'<frame name="wall_0\.png"[^>]*/>', text)
    line = '<frame name="wall_1.png" x="0" y="%d" w="1024" h="%d" regx="0" regy="0"/>' % (H, band)
    text = text.replace(m.group(0), m.group(0) + "\n    " + line)
    generated.write(xml, text, part=True)


def main():
    add_copy("lobby", "lobbyfloor_0", "lobbyfloor_1", 0.12, 0.9, 1.0)
    add_copy("walllobby", "5upgradelobbywall0", "5upgradelobbywall1", 0.07, 1.1, 0.85)
    add_copy("counter_buffet", "counter_0", "counter_1", 0.02, 1.2, 0.8)
    carpets()
    wallpaper()


if __name__ == "__main__":
    main()
