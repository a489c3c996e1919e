#!/usr/bin/env python3
"""The help pages' pictures drawn with the game's own art: the request
icons a guest shows, the heroine's cart and shoes, the shop's buy icon and
the star-bucks. Each icon's SVG is copied into the page as a nested <svg>,
so the page shows exactly what the board shows (the build renders the
pages with rsvg-convert, which needs no external files this way).

    python3 tools/helpart/helpart.py [data/bundle/assets]

The page's text lines and the picture between the title and the text are
rewritten; the page's background and title stay as they are.
Needs nothing but Python 3.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import generated  # noqa: E402

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "bundle", "assets")
INK = "#5e2301"
LINE_Y = (510, 546, 582, 618)
ICONS = [0]


def icon(rel, x, y, scale, crop=None, crop_x=0):
    """The SVG at rel (under ROOT), placed with its top left at (x, y);
    crop (w, h) keeps one frame of an animation strip, the one crop_x
    across (the first by default)."""
    with open(os.path.join(ROOT, rel)) as f:
        text = f.read()
    m = re.search(r'<svg[^>]*width="([\d.]+)"[^>]*height="([\d.]+)"[^>]*viewBox="([^"]+)"[^>]*>(.*)</svg>', text, re.S)
    w, h, box, body = float(m.group(1)), float(m.group(2)), m.group(3), m.group(4)
    if crop:
        w, h, box = crop[0], crop[1], "%g 0 %g %g" % (crop_x, crop[0], crop[1])
    # Ids (the frames' clip paths) made unique in the page: two pictures
    # with a clip "f0" would otherwise both take the first.
    ICONS[0] += 1
    body = re.sub(r'(id="|url\(#)([\w-]+)', lambda m: "%si%d-%s" % (m.group(1), ICONS[0], m.group(2)), body)
    return ('<svg x="%g" y="%g" width="%g" height="%g" viewBox="%s">%s</svg>'
            % (x, y, w * scale, h * scale, box, body.strip()))


def bubble(cx, top, rel, scale):
    """A white request bubble with the icon in it, its tail down-left."""
    path = ('<path d="M%d %d h 90 a 14 14 0 0 1 14 14 v 60 a 14 14 0 0 1 -14 14 h -50 l -18 18 v -18 h -22 '
            'a 14 14 0 0 1 -14 -14 v -60 a 14 14 0 0 1 14 -14 z" fill="#ffffff" stroke="%s" stroke-width="3"/>'
            % (cx - 45, top, INK))
    with open(os.path.join(ROOT, rel)) as f:
        m = re.search(r'width="([\d.]+)"[^>]*height="([\d.]+)"', f.read())
    w, h = float(m.group(1)) * scale, float(m.group(2)) * scale
    return path + icon(rel, cx + 2 - w / 2, top + 44 - h / 2, scale)


def caption(x, y, text, size=20):
    return ('<text x="%d" y="%d" text-anchor="middle" style="font-family:\'DejaVu Sans\';font-weight:bold;'
            'font-size:%dpx" fill="%s">%s</text>' % (x, y, size, INK, text))


def lines(texts):
    return "\n".join('<text x="512" y="%d" text-anchor="middle" style="font-family:\'DejaVu Sans\';font-size:25px" '
                     'fill="%s">%s</text>' % (y, INK, t) for y, t in zip(LINE_Y, texts))


def rewrite(page, picture, texts):
    path = os.path.join(ROOT, "help", page)
    with open(path) as f:
        rows = f.read().split("\n")
    # Row 0..: background, then the title; the picture row follows the
    # title and the text rows close the page.
    title = next(i for i, r in enumerate(rows) if r.startswith("<text"))
    tail = [r for r in rows[title + 1:] if r.startswith("</svg")]
    out = rows[:title + 1] + [picture, lines(texts)] + tail + [""]
    generated.write(path, "\n".join(out), part=True)


def guest(x, y, colour, s=1.0):
    return ('<g transform="translate(%d %d) scale(%.2f)"><circle cx="0" cy="-52" r="16" fill="#f7cda8" stroke="%s" '
            'stroke-width="3"/><path d="M-20 0 v -24 q 0 -14 20 -14 q 20 0 20 14 v 24 z" fill="%s" stroke="%s" '
            'stroke-width="3"/></g>' % (x, y, s, INK, colour, INK))


def page1():
    rooms = ""
    for x, colour in ((560, "#314e84"), (720, "#f79e45")):
        rooms += ('<rect x="%d" y="300" width="130" height="100" rx="8" fill="#f3dfc6" stroke="%s" stroke-width="3"/>'
                  '<rect x="%d" y="300" width="130" height="18" rx="6" fill="%s" stroke="%s" stroke-width="3"/>'
                  '<rect x="%d" y="340" width="36" height="56" rx="4" fill="#a9642f" stroke="%s" stroke-width="3"/>'
                  % (x, INK, x, colour, INK, x + 47, INK))
    group = guest(210, 430, "#314e84") + guest(266, 430, "#314e84") + guest(322, 430, "#314e84")
    # The finger drags the group along the dashed path to the room's door.
    drag = ('<path d="M300 360 Q 460 250 620 340" stroke="#d11917" stroke-width="6" fill="none" stroke-dasharray="14 10"/>'
            '<polygon points="620,340 598,338 612,322" fill="#d11917"/>'
            '<g transform="translate(612 356)"><path d="M0 0 v -30 a 7 7 0 0 1 14 0 v 22 h 4 a 7 7 0 0 1 7 7 v 16 '
            'q 0 18 -18 18 h -6 q -14 0 -20 -14 l -8 -18 a 6 6 0 0 1 10 -6 z" fill="#f7cda8" stroke="%s" '
            'stroke-width="3"/></g>' % INK)
    picture = group + rooms + drag + caption(230, 330, "drag") + caption(625, 440, "drop on the door")
    rewrite("help1.svg", picture, ("Guests wait in the lobby. Drag a group onto a free room's door.",
                                   "A room of the group's own colour pays a bonus.",
                                   "Ten colours, one for every kind of guest taste."))


def page2():
    picture = (bubble(245, 190, "hotel/request/towel.svg", 2.0) + caption(245, 316, "towels") +
               bubble(425, 230, "hotel/request/pillow.svg", 2.0) + caption(425, 356, "pillow") +
               bubble(605, 190, "hotel/dishes/dish1_request_icon.svg", 2.0) + caption(605, 316, "a meal") +
               bubble(785, 230, "hotel/request/mop.svg", 1.6) + caption(785, 356, "the mop") +
               guest(512, 460, "#d11917", 1.3))
    rewrite("help2.svg", picture, ("Guests ask for towels, pillows, meals, the mop and more.",
                                   "Tap the post that has it, then the guest's room:",
                                   "the heroine walks and rides the elevators for you.",
                                   "When she shakes her head, her queued taps are dropped."))


STAR = ('<polygon points="24,2 30,17 46,18 34,29 38,45 24,36 10,45 14,29 2,18 18,17" fill="#f8eb00" '
        'stroke="%s" stroke-width="2"/>' % INK)


def page4():
    stars = "".join('<svg x="%d" y="250" width="48" height="48" viewBox="0 0 48 48">%s</svg>' % (x, STAR)
                    for x in (640, 700, 760))
    picture = (icon("hotel/upgrades_gui/hud.svg", 120, 240, 0.8) + caption(292, 292, "$ 1200", 30) +
               caption(292, 350, "your cash") +
               icon("hotel/upgrades_gui/anim_buyicon.svg", 470, 246, 1.4, (60, 60)) + caption(512, 350, "buy") +
               stars + caption(730, 350, "star-bucks"))
    rewrite("help4.svg", picture, ("The day's takings buy upgrades in the shop before the next level:",
                                   "a cart, comfy shoes, faster elevators, room stars, a finer lobby.",
                                   "Guests in rooms with stars pay star-bucks:",
                                   "they furnish the VIP Suite."))


def bubble_of(cx, top, rel, scale, frame=None, lift=0, frame_x=0):
    """A bubble as bubble() draws it, its icon a frame (w, h) of an
    animation strip (the one frame_x across, the first by default), lifted
    by lift units where the icon is drawn low."""
    path = bubble(cx, top, "hotel/request/towel.svg", 1.0).split("<svg")[0]
    with open(os.path.join(ROOT, rel)) as f:
        m = re.search(r'width="([\d.]+)"[^>]*height="([\d.]+)"', f.read())
    w, h = frame if frame else (float(m.group(1)), float(m.group(2)))
    return path + icon(rel, cx + 2 - w * scale / 2, top + 44 - (h / 2 + lift) * scale, scale, frame, frame_x)


def new_page(page, title):
    """A page of its own: the third page's background under its title."""
    with open(os.path.join(ROOT, "help", "help3.svg")) as f:
        rows = f.read().split("\n")
    first = next(i for i, r in enumerate(rows) if r.startswith("<text"))
    head = rows[:first] + [re.sub(r">[^<]*</text>", ">%s</text>" % title, rows[first])]
    with open(os.path.join(ROOT, "help", page), "w") as f:
        f.write("\n".join(head + ["</svg>", ""]))


