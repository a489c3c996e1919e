#!/usr/bin/env python3
"""Writes the special characters' art of the sample bundle as SVG sprite
sheets and XML animation files, and their sound recipes (.snd, made into
sound by the sound maker):

  hotel/characters/dog/       the stray dog (also the dog lover's dog), its
                              food request picture
  hotel/characters/torvek/    the staff member
  hotel/characters/misterious the troublemaker walking, the peeking lady
  hotel/characters/skater/    the skater
  hotel/obstacle/jar/         the vase, straight and on a rising wall
  hotel/map/generic/blackout/ the shades of a blacked-out floor
  hotel/request/              the disturbance icons of a group's bubble
  hotel/characters/customer/ghost/dirty/  the dirt over a dirty ghost
  audio/sfx/                  barking, panting, eating, running, the vase,
                              the lady, the troublemaker and the switch

Flat shapes with a dark outline, the style of the other characters.
Usage: specialart.py BUNDLE_ASSETS_DIR   (run by hand; the output is committed)
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import generated  # noqa: E402

OUT = "#3a1f0a"


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    generated.write(path, text)


def sheet(root, rel, comment, w, h, regx, regy, frames, timelines):
    """frames: list of SVG bodies drawn in a w x h box; timelines:
    (name, [frame indices from 0], frame time, loops)."""
    base = os.path.basename(rel)
    svg = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
           % (w * len(frames), h, w * len(frames), h)]
    # Each frame is clipped to its own box, so that nothing spills into the next.
    for i, body in enumerate(frames):
        svg.append('<clipPath id="f%d"><rect x="%d" y="0" width="%d" height="%d"/></clipPath>'
                   '<g clip-path="url(#f%d)"><g transform="translate(%d 0)">%s</g></g>'
                   % (i, i * w, w, h, i, i * w, body))
    svg.append("</svg>\n")
    write(root, rel + ".svg", "\n".join(svg))
    xml = ['<?xml version="1.0" encoding="UTF-8"?>', "<!-- %s -->" % comment,
           '<sequence name="%s">' % base, '  <img name="%s" w="%d" h="%d"/>' % (base, w * len(frames), h),
           "  <framelist>"]
    for i in range(len(frames)):
        xml.append('    <frame name="%s_%d.png" x="%d" y="0" w="%d" h="%d" regx="%d" regy="%d"/>'
                   % (base, i + 1, i * w, w, h, regx, regy))
    xml.append("  </framelist>")
    for name, idx, t, loops in timelines:
        xml.append('  <timeline name="%s" frametime="%d">' % (name, t))
        for k in idx:
            xml.append('    <keyframe frame="%d" time="%d"/>' % (k + 1, t))
        if loops:
            xml.append('    <keyframe jumpto="0"/>')
        xml.append("  </timeline>")
    xml.append("</sequence>\n")
    write(root, rel + ".xml", "\n".join(xml))


def picture(root, rel, w, h, body):
    write(root, rel + ".svg", '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
          'viewBox="0 0 %d %d">%s</svg>\n' % (w, h, w, h, body))


# --- the dog: 72 x 56, feet at (36, 52) ---
def dog(pose, phase):
    legs = {0: (0, 0), 1: (4, -4), 2: (-4, 4), 3: (0, 0)}[phase % 4]
    body = '<ellipse cx="34" cy="34" rx="20" ry="11" fill="#b07a3c" stroke="%s" stroke-width="2"/>' % OUT
    legs_svg = "".join('<rect x="%d" y="40" width="5" height="12" rx="2" fill="#8f5e2a" stroke="%s" '
                       'stroke-width="1.5"/>' % (x + dx, OUT) for x, dx in
                       ((20, legs[0]), (27, legs[1]), (40, legs[0]), (46, legs[1])))
    tail = '<path d="M15 30 q -8 -%d -6 -14" stroke="%s" stroke-width="3" fill="none"/>' % (6 + 4 * (phase % 2), OUT)
    head_y = 22 if pose != "eat" else 36 + (phase % 2) * 2
    mouth = '<path d="M60 %d q 6 4 10 0" stroke="%s" stroke-width="2" fill="#c0392b"/>' % (head_y + 6, OUT) \
        if pose == "bark" and phase % 2 == 0 else ""
    tongue = '<path d="M60 %d q 3 8 6 0" fill="#e06070" stroke="%s" stroke-width="1"/>' % (head_y + 7, OUT) \
        if pose == "pant" else ""
    head = ('<circle cx="56" cy="%d" r="10" fill="#c48a48" stroke="%s" stroke-width="2"/>'
            '<path d="M48 %d l -4 10 l 8 -4 z" fill="#7a4a1e" stroke="%s" stroke-width="1.5"/>'
            '<circle cx="59" cy="%d" r="2" fill="#1b1b1b"/><circle cx="66" cy="%d" r="2.5" fill="#1b1b1b"/>'
            % (head_y, OUT, head_y - 8, OUT, head_y - 2, head_y + 2)) + mouth + tongue
    bowl = '<ellipse cx="62" cy="50" rx="10" ry="4" fill="#d64541" stroke="%s" stroke-width="1.5"/>' % OUT \
        if pose == "eat" else ""
    return tail + legs_svg + body + bowl + head


def staff(colour, hat, phase, extra=""):
    """A standing or walking person 80 x 124, feet at (40, 118)."""
    step = (0, 6, 0, -6)[phase % 4]
    return ('<rect x="%d" y="88" width="10" height="30" rx="3" fill="#2c2c3a" stroke="%s" stroke-width="2"/>'
            '<rect x="%d" y="88" width="10" height="30" rx="3" fill="#2c2c3a" stroke="%s" stroke-width="2"/>'
            '<rect x="24" y="46" width="32" height="46" rx="8" fill="%s" stroke="%s" stroke-width="2.5"/>'
            '<circle cx="40" cy="32" r="14" fill="#f2c7a0" stroke="%s" stroke-width="2.5"/>'
            '<circle cx="35" cy="31" r="2" fill="#1b1b1b"/><circle cx="45" cy="31" r="2" fill="#1b1b1b"/>'
            '<path d="M35 39 q 5 3 10 0" stroke="%s" stroke-width="2" fill="none"/>%s%s'
            % (29 + step, OUT, 41 - step, OUT, colour, OUT, OUT, OUT, hat, extra))


def main(root):
    # The dog.
    frames = [dog("stand", 0), dog("pant", 0), dog("pant", 1), dog("run", 1), dog("run", 2),
              dog("bark", 0), dog("bark", 1), dog("eat", 0), dog("eat", 1)]
    sheet(root, "hotel/characters/dog/anim_dog", "The stray dog: panting, running, barking, eating.",
          72, 56, 36, 52, frames,
          [("jading", [1, 2], 250, True), ("run", [3, 4], 110, True), ("runDown", [3, 4], 110, True),
           ("runUp", [3, 4], 110, True), ("bark", [5, 6], 180, True), ("eat", [7, 8], 220, True)])
    picture(root, "hotel/characters/dog/requestbubble", 28, 20,
            '<ellipse cx="14" cy="13" rx="12" ry="6" fill="#d64541" stroke="%s" stroke-width="2"/>'
            '<circle cx="10" cy="9" r="3" fill="#a0703a"/><circle cx="17" cy="8" r="3" fill="#a0703a"/>' % OUT)

    # The staff member: blue overalls and cap.
    cap = '<path d="M26 26 q 14 -16 28 0 z" fill="#1f4f8f" stroke="%s" stroke-width="2"/>' % OUT
    frames = [staff("#3f7fcf", cap, p) for p in range(4)]
    frames.append(staff("#3f7fcf", cap, 0, '<path d="M56 56 l 14 -14" stroke="%s" stroke-width="6"/>' % OUT))
    sheet(root, "hotel/characters/torvek/anim_torvek", "The staff member: standing, walking, at a switch.",
          80, 124, 40, 118, frames,
          [("StandIddle", [0], 500, True), ("WalkSide", [0, 1, 2, 3], 120, True),
           ("WalkUp", [0, 1, 2, 3], 130, True), ("WalkDown", [0, 1, 2, 3], 110, True),
           ("turnSwitch", [4, 0], 400, False), ("Elevator", [0], 300, True)])

    # The troublemaker walking: dark coat, purple-banded hat.
    hat = ('<path d="M20 24 h 40 l -6 -4 h -4 l -2 -16 h -16 l -2 16 h -4 z" fill="#2b2233" stroke="%s" '
           'stroke-width="2"/><rect x="30" y="14" width="20" height="4" fill="#a67ed1"/>' % OUT)
    frames = [staff("#4a3a5c", hat, p) for p in range(4)]
    frames.append(staff("#4a3a5c", hat, 0, '<path d="M56 56 l 14 -18" stroke="%s" stroke-width="6"/>' % OUT))
    sheet(root, "hotel/characters/misterious/drimsa", "The troublemaker walking and at a switch.",
          80, 124, 40, 118, frames,
          [("StandIddle", [0], 500, True), ("WalkSide", [0, 1, 2, 3], 120, True),
           ("WalkUp", [0, 1, 2, 3], 130, True), ("WalkDown", [0, 1, 2, 3], 110, True),
           ("action", [4, 0], 500, False)])

    # The skater on his board.
    board = ('<rect x="14" y="112" width="52" height="6" rx="3" fill="#e67e22" stroke="%s" stroke-width="2"/>'
             '<circle cx="22" cy="120" r="3" fill="#333"/><circle cx="58" cy="120" r="3" fill="#333"/>' % OUT)
    helmet = '<path d="M25 30 q 15 -22 30 0 z" fill="#27ae60" stroke="%s" stroke-width="2"/>' % OUT
    frames = [staff("#e74c3c", helmet, 0, board), staff("#e74c3c", helmet, 1, board)]
    sheet(root, "hotel/characters/skater/anim_skater", "The skater rolling on his board.",
          80, 124, 40, 118, frames,
          [("Stand", [0, 1], 300, True), ("WalkUp", [0, 1], 200, True), ("WalkDown", [0, 1], 200, True)])

    # The lady peeking in: a veiled woman of a guest's size (the staff's
    # 80 x 124 box, feet at 118), shaded so that she stands round in the
    # corridor, sliding in from the screen's edge and out again.
    def lady(dx):
        return ('<defs><linearGradient id="dress" x1="0" x2="1"><stop offset="0" stop-color="#8e4aa8"/>'
                '<stop offset="0.55" stop-color="#5b2c6f"/><stop offset="1" stop-color="#3b1748"/></linearGradient>'
                '</defs><g transform="translate(%d 0)">'
                '<ellipse cx="40" cy="119" rx="22" ry="4" fill="#000" opacity="0.25"/>'
                '<path d="M24 50 q 16 -8 32 0 l 10 68 h -52 z" fill="url(#dress)" stroke="%s" stroke-width="2.5"/>'
                '<path d="M26 58 q -8 18 -4 34" stroke="%s" stroke-width="5" fill="none" stroke-linecap="round"/>'
                '<path d="M26 58 q -8 18 -4 34" stroke="#6d3585" stroke-width="3" fill="none" stroke-linecap="round"/>'
                '<circle cx="40" cy="32" r="13" fill="#f2d0b5" stroke="%s" stroke-width="2.5"/>'
                '<path d="M24 40 q -2 -28 16 -28 q 18 0 16 28 q -4 -16 -16 -18 q -12 2 -16 18 z" fill="#1b1b1b"/>'
                '<circle cx="35" cy="32" r="2" fill="#1b1b1b"/><circle cx="45" cy="32" r="2" fill="#1b1b1b"/>'
                '<path d="M36 39 q 4 2 8 0" stroke="#a0304a" stroke-width="2" fill="none"/></g>' % (dx, OUT, OUT, OUT))
    # The straight sheet leans in from the left edge; the oblique one is its
    # mirror image, leaning in from the right edge (mirrored, it serves the
    # left edge of the second hotel). The oblique sheet's registration point
    # lies 64 pixels from its right side, so that at its place by the right
    # edge (x 960 of 1024) the whole lady stands on the screen.
    frames = [lady(-40), lady(-20), lady(0), lady(-20), lady(-40)]
    mirrored = ['<g transform="translate(80 0) scale(-1 1)">%s</g>' % f for f in frames]
    for name, pictures, regx in (("misterious_lady", frames, 0), ("misterious_lady_obl", mirrored, 16)):
        sheet(root, "hotel/characters/misterious/" + name, "The mysterious lady peeking in and withdrawing.",
              80, 124, regx, 118, pictures,
              [("main", [0, 1, 2], 160, False), ("DoAnimBack", [2, 3, 4], 200, False)])

    # The vase: standing, tipping over (frames 1 to 9), broken (10 to 11); the
    # repair plays the broken frames back to standing.
    def vase(angle, broken, oblique):
        tilt = 'rotate(%d 20 60)' % angle
        if broken:
            # The vase's foot with a jagged rim, its yellow band and shards
            # about it: a broken vase, not a stray triangle.
            return ('<path d="M11 44 l 4 -5 l 4 4 l 3 -5 l 4 5 l 4 -3 l 1 4 q 0 12 -9 14 h -4 q -8 -2 -8 -14 z" '
                    'fill="#2e86c1" stroke="%s" stroke-width="2"/><path d="M12 50 h 18" stroke="#f4d03f" '
                    'stroke-width="3"/><path d="M0 60 l 5 -6 l 4 6 z" fill="#2e86c1" stroke="%s" stroke-width="1.5"/>'
                    '<path d="M32 60 l 4 -5 l 5 5 z" fill="#2e86c1" stroke="%s" stroke-width="1.5"/>'
                    % (OUT, OUT, OUT))
        body = ('<path d="M14 12 h 12 l -2 6 q 12 10 8 30 q -2 10 -10 12 h -4 q -8 -2 -10 -12 q -4 -20 8 -30 z" '
                'fill="#2e86c1" stroke="%s" stroke-width="2"/><path d="M12 34 h 16" stroke="#f4d03f" '
                'stroke-width="3"/>' % OUT)
        return '<g transform="translate(%d 0) %s">%s</g>' % (6 if oblique else 0, tilt, body)

    def lowered(body):
        # The vase's place is 50 units (64 px) above the floor line its
        # walkers stand on: the picture stands on that line.
        return '<g transform="translate(0 64)">%s</g>' % body
    for name, oblique in (("anim_jar", False), ("anim_jarobl", True)):
        frames = [vase(0, False, oblique)] + [vase(10 * k, False, oblique) for k in range(1, 10)] + \
                 [vase(0, True, oblique), vase(0, True, oblique)]
        frames = [lowered(f) for f in frames]
        fix = [11, 10, 9, 7, 5, 3, 1, 0]
        sheet(root, "hotel/obstacle/jar/" + name, "A vase: standing, falling and breaking, repaired.",
              48, 128, 20, 60, frames,
              [("main", list(range(12)), 60, False), ("fix", fix, 160, False), ("fix1", fix, 120, False),
               ("fix2", fix, 90, False)])
        xml_path = os.path.join(root, "hotel/obstacle/jar/%s.xml" % name)
        text = open(xml_path).read().replace('regy="60"/>', 'regy="60"><anchor name="water" x="128" y="68"/></frame>')
        write(root, "hotel/obstacle/jar/%s.xml" % name, text)

    # The shades of a blacked-out floor: the floor's width, dark blue.
    # A shade is centred below its floor: the dark band is the upper part.
    # The third hotel's floors 1 and 2 end at the atrium, past their right
    # elevator: its shade stops there and leaves the atrium and its queue lit.
    shades = ((1024, 264, 1024, ""), (1024, 248, 1024, ""), (700, 264, 700, ""),
              (1024, 264, 716, "<!-- The shade of a dark floor 1 or 2 of the third hotel: those floors end at "
                               "the atrium, past their right elevator. -->"))
    for n, (w, h, dark_w, note) in enumerate(shades, start=1):
        picture(root, "hotel/map/generic/blackout/black%d" % n, w, h,
                '%s<rect width="%d" height="160" fill="#050a1e" opacity="0.72"/>' % (note, dark_w))

    # The bubble icons of the disturbances. The mop a room asks for
    # ("hotel/request/mop") is drawn by hand with the other request icons.
    icons = {
        # A barking dog's head from the front (floppy ears, open mouth), not
        # anything that reads as food: the complaint is the noise.
        "dogrequest": '<ellipse cx="7" cy="14" rx="3.5" ry="7" fill="#6e4520" stroke="%s" stroke-width="1.5"/>'
                      '<ellipse cx="25" cy="14" rx="3.5" ry="7" fill="#6e4520" stroke="%s" stroke-width="1.5"/>'
                      '<circle cx="16" cy="15" r="9" fill="#c48a48" stroke="%s" stroke-width="2"/>'
                      '<ellipse cx="16" cy="20" rx="5" ry="4" fill="#ecd3ab"/>'
                      '<circle cx="12.5" cy="12" r="1.5" fill="%s"/><circle cx="19.5" cy="12" r="1.5" fill="%s"/>'
                      '<ellipse cx="16" cy="17.5" rx="2.2" ry="1.6" fill="%s"/>'
                      '<path d="M13 21 q 3 4 6 0 z" fill="#c0392b"/>'
                      '<path d="M27 4 l 3 -3 M28 8 l 4 0" stroke="#c0392b" stroke-width="2"/>'
                      % (OUT, OUT, OUT, OUT, OUT, OUT),
        "blackrequestrequest": '<circle cx="16" cy="14" r="9" fill="#555" stroke="%s" stroke-width="2"/>'
                               '<rect x="12" y="22" width="8" height="6" fill="#888" stroke="%s" stroke-width="1.5"/>'
                               '<path d="M4 4 l 24 24" stroke="#c0392b" stroke-width="3"/>' % (OUT, OUT),
        "ghostrequest": '<path d="M6 28 v -14 q 10 -18 20 0 v 14 l -4 -3 l -3 3 l -3 -3 l -3 3 l -3 -3 z" '
                        'fill="#f4f6f7" stroke="%s" stroke-width="2"/><circle cx="13" cy="14" r="2"/>'
                        '<circle cx="19" cy="14" r="2"/>' % OUT,
        "jar": '<path d="M12 4 h 8 q 10 8 6 20 h -20 q -4 -12 6 -20 z" fill="#2e86c1" stroke="%s" '
               'stroke-width="2"/><path d="M2 28 h 28" stroke="#5dade2" stroke-width="3"/>' % OUT,
        "celebrity": '<circle cx="16" cy="10" r="6" fill="#f2c7a0" stroke="%s" stroke-width="2"/>'
                     '<rect x="8" y="16" width="16" height="14" rx="3" fill="#1b1b1b"/>'
                     '<rect x="10" y="8" width="12" height="3" fill="#1b1b1b"/>' % OUT,
    }
    for name, body in icons.items():
        picture(root, "hotel/request/" + name, 32, 32, body)

    # The dirt over a dirty ghost, one sheet per direction.
    for k, word in enumerate(("up", "down", "stand", "walk")):
        spots = "".join('<circle cx="%d" cy="%d" r="%d" fill="#6e4b2a" opacity="0.8"/>'
                        % (10 + (i * 13 + k * 5) % 40, 10 + (i * 17 + k * 3) % 50, 3 + i % 3) for i in range(7))
        picture(root, "hotel/characters/customer/ghost/dirty/" + word, 60, 70, spots)

    sounds = {
        "sfx_dog_barking": ("A dog barking twice, again and again.",
                            ["voice square 0 0.12 420 to 300 gain 0.3 attack 0.005 release 0.05",
                             "voice noise 0 0.1 1800 gain 0.12 attack 0.005 release 0.05",
                             "voice square 0.25 0.12 440 to 310 gain 0.3 attack 0.005 release 0.05",
                             "voice noise 0.25 0.1 1800 gain 0.12 attack 0.005 release 0.05",
                             "voice sine 0.5 0.5 1 gain 0.0"]),
        "sfx_dog_panting": ("A dog panting.",
                            ["voice noise 0 0.12 2500 gain 0.12 attack 0.03 release 0.05",
                             "voice noise 0.2 0.12 2200 gain 0.12 attack 0.03 release 0.05",
                             "voice sine 0.4 0.2 1 gain 0.0"]),
        "sfx_dog_eating": ("A dog munching from its bowl.",
                           ["voice noise 0 0.06 1200 gain 0.15 attack 0.005 release 0.03",
                            "voice noise 0.15 0.06 1000 gain 0.15 attack 0.005 release 0.03",
                            "voice noise 0.3 0.06 1300 gain 0.15 attack 0.005 release 0.03",
                            "voice sine 0.36 0.14 1 gain 0.0"]),
        "sfx_dog_running": ("Paws pattering on the floor.",
                            ["voice noise 0 0.03 3000 gain 0.1 release 0.02",
                             "voice noise 0.1 0.03 2600 gain 0.1 release 0.02",
                             "voice noise 0.2 0.03 3000 gain 0.1 release 0.02",
                             "voice sine 0.23 0.07 1 gain 0.0"]),
        "sfx_vase_breaking": ("A vase falls and shatters.",
                              ["voice noise 0 0.4 5000 gain 0.35 attack 0.002 decay 0.3 release 0.1",
                               "voice sine 0 0.08 1800 to 2600 gain 0.15 attack 0.002 release 0.05",
                               "voice sine 0.05 0.08 2400 to 3100 gain 0.12 attack 0.002 release 0.05"]),
        "sfx_vase_repair": ("A vase set up again: a bright chime.",
                            ["voice sine 0 0.15 880 gain 0.2 attack 0.005 release 0.1",
                             "voice sine 0.12 0.25 1320 gain 0.2 attack 0.005 release 0.15"]),
        "sfx_mystery_character": ("The mysterious lady: a sly rising arpeggio.",
                                  ["voice triangle 0 0.18 330 gain 0.2 attack 0.01 release 0.1",
                                   "voice triangle 0.16 0.18 392 gain 0.2 attack 0.01 release 0.1",
                                   "voice triangle 0.32 0.18 466 gain 0.2 attack 0.01 release 0.1",
                                   "voice triangle 0.48 0.4 622 gain 0.2 attack 0.01 release 0.3"]),
        "sfx_drimsa": ("The troublemaker's cackle.",
                       ["voice square 0 0.1 600 to 500 gain 0.15 attack 0.005 release 0.05",
                        "voice square 0.14 0.1 620 to 520 gain 0.15 attack 0.005 release 0.05",
                        "voice square 0.28 0.14 640 to 420 gain 0.15 attack 0.005 release 0.08"]),
        "sfx_switch": ("A switch clacks.",
                       ["voice noise 0 0.03 4000 gain 0.3 attack 0.001 release 0.02",
                        "voice sine 0 0.04 1500 to 800 gain 0.15 attack 0.001 release 0.02"]),
    }
    for name, (comment, voices) in sounds.items():
        write(root, "audio/sfx/%s.snd" % name, "# %s\nrate 22050\n%s\n" % (comment, "\n".join(voices)))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
