#!/usr/bin/env python3
"""The first hotel's intro pictures show what each level brings: a card
beside the hotel with the game's own pictures of the level's news (the key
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

# Level -> pictures (path without extension; an animation uses its .xml's first frame).
NEWS = {
    1: ["hotel/misc/key_icon", "hotel/misc/luggage_icon"],
    2: ["hotel/request/towel", "hotel/request/pillow", "hotel/dishes/dish1_request_icon"],
    3: ["hotel/request/wakeup/animwakeclock"],
    4: ["hotel/request/swimingpool", "hotel/request/exercise"],
    5: ["hotel/items/beverage"],
    6: ["hotel/characters/dog/anim_dog", "hotel/characters/dog/dogfoodbag"],
    7: ["hotel/characters/skater/anim_skater", "hotel/request/jar", "hotel/request/mop"],
    8: ["hotel/map/generic/blackout/anim_torvek_face", "hotel/request/blackrequestrequest"],
    9: ["hotel/misc/alarm", "hotel/map/generic/switchfire"],
    10: ["hotel/request/towel", "hotel/dishes/dish1_request_icon", "hotel/request/wakeup/animwakeclock"],
}


def frame_origin(level):
    return (0, 150 + 200 * (level - 1)) if level <= 5 else (660, 200 * (level - 6))


def picture(rel):
    """(inner svg body, viewBox, w, h) of a picture, cropped to its first frame."""
    with open(os.path.join(ROOT, rel + ".svg")) as f:
        text = f.read()
    m = re.search(r'<svg[^>]*width="([\d.]+)"[^>]*height="([\d.]+)"[^>]*viewBox="([^"]+)"[^>]*>(.*)</svg>', text, re.S)
    w, h, box, body = float(m.group(1)), float(m.group(2)), m.group(3), m.group(4).strip()
    xml = os.path.join(ROOT, rel + ".xml")
    if os.path.exists(xml):
        with open(xml) as f:
            fm = re.search(r'<frame [^>]*x="(\d+)" y="(\d+)" w="(\d+)" h="(\d+)"', f.read())
        if fm:
            x, y, w, h = (float(v) for v in fm.groups())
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


def main():
    path = os.path.join(ROOT, "hotel", "intro", "intro1.svg")
    with open(path) as f:
        text = f.read()
    text = re.sub(r"\n?" + re.escape(MARK) + r".*?(?=\n</svg>)", "", text, flags=re.S)
    cards = MARK + "\n" + "\n".join(card(level) for level in sorted(NEWS))
    text = text.replace("\n</svg>", "\n" + cards + "\n</svg>", 1)
    generated.write(path, text, part=True)


if __name__ == "__main__":
    main()
