#!/usr/bin/env python3
"""The first hotel's intro pictures show the Seaside Inn as the map draws it
and what each level brings: a card beside the hotel with the game's own pictures of the level's news (the key
and luggage of the check-in, the request icons, the wake-up clock, the spa
and the gym, the drinks machine, the dog, the skater and the vase, the
troublemaker in the dark, the fire alarm). Each picture is copied from its
SVG (the first frame of an animation strip) into hotel/intro/intro1.svg as
a nested <svg>, so rsvg-convert needs no outside file.

    python3 tools/introart/introart.py [data/bundle/assets]

The frames of the hotel stay as they are; running it again replaces the
cards. Needs nothing but Python 3.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import generated  # noqa: E402

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "bundle", "assets")
INK = "#5e2301"
MARK = "<!-- level news cards -->"

# Level -> pictures (path without extension; an animation uses its .xml's first
# frame, or the frame named "path#n").
NEWS = {
    1: ["hotel/misc/key_icon", "hotel/misc/luggage_icon"],
    2: ["hotel/request/towel"],
    3: ["hotel/request/wakeup/animwakeclock#2"],
    4: ["hotel/request/swimingpool", "hotel/request/exercise"],
    5: ["hotel/request/dirty_dish", "hotel/items/beverage"],
    6: ["hotel/characters/dog/anim_dog", "hotel/characters/dog/dogfoodbag"],
    7: ["hotel/characters/skater/anim_skater", "hotel/request/jar", "hotel/request/mop"],
    8: ["hotel/map/generic/blackout/anim_torvek_face", "hotel/request/blackrequestrequest"],
    9: ["hotel/misc/alarm", "hotel/map/generic/switchfire"],
    10: ["hotel/request/mop"],
}


def frame_origin(level):
    return (0, 150 + 200 * (level - 1)) if level <= 5 else (660, 200 * (level - 6))


def picture(rel):
    """(inner svg body, viewBox, w, h) of a picture, cropped to its first frame
    (or the nth, for a rel ending in "#n")."""
    rel, _, nth = rel.partition("#")
    with open(os.path.join(ROOT, rel + ".svg")) as f:
        text = f.read()
    m = re.search(r'<svg[^>]*width="([\d.]+)"[^>]*height="([\d.]+)"[^>]*viewBox="([^"]+)"[^>]*>(.*)</svg>', text, re.S)
    w, h, box, body = float(m.group(1)), float(m.group(2)), m.group(3), m.group(4).strip()
    xml = os.path.join(ROOT, rel + ".xml")
    if os.path.exists(xml):
        with open(xml) as f:
            frames = re.findall(r'<frame [^>]*x="(\d+)" y="(\d+)" w="(\d+)" h="(\d+)"', f.read())
        fm = frames[int(nth) - 1] if nth and len(frames) >= int(nth) else (frames[0] if frames else None)
        if fm:
            x, y, w, h = (float(v) for v in fm)
            box = "%g %g %g %g" % (x, y, w, h)
    return body, box, w, h


def card(level):
    ox, oy = frame_origin(level)
    names = NEWS[level]
    # The card stands left of the hotel, above the guests waiting outside.
    x0, y0, cw, ch = ox + 12, oy + 14, 160, 128
    out = ['<rect x="%d" y="%d" width="%d" height="%d" rx="14" fill="#fff8ec" stroke="%s" stroke-width="3"/>'
           % (x0, y0, cw, ch, INK)]
    slot = (cw - 12) / len(names)
    for i, rel in enumerate(names):
        body, box, w, h = picture(rel)
        s = min((slot - 6) / w, (ch - 16) / h, 2.5)
        pw, ph = w * s, h * s
        px = x0 + 6 + slot * i + (slot - pw) / 2
        py = y0 + (ch - ph) / 2
        out.append('<svg x="%.1f" y="%.1f" width="%.1f" height="%.1f" viewBox="%s">%s</svg>'
                   % (px, py, pw, ph, box, body))
    return "".join(out)


INN = "<!-- the Seaside Inn of the map -->"
# The generic house each frame was drawn with: walls, roof, windows, door.
HOUSE = [r'<rect x="180" y="\d+" width="300" height="150" fill="#f0d9b5"[^>]*/>\n?',
         r'<path d="M160,-?\d+ L330,-?\d+ L500,-?\d+ Z"[^>]*/>\n?',
         r'<g fill="#[0-9a-f]+" stroke="#5e2301" stroke-width="2"><rect x="200"[^\n]*?</g>\n?',
         r'<rect x="305" y="\d+" width="50" height="44" fill="#7a3f1b"/>\n?']


def seaside_inn(text):
    """Each frame shows the hotel as the map draws it (hotel/venues/venue1,
    its building without the map's glow), standing on the frame's grass."""
    if INN in text:
        return text
    with open(os.path.join(ROOT, "hotel", "venues", "venue1.svg")) as f:
        venue = f.read()
    inn = re.search(r'<g transform="translate\(8 6\)">(.*?)\n</g>', venue, re.S).group(1).strip()
    for pattern in HOUSE[1:]:
        text = re.sub(pattern, "", text)

    def place(m):
        # The building's foot (y 140 of the map's picture) on the grass.
        default = m.group(1) == "0"
        scale, grass = (1.0, 142) if default else (1.45, 192)
        x, y = 330 - 88 * scale, grass - 140 * scale
        return '%s<g transform="translate(%.1f %.1f) scale(%.2f)">%s</g>\n' % (INN, x, y, scale, inn)
    return re.sub(r'<rect x="180" y="(\d+)" width="300" height="150" fill="#f0d9b5"[^>]*/>\n?', place, text)


def main():
    path = os.path.join(ROOT, "hotel", "intro", "intro1.svg")
    with open(path) as f:
        text = f.read()
    text = seaside_inn(text)
    text = re.sub(r"\n?" + re.escape(MARK) + r".*?(?=\n</svg>)", "", text, flags=re.S)
    cards = MARK + "\n" + "\n".join(card(level) for level in sorted(NEWS))
    text = text.replace("\n</svg>", "\n" + cards + "\n</svg>", 1)
    generated.write(path, text, part=True)


if __name__ == "__main__":
    main()