def lines4(texts):
    return "\n".join('<text x="512" y="%d" text-anchor="middle" style="font-family:\'DejaVu Sans\';font-size:23px" '
                     'fill="%s">%s</text>' % (y, INK, t) for y, t in zip((500, 536, 572, 608), texts))


def page5():
    """The bubbles that ask for something taken away or that need no post."""
    new_page("help5.svg", "More bubbles")
    picture = (bubble(170, 190, "hotel/request/dirty_dish.svg", 2.2) + caption(170, 316, "dirty dishes") +
               bubble(345, 230, "hotel/request/laundry2.svg", 2.0) + caption(345, 356, "a laundry sack") +
               bubble_of(520, 190, "hotel/request/wakeup/animwakeclock.svg", 1.3, (64, 64), 0, 64) +
               caption(520, 316, "wake-up call") +
               bubble_of(695, 230, "hotel/request/exercise.svg", 1.3, None, 26) + caption(695, 356, "spa or gym") +
               bubble(850, 190, "hotel/request/dogrequest.svg", 2.2) + caption(850, 316, "a barking dog"))
    page = os.path.join(ROOT, "help", "help5.svg")
    with open(page) as f:
        rows = f.read().split("\n")
    rows = rows[:-2] + [picture, lines4((
        "Plate and spoon, or a sack after the spa or the gym: tap the room,",
        "then carry what she takes out to the laundry room.",
        "A ringing clock: tap the room to wake them. Spa or gym: they go alone.",
        "A dog: a dog barks on their floor. Fetch dog food, then tap the dog."))] + rows[-2:]
    with open(page, "w") as f:
        f.write("\n".join(rows))


