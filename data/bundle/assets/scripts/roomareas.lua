-- Written by tools/roomart/roomart.py; do not edit: change the tool and run it again.
-- Where a tap or the pointer reaches a room or the laundry: rectangles
-- {x1, y1, x2, y2} in screen pixels from the room's (or the laundry's)
-- corner, by venue, room type and wall. Made by tools/roomart/roomart.py
-- from the doors' pictures: the door frame and the floor in front of it.

room_v1_double = { x1 = 0, y1 = 6, x2 = 115, y2 = 152 }
room_v1_single = { x1 = -2, y1 = -1, x2 = 136, y2 = 121 }
room_v2_double = { x1 = 10, y1 = -3, x2 = 152, y2 = 145 }
room_v2_single_hor = { x1 = 11, y1 = -3, x2 = 85, y2 = 121 }
room_v2_single_obl = { x1 = 17, y1 = 5, x2 = 83, y2 = 136 }
room_v3_double_hor = { x1 = 2, y1 = -5, x2 = 141, y2 = 121 }
room_v3_double_obl = { x1 = 8, y1 = -5, x2 = 118, y2 = 149 }
room_v3_single_hor = { x1 = 3, y1 = -5, x2 = 74, y2 = 121 }
room_v3_single_obl = { x1 = 2, y1 = -3, x2 = 64, y2 = 141 }
room_v4_double_hor = { x1 = 3, y1 = -3, x2 = 141, y2 = 121 }
room_v4_double_obl = { x1 = -3, y1 = -3, x2 = 114, y2 = 152 }
room_v4_single_hor = { x1 = -10, y1 = -2, x2 = 61, y2 = 121 }
room_v4_single_obl = { x1 = -8, y1 = 0, x2 = 55, y2 = 144 }
room_v5_double_hor = { x1 = 4, y1 = -11, x2 = 143, y2 = 121 }
room_v5_double_obl = { x1 = 6, y1 = 4, x2 = 123, y2 = 150 }
room_v5_single_hor = { x1 = 4, y1 = -10, x2 = 75, y2 = 121 }
room_v5_single_obl = { x1 = 9, y1 = -9, x2 = 71, y2 = 139 }

-- The laundry's machine (56 x 104 pixels from its corner) and its glow.
laundry_v1 = { x1 = -4, y1 = -2, x2 = 62, y2 = 114 }
laundry_v2 = { x1 = -4, y1 = -2, x2 = 62, y2 = 114 }
laundry_v3 = { x1 = -4, y1 = -2, x2 = 62, y2 = 114 }
laundry_v4 = { x1 = -4, y1 = -2, x2 = 62, y2 = 114 }
laundry_v5 = { x1 = -4, y1 = -2, x2 = 62, y2 = 114 }
laundry_v5_endless = { x1 = -4, y1 = -2, x2 = 62, y2 = 114 }
