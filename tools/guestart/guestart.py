#!/usr/bin/env python3
"""Writes the guests' art of the sample bundle as SVG sprite sheets and XML
animation files: one folder per guest word under
assets/hotel/characters/customer/, each with

  <word>.svg / <word>.xml            the clothes, drawn in neutral greys and
                                     tinted with the group's colour at run time
  <word>_base.svg / <word>_base.xml  the untinted layer drawn over them (skin,
                                     hair, face, shoes, accessories), frame for
                                     frame the same list
  lounge*.svg / lounge*.xml          the guest reading in the lounge

and the small pictures groups show: hearts, bubbles, key and luggage icons,
the room-preference icons, the wake-up bar and clock and the noisy guests'
alarm. Flat shapes with a warm brown outline, the heroine's style.

Usage: guestart.py BUNDLE_ASSETS_DIR   (run by hand; the output is committed)
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import generated  # noqa: E402

OUT = "#5e2301"      # outline brown
SKIN = "#f7cda8"
W, H = 80, 124        # one frame
REGX, REGY = 40, 118  # the feet
# Guests stand a little shorter than the heroine: their hearts float above them.
GUEST_SCALE = 0.85

# Frames of a guest's sheet, in order: (name, pose, face, phase)
FRAMES = [
    ("stand_happy_1", "stand", "happy", 0), ("stand_happy_2", "stand", "happy", 1),
    ("stand_idle_1", "stand", "idle", 0), ("stand_idle_2", "stand", "idle", 1),
    ("stand_mad_1", "stand", "mad", 0), ("stand_mad_2", "stand", "mad", 1),
    ("walk_1", "walk", "idle", 0), ("walk_2", "walk", "idle", 1),
    ("walk_3", "walk", "idle", 2), ("walk_4", "walk", "idle", 3),
    ("rollover_1", "wave", "happy", 0), ("rollover_2", "wave", "happy", 1),
    ("looseheart_1", "slump", "sad", 0), ("looseheart_2", "slump", "sad", 1),
    ("loosecustomer_1", "stomp", "mad", 0), ("loosecustomer_2", "stomp", "mad", 1),
    ("celebration_1", "cheer", "happy", 0), ("celebration_2", "cheer", "happy", 1),
    ("block", "block", "mad", 0),
    ("sleepwalk_1", "sleep", "sleep", 0), ("sleepwalk_2", "sleep", "sleep", 1),
    ("wakeup", "startle", "startle", 0),
]
FRAME_INDEX = {f[0]: i + 1 for i, f in enumerate(FRAMES)}

# Timelines: name -> (frames, frame time, loops)
TIMELINES = [
    ("StandHappy", ["stand_happy_1", "stand_happy_2"], 400, True),
    ("StandIddle", ["stand_idle_1", "stand_idle_2"], 500, True),
    ("StandMad", ["stand_mad_1", "stand_mad_2"], 250, True),
    ("WalkSide", ["walk_1", "walk_2", "walk_3", "walk_4"], 120, True),
    ("WalkUp", ["walk_1", "walk_2", "walk_3", "walk_4"], 130, True),
    ("WalkDown", ["walk_1", "walk_2", "walk_3", "walk_4"], 110, True),
    ("RollOver", ["rollover_1", "rollover_2"], 200, True),
    ("LooseHeart", ["looseheart_1", "looseheart_2", "looseheart_1", "looseheart_2"], 200, False),
    ("LooseCustomer", ["loosecustomer_1", "loosecustomer_2"], 150, True),
    ("Celebration", ["celebration_1", "celebration_2"], 180, True),
    ("block", ["block"], 100, False),
    ("unblock", ["stand_idle_1"], 100, False),
    ("WalkSideSleep", ["sleepwalk_1", "sleepwalk_2"], 400, True),
    ("WalkUpSleep", ["sleepwalk_1", "sleepwalk_2"], 400, True),
    ("WalkDownSleep", ["sleepwalk_1", "sleepwalk_2"], 400, True),
    ("wakeup1", ["wakeup"], 100, False),
    ("wakeup2", ["wakeup"], 100, False),
]

# What tells the guests apart: figure, hair, legs, shoes and accessories.
KINDS = {
    "younglady": dict(hair="#f2c14e", hairstyle="long", dress=True, legs=SKIN, shoes="#c0392b", acc=["bow"]),
    "businesswoman": dict(hair="#4a2c17", hairstyle="bun", dress=True, legs="#3b3b4f", shoes="#222222",
                          acc=["glasses", "folder"]),
    "hungryman": dict(hair="#6b3e1e", hairstyle="bald", wide=True, legs="#4b3a2a", shoes="#3a2412",
                      acc=["beard", "napkin"]),
    "lovebird_man": dict(hair="#2b1a10", hairstyle="short", legs="#222222", shoes="#111111", acc=["bowtie"]),
    "lovebird_woman": dict(hair="#c46a2c", hairstyle="long", dress=True, legs=SKIN, shoes="#ffffff",
                           acc=["veil"]),
    "fitfan": dict(hair="#8a4b20", hairstyle="short", legs=SKIN, shoes="#ffffff", acc=["headband", "shorts"]),
    "teenboy": dict(hair="#3d2616", hairstyle="short", legs="#35507a", shoes="#e74c3c",
                    acc=["cap", "headphones"]),
    "clown": dict(hair="#f06b1d", hairstyle="curly", wide=True, legs="#f1c40f", shoes="#e74c3c",
                  acc=["nose", "dots"]),
    "cellphone": dict(hair="#1f1f1f", hairstyle="slick", legs="#2d2d3a", shoes="#111111", acc=["phone"]),
    "sleepwalker": dict(hair="#9c6b3d", hairstyle="short", legs="#b7c7e6", shoes="#8e7cc3",
                        acc=["nightcap"], skinny=True),
    "tourist": dict(hair="#d9a066", hairstyle="short", legs=SKIN, shoes="#8b5a2b",
                    acc=["sunhat", "camera", "shorts"]),
    "guard": dict(hair="#2b2b2b", hairstyle="bald", wide=True, legs="#1c1c1c", shoes="#111111",
                  acc=["sunglasses", "earpiece"]),
    "celebrity": dict(hair="#f7e27a", hairstyle="big", dress=True, legs=SKIN, shoes="#c71585",
                      acc=["starglasses", "fur"]),
    "fashionlover": dict(hair="#7b3f00", hairstyle="long", dress=True, legs=SKIN, shoes="#8e44ad",
                         acc=["bighat", "handbag"]),
    "ghost": dict(ghost=True),
    # Her dog stays out of sight in the room until she lets it out: she holds
    # its bone, not a leash with nothing at its end.
    "doglover": dict(hair="#b5651d", hairstyle="ponytail", legs="#5b4636", shoes="#6e2c00", acc=["bone"]),
}


def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (w, h, w, h, body))


def line(x1, y1, x2, y2, colour, width):
    return ('<path d="M%g %g L%g %g" stroke="%s" stroke-width="%g" stroke-linecap="round" fill="none"/>'
            % (x1, y1, x2, y2, colour, width))


def limb(x1, y1, x2, y2, fill, width, outline):
    """A limb with an outline: a wider dark stroke under a lighter one."""
    return line(x1, y1, x2, y2, outline, width + 3) + line(x1, y1, x2, y2, fill, width)


# --- poses: arm ends (left, right) relative to the shoulders, leg swing, lean, lift ---

def pose(p, phase):
    swing = [-6, 0, 6, 0][phase % 4]
    bob = 0
    arms = ((-4, 22), (4, 22))
    legs = (0, 0)
    if p == "stand":
        bob = phase  # a breath
    elif p == "walk":
        arms = ((-4 + swing, 20), (4 - swing, 20))
        legs = (swing, -swing)
        bob = 1 if phase % 2 else 0
    elif p == "wave":
        arms = ((-4, 22), (10, -18 if phase == 0 else -22))
    elif p == "slump":
        arms = ((-2, 24), (2, 24))
        bob = 3
    elif p == "stomp":
        arms = ((-12, 4), (12, 4))
        legs = (0, -6 if phase == 0 else 0)
    elif p == "cheer":
        arms = ((-12, -20), (12, -20))
        bob = -4 if phase == 0 else 0
    elif p == "block":
        arms = ((-24, -2), (24, -2))
        legs = (-5, 5)
    elif p == "sleep":
        arms = ((16, 0), (18, 2))
        legs = (-3 if phase == 0 else 3, 3 if phase == 0 else -3)
    elif p == "startle":
        arms = ((-14, -16), (14, -16))
        bob = -3
    return arms, legs, bob


def face(f, cx, cy, k):
    out = []
    if "sunglasses" in k.get("acc", []) or "starglasses" in k.get("acc", []):
        pass  # drawn as accessories
    elif f == "sleep":
        out.append(line(cx - 6, cy - 1, cx - 2, cy - 1, OUT, 1.5) + line(cx + 2, cy - 1, cx + 6, cy - 1, OUT, 1.5))
    elif f == "startle":
        out.append('<circle cx="%g" cy="%g" r="2.6" fill="#ffffff" stroke="%s" stroke-width="1"/>' % (cx - 4, cy - 2, OUT))
        out.append('<circle cx="%g" cy="%g" r="2.6" fill="#ffffff" stroke="%s" stroke-width="1"/>' % (cx + 4, cy - 2, OUT))
    else:
        for dx in (-4, 4):
            out.append('<circle cx="%g" cy="%g" r="1.8" fill="#2b1a10"/>' % (cx + dx, cy - 1))
        if f == "mad":
            out.append(line(cx - 7, cy - 6, cx - 2, cy - 4, OUT, 1.6) + line(cx + 7, cy - 6, cx + 2, cy - 4, OUT, 1.6))
        if f == "sad":
            out.append(line(cx - 7, cy - 4, cx - 2, cy - 6, OUT, 1.4) + line(cx + 7, cy - 4, cx + 2, cy - 6, OUT, 1.4))
    mouth = {
        "happy": '<path d="M%g %g Q%g %g %g %g" stroke="%s" stroke-width="1.6" fill="#c0392b"/>'
                 % (cx - 4, cy + 4, cx, cy + 9, cx + 4, cy + 4, OUT),
        "idle": line(cx - 3, cy + 5, cx + 3, cy + 5, OUT, 1.5),
        "mad": '<path d="M%g %g Q%g %g %g %g" stroke="%s" stroke-width="1.6" fill="none"/>'
               % (cx - 4, cy + 7, cx, cy + 3, cx + 4, cy + 7, OUT),
        "sad": '<path d="M%g %g Q%g %g %g %g" stroke="%s" stroke-width="1.6" fill="none"/>'
               % (cx - 4, cy + 7, cx, cy + 4, cx + 4, cy + 7, OUT),
        "sleep": '<ellipse cx="%g" cy="%g" rx="2" ry="1.6" fill="%s"/>' % (cx, cy + 6, OUT),
        "startle": '<ellipse cx="%g" cy="%g" rx="2.5" ry="3" fill="%s"/>' % (cx, cy + 6, OUT),
    }[f]
    out.append(mouth)
    if f == "mad":
        out.append('<circle cx="%g" cy="%g" r="2.5" fill="#e74c3c" opacity="0.35"/>' % (cx - 8, cy + 3))
        out.append('<circle cx="%g" cy="%g" r="2.5" fill="#e74c3c" opacity="0.35"/>' % (cx + 8, cy + 3))
    return "".join(out)


def hair(k, cx, cy, back):
    c = k["hair"]
    s = k["hairstyle"]
    o = []
    if back:
        if s == "long":
            o.append('<path d="M%g %g Q%g %g %g %g L%g %g Q%g %g %g %g Z" fill="%s" stroke="%s" stroke-width="1.5"/>'
                     % (cx - 12, cy - 4, cx - 16, cy + 14, cx - 11, cy + 20, cx + 11, cy + 20, cx + 16, cy + 14,
                        cx + 12, cy - 4, c, OUT))
        if s == "ponytail":
            o.append('<ellipse cx="%g" cy="%g" rx="5" ry="10" fill="%s" stroke="%s" stroke-width="1.5"/>'
                     % (cx + 13, cy + 2, c, OUT))
        if s == "big":
            o.append('<circle cx="%g" cy="%g" r="18" fill="%s" stroke="%s" stroke-width="1.5"/>' % (cx, cy - 2, c, OUT))
        return "".join(o)
    if s in ("long", "short", "ponytail", "slick", "big", "bun"):
        o.append('<path d="M%g %g Q%g %g %g %g Q%g %g %g %g Z" fill="%s" stroke="%s" stroke-width="1.5"/>'
                 % (cx - 12, cy - 2, cx - 12, cy - 15, cx, cy - 14, cx + 12, cy - 15, cx + 12, cy - 2, c, OUT))
    if s == "bun":
        o.append('<circle cx="%g" cy="%g" r="5.5" fill="%s" stroke="%s" stroke-width="1.5"/>' % (cx, cy - 15, c, OUT))
    if s == "curly":
        for dx in (-12, -6, 0, 6, 12):
            o.append('<circle cx="%g" cy="%g" r="5" fill="%s" stroke="%s" stroke-width="1.2"/>' % (cx + dx, cy - 9, c, OUT))
        for dx in (-15, 15):
            o.append('<circle cx="%g" cy="%g" r="5" fill="%s" stroke="%s" stroke-width="1.2"/>' % (cx + dx, cy - 1, c, OUT))
    if s == "slick":
        o.append(line(cx - 8, cy - 10, cx + 6, cy - 12, "#555555", 1.2))
    return "".join(o)


def accessories(k, cx, cy, hands, body, front):
    acc = k.get("acc", [])
    o = []
    hx, hy = hands[1]
    lx, ly = hands[0]
    if front:
        if "glasses" in acc:
            o.append('<g fill="none" stroke="%s" stroke-width="1.4"><circle cx="%g" cy="%g" r="3.5"/><circle cx="%g" cy="%g" r="3.5"/>'
                     '<path d="M%g %g L%g %g"/></g>' % (OUT, cx - 4, cy - 1, cx + 4, cy - 1, cx - 0.5, cy - 1, cx + 0.5, cy - 1))
        if "sunglasses" in acc:
            o.append('<rect x="%g" y="%g" width="18" height="5" rx="2" fill="#111111"/>' % (cx - 9, cy - 4))
        if "starglasses" in acc:
            for dx in (-5, 5):
                o.append('<polygon points="%s" fill="#ff4fa3" stroke="%s" stroke-width="1"/>' % (star(cx + dx, cy - 1, 4.5, 2), OUT))
        if "beard" in acc:
            o.append('<path d="M%g %g Q%g %g %g %g Z" fill="%s" stroke="%s" stroke-width="1.2"/>'
                     % (cx - 11, cy + 2, cx, cy + 20, cx + 11, cy + 2, k["hair"], OUT))
            o.append(line(cx - 3, cy + 6, cx + 3, cy + 6, OUT, 1.5))
        if "nose" in acc:
            o.append('<circle cx="%g" cy="%g" r="3.6" fill="#e3211b" stroke="%s" stroke-width="1"/>' % (cx, cy + 2, OUT))
        if "bow" in acc:
            o.append('<path d="M%g %g l-6 -4 v8 z M%g %g l6 -4 v8 z" fill="#e84a7a" stroke="%s" stroke-width="1"/>'
                     % (cx + 8, cy - 12, cx + 8, cy - 12, OUT))
        if "veil" in acc:
            o.append('<path d="M%g %g Q%g %g %g %g L%g %g Q%g %g %g %g Z" fill="#ffffff" opacity="0.85" stroke="#d0d0d0" stroke-width="1"/>'
                     % (cx - 12, cy - 10, cx, cy - 20, cx + 12, cy - 10, cx + 16, cy + 22, cx, cy + 26, cx - 16, cy + 22))
        if "headband" in acc:
            o.append('<rect x="%g" y="%g" width="24" height="4" fill="#e74c3c" stroke="%s" stroke-width="1"/>' % (cx - 12, cy - 9, OUT))
        if "cap" in acc:
            o.append('<path d="M%g %g Q%g %g %g %g Z" fill="#e74c3c" stroke="%s" stroke-width="1.4"/>'
                     % (cx - 13, cy - 6, cx, cy - 22, cx + 13, cy - 6, OUT))
            o.append('<rect x="%g" y="%g" width="12" height="3" fill="#c0392b" stroke="%s" stroke-width="1"/>' % (cx - 17, cy - 7, OUT))
        if "headphones" in acc:
            o.append('<path d="M%g %g Q%g %g %g %g" stroke="#333333" stroke-width="2.5" fill="none"/>'
                     % (cx - 13, cy, cx, cy - 24, cx + 13, cy))
            for dx in (-13, 13):
                o.append('<rect x="%g" y="%g" width="5" height="9" rx="2" fill="#2ecc71" stroke="%s" stroke-width="1"/>'
                         % (cx + dx - 2.5, cy - 4, OUT))
        if "nightcap" in acc:
            o.append('<path d="M%g %g Q%g %g %g %g Q%g %g %g %g Z" fill="#8e7cc3" stroke="%s" stroke-width="1.4"/>'
                     % (cx - 13, cy - 5, cx - 4, cy - 26, cx + 16, cy - 18, cx + 6, cy - 12, cx + 13, cy - 5, OUT))
            o.append('<circle cx="%g" cy="%g" r="3.5" fill="#ffffff" stroke="%s" stroke-width="1"/>' % (cx + 17, cy - 18, OUT))
        if "sunhat" in acc:
            o.append('<ellipse cx="%g" cy="%g" rx="20" ry="4.5" fill="#f4d03f" stroke="%s" stroke-width="1.4"/>' % (cx, cy - 8, OUT))
            o.append('<path d="M%g %g Q%g %g %g %g Z" fill="#f4d03f" stroke="%s" stroke-width="1.4"/>'
                     % (cx - 10, cy - 8, cx, cy - 24, cx + 10, cy - 8, OUT))
            o.append('<rect x="%g" y="%g" width="20" height="3" fill="#e67e22"/>' % (cx - 10, cy - 11))
        if "bighat" in acc:
            o.append('<ellipse cx="%g" cy="%g" rx="22" ry="5" fill="#8e44ad" stroke="%s" stroke-width="1.4"/>' % (cx, cy - 9, OUT))
            o.append('<path d="M%g %g Q%g %g %g %g Z" fill="#8e44ad" stroke="%s" stroke-width="1.4"/>'
                     % (cx - 11, cy - 9, cx, cy - 26, cx + 11, cy - 9, OUT))
            o.append('<path d="M%g %g Q%g %g %g %g" stroke="#f1c40f" stroke-width="3" fill="none"/>'
                     % (cx + 6, cy - 16, cx + 22, cy - 34, cx + 26, cy - 18))
        if "earpiece" in acc:
            o.append(line(cx + 12, cy, cx + 14, cy + 12, "#dddddd", 1.2))
        if "bowtie" in acc:
            by = body[0] + 3
            o.append('<path d="M%g %g l-6 -4 v8 z M%g %g l6 -4 v8 z" fill="#111111"/>' % (cx, by, cx, by))
        if "phone" in acc:
            o.append('<rect x="%g" y="%g" width="5" height="10" rx="1.5" fill="#222222" stroke="#888888" stroke-width="1"/>'
                     % (hx - 2.5, hy - 10))
        if "folder" in acc:
            o.append('<rect x="%g" y="%g" width="10" height="13" fill="#f5e6b3" stroke="%s" stroke-width="1.2"/>' % (lx - 5, ly - 4, OUT))
        if "camera" in acc:
            o.append('<rect x="%g" y="%g" width="12" height="8" rx="2" fill="#333333" stroke="%s" stroke-width="1"/>'
                     % (cx - 6, body[0] + 10, OUT))
            o.append('<circle cx="%g" cy="%g" r="2.4" fill="#7fb3d5"/>' % (cx, body[0] + 14))
            o.append(line(cx - 6, body[0] + 10, cx - 9, body[0] - 1, "#333333", 1.2) + line(cx + 6, body[0] + 10, cx + 9, body[0] - 1, "#333333", 1.2))
        if "handbag" in acc:
            o.append('<path d="M%g %g a4 4 0 0 1 8 0" stroke="%s" stroke-width="1.4" fill="none"/>' % (lx - 4, ly + 2, OUT))
            o.append('<rect x="%g" y="%g" width="12" height="9" rx="2" fill="#f1948a" stroke="%s" stroke-width="1.2"/>' % (lx - 6, ly + 2, OUT))
        if "bone" in acc:
            o.append('<g transform="translate(%g %g) rotate(-30)"><path d="M-7 -1.6 H7 V1.6 H-7 Z" fill="#fffaf0"/>'
                     '<circle cx="-7" cy="-2" r="2.2" fill="#fffaf0"/><circle cx="-7" cy="2" r="2.2" fill="#fffaf0"/>'
                     '<circle cx="7" cy="-2" r="2.2" fill="#fffaf0"/><circle cx="7" cy="2" r="2.2" fill="#fffaf0"/>'
                     '<path d="M-7 -1.6 H7 M-7 1.6 H7" stroke="%s" stroke-width="0.8"/></g>' % (lx, ly + 3, OUT))
        if "napkin" in acc:
            o.append('<path d="M%g %g l6 10 l6 -10 z" fill="#ffffff" stroke="%s" stroke-width="1"/>' % (cx - 6, body[0] + 2, OUT))
    return "".join(o)


def star(cx, cy, r1, r2):
    import math
    pts = []
    for i in range(10):
        r = r1 if i % 2 == 0 else r2
        a = -math.pi / 2 + i * math.pi / 5
        pts.append("%.1f,%.1f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


def guest_frame(k, pose_name, face_name, phase, layer):
    """One frame as SVG elements around (0, 0) = the feet; layer 'main' or 'base'."""
    o = []
    if k.get("ghost"):
        bob = [0, -2, -3, -1][phase % 4]
        top = -100 + bob
        if layer == "main":
            o.append('<path d="M-20 %g Q-22 %g 0 %g Q22 %g 20 %g L20 -14 L13 -8 L7 -14 L0 -8 L-7 -14 L-13 -8 L-20 -14 Z" '
                     'fill="#f2f2f2" stroke="#6a6a6a" stroke-width="2"/>' % (top + 30, top, top, top, top + 30))
            o.append('<path d="M-12 %g Q-10 %g -4 %g" stroke="#cfcfcf" stroke-width="3" fill="none"/>' % (top + 40, top + 60, top + 80))
        else:
            f = face_name
            cy = top + 26
            if f == "sleep":
                o.append(line(-8, cy, -3, cy, "#1a1a2e", 2) + line(3, cy, 8, cy, "#1a1a2e", 2))
            else:
                o.append('<ellipse cx="-5" cy="%g" rx="3.2" ry="4.5" fill="#1a1a2e"/><ellipse cx="5" cy="%g" rx="3.2" ry="4.5" fill="#1a1a2e"/>' % (cy, cy))
            mouth = {"happy": "M-5 %g Q0 %g 5 %g", "mad": "M-5 %g Q0 %g 5 %g"}.get(f, "M-3 %g Q0 %g 3 %g")
            y1 = cy + 10
            o.append('<path d="%s" stroke="#1a1a2e" stroke-width="2" fill="none"/>' % (mouth % (y1, y1 + (5 if f == "happy" else -4 if f == "mad" else 2), y1)))
            if pose_name in ("wave", "cheer", "block", "startle"):
                o.append('<ellipse cx="-22" cy="%g" rx="5" ry="3" fill="#f2f2f2" stroke="#6a6a6a" stroke-width="1.5"/>' % (top + 40))
                o.append('<ellipse cx="22" cy="%g" rx="5" ry="3" fill="#f2f2f2" stroke="#6a6a6a" stroke-width="1.5"/>' % (top + 40))
        return "".join(o)

    arms, legs, bob = pose(pose_name, phase)
    wide = 8 if k.get("wide") else (-2 if k.get("skinny") else 0)
    hip = -40 + bob
    shoulder = -74 + bob
    half = 12 + wide / 2
    cx, cy = 0, -90 + bob
    hands = ((-half + arms[0][0], shoulder + 2 + arms[0][1]), (half + arms[1][0], shoulder + 2 + arms[1][1]))
    if layer == "base":
        # back hair, legs and shoes under the clothes' layer are drawn here:
        # the base layer lies over the clothes, so only what overlaps them
        # from the front belongs to it; legs stay below the skirt line.
        o.append('<ellipse cx="0" cy="-2" rx="18" ry="3.5" fill="#000000" opacity="0.18"/>')
        for i, sx in enumerate((-6, 6)):
            fx = sx + legs[i]
            o.append(limb(sx, hip + 6, fx, -6, k["legs"], 7, OUT))
            o.append('<ellipse cx="%g" cy="-4" rx="6" ry="3.6" fill="%s" stroke="%s" stroke-width="1.5"/>' % (fx + 2, k["shoes"], OUT))
        if "shorts" in k.get("acc", []):
            pass
    else:
        # the clothes: dark edge under a light fill, shading on one side
        if k.get("dress"):
            o.append('<path d="M%g %g L%g %g L%g %g L%g %g Z" fill="#eeeeee" stroke="#4a4a4a" stroke-width="2"/>'
                     % (-half, shoulder + 2, half, shoulder + 2, half + 8, hip + 14, -half - 8, hip + 14))
            o.append('<path d="M%g %g L%g %g L%g %g Z" fill="#cfcfcf"/>' % (half - 4, shoulder + 6, half + 6, hip + 12, half - 2, hip + 12))
        else:
            o.append('<rect x="%g" y="%g" width="%g" height="%g" rx="6" fill="#eeeeee" stroke="#4a4a4a" stroke-width="2"/>'
                     % (-half, shoulder, 2 * half, hip - shoulder + 6))
            o.append('<rect x="%g" y="%g" width="5" height="%g" rx="2" fill="#cfcfcf"/>' % (half - 7, shoulder + 4, hip - shoulder - 2))
            if "shorts" in k.get("acc", []):
                o.append('<rect x="%g" y="%g" width="%g" height="10" rx="3" fill="#dcdcdc" stroke="#4a4a4a" stroke-width="2"/>'
                         % (-half + 1, hip, 2 * half - 2))
        if "dots" in k.get("acc", []):
            for (dx, dy) in ((-5, 10), (5, 18), (-4, 26), (6, 4)):
                o.append('<circle cx="%g" cy="%g" r="2.2" fill="#9a9a9a"/>' % (dx, shoulder + dy))
        if "fur" in k.get("acc", []):
            o.append('<path d="M%g %g Q0 %g %g %g" stroke="#ffffff" stroke-width="7" fill="none" stroke-linecap="round"/>'
                     % (-half - 2, shoulder + 2, shoulder + 12, half + 2, shoulder + 2))
        for i, side in enumerate((-1, 1)):
            sx = side * (half - 2)
            o.append(limb(sx, shoulder + 4, hands[i][0] - side * 1, hands[i][1] - 4, "#e6e6e6", 6, "#4a4a4a"))
        return "".join(o)
    # base layer, above the clothes: hands, head, face, hair, accessories
    for (hx, hy) in hands:
        o.append('<circle cx="%g" cy="%g" r="3.6" fill="%s" stroke="%s" stroke-width="1.3"/>' % (hx, hy, SKIN, OUT))
    o.append(hair(k, cx, cy, True))
    o.append(limb(0, shoulder - 4, 0, shoulder + 1, SKIN, 6, OUT))
    o.append('<circle cx="%g" cy="%g" r="13" fill="%s" stroke="%s" stroke-width="2"/>' % (cx, cy, SKIN, OUT))
    o.append(face(face_name, cx, cy + 1, k))
    o.append(hair(k, cx, cy, False))
    o.append(accessories(k, cx, cy + 1, hands, (shoulder, hip), True))
    return "".join(o)


def sheet(name, frames, w, h, regx, regy, render, scale=1.0):
    body = []
    for i, f in enumerate(frames):
        body.append('<g transform="translate(%d %d) scale(%g)">%s</g>' % (i * w + regx, regy, scale, render(f)))
    return svg(w * len(frames), h, "\n".join(body))


def anim_xml(name, comment, frames, w, h, regx, regy, timelines):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<!-- %s -->" % comment, '<sequence name="%s">' % name,
           '  <img name="%s" w="%d" h="%d"/>' % (name, w * len(frames), h), "  <framelist>"]
    for i, f in enumerate(frames):
        out.append('    <frame name="%s_%s.png" x="%d" y="0" w="%d" h="%d" regx="%d" regy="%d"/>'
                   % (name, f, i * w, w, h, regx, regy))
    out.append("  </framelist>")
    for tname, tframes, ms, loops in timelines:
        out.append('  <timeline name="%s" frametime="%d">' % (tname, ms))
        for f in tframes:
            out.append('    <keyframe frame="%d" time="%d"/>' % (frames.index(f) + 1, ms))
        if loops:
            out.append('    <keyframe jumpto="0"/>')
        out.append("  </timeline>")
    out.append("</sequence>")
    return "\n".join(out) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    generated.write(path, text)


def guest(root, word, k):
    folder = os.path.join(root, "hotel/characters/customer", word)
    names = [f[0] for f in FRAMES]
    for layer, suffix in (("main", ""), ("base", "_base")):
        name = word + suffix
        render = lambda f, layer=layer: guest_frame(k, next(x[1] for x in FRAMES if x[0] == f),
                                                      next(x[2] for x in FRAMES if x[0] == f),
                                                      next(x[3] for x in FRAMES if x[0] == f), layer)
        write(os.path.join(folder, name + ".svg"), sheet(name, names, W, H, REGX, REGY, render, GUEST_SCALE))
        what = "tinted with the group's colour" if layer == "main" else "untinted, over the clothes"
        write(os.path.join(folder, name + ".xml"),
              anim_xml(name, "The %s guest, %s." % (word, what), names, W, H, REGX, REGY,
                       TIMELINES if layer == "main" else [("main", ["stand_idle_1"], 100, False)]))
    # Reading in the lounge: seated, the paper held up.
    for layer, suffix in (("main", "lounge"), ("base", "lounge_base")):
        def render(_, layer=layer):
            if k.get("ghost"):
                return guest_frame(k, "stand", "idle", 0, layer)
            if layer == "main":
                return ('<rect x="-14" y="-72" width="28" height="34" rx="6" fill="#eeeeee" stroke="#4a4a4a" stroke-width="2"/>'
                        + limb(-10, -40, 10, -40, "#e6e6e6", 8, "#4a4a4a"))
            return (limb(-4, -36, 14, -34, k["legs"], 7, OUT) + limb(14, -34, 14, -8, k["legs"], 7, OUT)
                    + '<circle cx="0" cy="-86" r="13" fill="%s" stroke="%s" stroke-width="2"/>' % (SKIN, OUT)
                    + face("happy", 0, -85, k) + hair(k, 0, -86, False))
        write(os.path.join(folder, suffix + ".svg"), sheet(suffix, ["read"], W, H, REGX, REGY, render, GUEST_SCALE))
        write(os.path.join(folder, suffix + ".xml"),
              anim_xml(suffix, "The %s guest reading in the lounge." % word, ["read"], W, H, REGX, REGY,
                       [("main", ["read"], 1000, True)]))


def misc(root):
    m = os.path.join(root, "hotel/misc")
    # hearts: empty, full, half (frames 1, 2, 3 of the list: 0, 1, 2 by index)
    heart = "M11 18 C-4 8 2 -2 11 5 C20 -2 26 8 11 18 Z"

    def h(kind):
        g = '<g transform="translate(1 2)">'
        if kind == "empty":
            return g + '<path d="%s" fill="#f3e3d3" stroke="%s" stroke-width="2"/></g>' % (heart, OUT)
        if kind == "full":
            return g + '<path d="%s" fill="#e8334a" stroke="%s" stroke-width="2"/><ellipse cx="7" cy="6" rx="2.5" ry="1.8" fill="#ffffff" opacity="0.7"/></g>' % (heart, OUT)
        return (g + '<clipPath id="l"><rect x="0" y="0" width="11" height="20"/></clipPath>'
                '<path d="%s" fill="#f3e3d3"/><path d="%s" fill="#e8334a" clip-path="url(#l)"/>'
                '<path d="%s" fill="none" stroke="%s" stroke-width="2"/></g>' % (heart, heart, heart, OUT))
    frames = ["empty", "full", "half"]
    # 19 pixels a heart: a row of five (95) stays inside the 102 pixels
    # between the doors of neighbouring rooms, so rows never touch.
    body = "".join('<g transform="translate(%d 0) scale(0.78)">%s</g>' % (i * 19, h(f)) for i, f in enumerate(frames))
    write(os.path.join(m, "hearts.svg"), svg(57, 18, body))
    write(os.path.join(m, "hearts.xml"), anim_xml("hearts", "Patience hearts: empty, full, half.", frames, 19, 18, 0, 10,
                                                  [("main", ["full"], 100, False)]))

    def bubble(w, h, select=False):
        tail = "M14 %d L8 %d L24 %d" % (h - 10, h, h - 10)
        if select:
            return svg(w, h, '<path d="M6 2 H%d Q%d 2 %d 8 V%d Q%d %d %d %d H6 Q2 %d 2 %d V8 Q2 2 6 2 Z" fill="none" '
                             'stroke="#ffe14d" stroke-width="4"/>' % (w - 6, w - 2, w - 2, h - 16, w - 2, h - 10, w - 6, h - 10, h - 10, h - 16))
        return svg(w, h, '<path d="M6 2 H%d Q%d 2 %d 8 V%d Q%d %d %d %d H24 L8 %d L14 %d H6 Q2 %d 2 %d V8 Q2 2 6 2 Z" '
                         'fill="#fffaf0" stroke="%s" stroke-width="2.5"/>'
                   % (w - 6, w - 2, w - 2, h - 16, w - 2, h - 10, w - 6, h - 10, h - 1, h - 10, h - 10, h - 16, OUT))
    write(os.path.join(m, "bubble.svg"), bubble(56, 56))
    write(os.path.join(m, "doublebubble.svg"), bubble(96, 56))
    write(os.path.join(m, "triplebubble.svg"), bubble(136, 56))
    write(os.path.join(m, "bubbleselect.svg"), bubble(56, 56, True))
    write(os.path.join(m, "double_bubbleselect.svg"), bubble(96, 56, True))
    write(os.path.join(m, "triple_bubbleselect.svg"), bubble(136, 56, True))
    # key: the tag is tinted, the key itself is brass
    write(os.path.join(m, "key_icon.svg"), svg(44, 40, '<path d="M22 6 L40 6 L40 26 L22 26 L16 16 Z" fill="#ffffff" stroke="#555555" stroke-width="2"/>'
                                                    '<circle cx="22" cy="16" r="2.5" fill="#555555"/>'))
    write(os.path.join(m, "key_icon_base.svg"), svg(44, 40, '<path d="M22 16 Q12 22 8 30" stroke="#7a5c1e" stroke-width="1.5" fill="none"/>'
                                                         '<circle cx="8" cy="30" r="6" fill="#f1c40f" stroke="%s" stroke-width="2"/>'
                                                         '<circle cx="8" cy="30" r="2" fill="#fffaf0"/>'
                                                         '<path d="M12 26 L20 18 M17 21 l3 3 M19 19 l3 3" stroke="%s" stroke-width="2.5"/>' % (OUT, OUT)))
    case = ('<rect x="3" y="9" width="%d" height="%d" rx="4" fill="#b5651d" stroke="%s" stroke-width="2"/>'
            '<path d="M%d 9 v-5 h%d v5" stroke="%s" stroke-width="2.5" fill="none"/>'
            '<rect x="3" y="%d" width="%d" height="4" fill="#e8b84a"/>')
    write(os.path.join(m, "luggage_onqueue.svg"), svg(44, 38, case % (38, 26, OUT, 15, 14, OUT, 22, 38)))
    write(os.path.join(m, "luggage_request_icon.svg"), svg(38, 32, case % (32, 20, OUT, 12, 14, OUT, 19, 32)))
    # alarm of noisy guests: two frames of sound waves
    def alarm(i):
        r = 6 + 4 * i
        return ('<circle cx="16" cy="16" r="5" fill="#f1c40f" stroke="%s" stroke-width="1.5"/>'
                '<path d="M%g 6 Q%g 16 %g 26" stroke="#e74c3c" stroke-width="2.5" fill="none"/>' % (OUT, 16 + r, 20 + r, 16 + r))
    write(os.path.join(m, "alarm.svg"), svg(64, 32, '<g>%s</g><g transform="translate(32 0)">%s</g>' % (alarm(0), alarm(1))))
    write(os.path.join(m, "alarm.xml"), anim_xml("alarm", "Noise of a noisy guest.", ["a", "b"], 32, 32, 16, 16,
                                                  [("main", ["a", "b"], 200, True)]))
    # room preferences
    sr = os.path.join(root, "hotel/request/specialrequest")
    write(os.path.join(sr, "request_star.svg"), svg(16, 16, '<polygon points="%s" fill="#f7c51e" stroke="%s" stroke-width="1.3"/>' % (star(8, 8.5, 7.5, 3.3), OUT)))
    for n in range(1, 7):
        write(os.path.join(sr, "request_floor%d.svg" % n),
              svg(30, 26, '<rect x="2" y="2" width="26" height="22" rx="4" fill="#3e8e5e" stroke="%s" stroke-width="2"/>'
                          '<path d="M7 19 V9 L11 6 L11 19" fill="#ffffff"/>'
                          '<text x="19" y="19" font-family="DejaVu Sans" font-weight="bold" font-size="14" '
                          'text-anchor="middle" fill="#ffffff">%d</text>' % (OUT, n)))
    wakeup(os.path.join(root, "hotel/request/wakeup"))
    c = os.path.join(root, "hotel/characters/customer")
    write(os.path.join(c, "newspaper.svg"), svg(40, 34, '<rect x="2" y="2" width="36" height="28" fill="#fdfdf5" stroke="%s" stroke-width="2"/>'
                                                    '<path d="M6 8 H34 M6 13 H20 M6 18 H20 M6 23 H20" stroke="#888888" stroke-width="2"/>'
                                                    '<rect x="23" y="12" width="11" height="12" fill="#b0b0b0"/>' % OUT))
    write(os.path.join(c, "newspaper.xml"), anim_xml("newspaper", "The lounge newspaper.", ["n"], 40, 34, 20, 60,
                                                     [("main", ["n"], 1000, True)]))


def wakeup(wk):
    """The wake-up call's gauge and clock. The gauge's fill is blue while the
    guest sleeps and red with yellow stripes once the call rings; the clock
    stands small and calm, with its z's, until the call rings, then shakes
    in a flashing burst that reads from across the board."""
    write(os.path.join(wk, "wakeupcallbar2.svg"),
          svg(60, 10, "<!-- The wake-up gauge's frame, drawn over its fill: only the outline. -->\n"
                      '<rect x="1" y="1" width="58" height="8" rx="4" fill="none" stroke="%s" stroke-width="1.5"/>' % OUT))
    write(os.path.join(wk, "wakeupcallbar1.svg"),
          svg(60, 10, "<!-- The wake-up gauge's fill while the guest still sleeps (cut from the left as it fills). -->\n"
                      '<rect x="0" y="0" width="60" height="10" rx="4" fill="#fffaf0"/>\n'
                      '<rect x="2" y="2" width="56" height="6" rx="3" fill="#3a9ad9"/>'))
    stripes = "".join('<path d="M%d 10 l6 -10 h4 l-6 10 z" fill="#ffd83a"/>' % x for x in range(-4, 60, 10))
    write(os.path.join(wk, "wakeupcallbar3.svg"),
          svg(60, 10, "<!-- The wake-up gauge's fill while the call rings unanswered: red with yellow stripes. -->\n"
                      '<clipPath id="bar"><rect x="0" y="0" width="60" height="10" rx="4"/></clipPath>\n'
                      '<g clip-path="url(#bar)"><rect x="0" y="0" width="60" height="10" fill="#e0241b"/>%s</g>'
                      % stripes))

    def bells(r, colour, line):
        return ('<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="1.5"/>'
                '<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="1.5"/>'
                % (-0.8 * r, -0.95 * r, 0.42 * r, colour, line, 0.8 * r, -0.95 * r, 0.42 * r, colour, line))

    def face(r, rim, width):
        return ('<circle r="%g" fill="#fffaf0" stroke="%s" stroke-width="%g"/>'
                '<path d="M0 0 V%g M0 0 H%g" stroke="%s" stroke-width="2" stroke-linecap="round"/>'
                % (r, rim, width, -0.6 * r, 0.5 * r, OUT))

    def burst(r1, r2, fill, line):
        import math
        pts = " ".join("%.1f,%.1f" % ((r1 if i % 2 == 0 else r2) * math.cos(i * math.pi / 8),
                                      (r1 if i % 2 == 0 else r2) * math.sin(i * math.pi / 8)) for i in range(16))
        return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="1.5" stroke-linejoin="round"/>' % (pts, fill, line)

    def asleep():
        z = "".join('<path d="M%g %g h%g l-%g %g h%g" fill="none" stroke="#5b7fa6" stroke-width="1.6" '
                    'stroke-linejoin="round" stroke-linecap="round"/>' % (x, y, w, w, w, w)
                    for x, y, w in ((9, -16, 4), (15, -22, 5)))
        return bells(9, "#f1c40f", OUT) + face(9, OUT, 2) + z

    def ringing(tilt, flash):
        waves = ('<path d="M-19 -6 q-4 6 0 12 M-24 -9 q-6 9 0 18 M19 -6 q4 6 0 12 M24 -9 q6 9 0 18" '
                 'fill="none" stroke="#c0392b" stroke-width="2.2" stroke-linecap="round"/>')
        halo = burst(26, 17, "#ffffff" if flash else "#ffd83a", "#f39c12" if flash else "#e67e22")
        clock = '<g transform="rotate(%d)">%s%s</g>' % (tilt, bells(13, "#ffd83a", OUT), face(13, "#e0241b", 3.5))
        return halo + waves + clock

    # Each frame with the box it draws in around the clock's middle (left, top,
    # right, bottom): the calm clock's box is its own, not the burst's.
    calm, burst_box = (-13, -24, 22, 11), (-30, -28, 30, 28)
    frames = [("asleep", asleep(), calm), ("ring_a", ringing(-18, False), burst_box),
              ("ring_b", ringing(18, False), burst_box), ("ring_flash", ringing(18, True), burst_box)]
    # A cell wider than what its frame draws: nothing of one frame shows in
    # the next.
    cell = 64
    body = "".join('<g transform="translate(%d 34)">%s</g>' % (i * cell + 32, f) for i, (_, f, _) in enumerate(frames))
    write(os.path.join(wk, "animwakeclock.svg"), svg(cell * len(frames), cell, body))
    # "ring" shows the calm clock first (it stands so, stopped, while the
    # guest sleeps), then loops the shaking, flashing frames.
    xml = ['<?xml version="1.0" encoding="UTF-8"?>', "<!-- A wake-up call: asleep, then ringing. -->",
           '<sequence name="animwakeclock">', '  <img name="animwakeclock" w="%d" h="%d"/>' % (cell * len(frames), cell),
           "  <framelist>"]
    for i, (name, _, (left, top, right, bottom)) in enumerate(frames):
        xml.append('    <frame name="animwakeclock_%s.png" x="%d" y="%d" w="%d" h="%d" regx="%d" regy="%d"/>'
                   % (name, i * cell + 32 + left, 34 + top, right - left, bottom - top, -left, -top))
    xml += ["  </framelist>", '  <timeline name="ring" frametime="110">', '    <keyframe frame="1" time="1"/>']
    xml += ['    <keyframe frame="%d" time="110"/>' % f for f in (2, 3, 2, 4)]
    xml += ['    <keyframe jumpto="1"/>', "  </timeline>", "</sequence>"]
    write(os.path.join(wk, "animwakeclock.xml"), "\n".join(xml) + "\n")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    for word, k in KINDS.items():
        guest(root, word, k)
    misc(root)


if __name__ == "__main__":
    main()