def page6():
    """The troubles of the later days: vases, switches and the staff member."""
    new_page("help6.svg", "Trouble in the hotel")
    picture = (icon("hotel/obstacle/jar/anim_jar.svg", 100, 180, 1.2, (48, 128)) + caption(128, 356, "a vase") +
               icon("hotel/characters/skater/anim_skater.svg", 212, 190, 1.1, (80, 124)) +
               caption(258, 356, "the skater") +
               bubble(385, 190, "hotel/request/blackrequestrequest.svg", 2.0) + caption(385, 316, "lights out") +
               icon("hotel/map/generic/switchpower.svg", 500, 230, 2.0, (40, 56)) + caption(540, 356, "the switch") +
               icon("hotel/map/generic/blackout/anim_torvek_face.svg", 630, 220, 2.0, (56, 56)) +
               caption(686, 356, "staff member") +
               bubble(850, 190, "hotel/request/ghostrequest.svg", 2.0) + caption(850, 316, "haunted"))
    page = os.path.join(ROOT, "help", "help6.svg")
    with open(page) as f:
        rows = f.read().split("\n")
    rows = rows[:-2] + [picture, lines4((
        "A broken vase floods the corridor: tap the mop, then the vase.",
        "When the lights go out or the fire alarm rings, tap the switch,",
        "or the staff member's face beside it: he runs to turn it off.",
        "A ghost haunts a group: tap their room and she sends it away."))] + rows[-2:]
    with open(page, "w") as f:
        f.write("\n".join(rows))


if __name__ == "__main__":
    page1()
    page2()
    page4()
    page5()
    page6()
