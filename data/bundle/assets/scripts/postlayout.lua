-- Where the service posts take taps and where they stand. Touch areas are
-- rectangles {x1, y1, x2, y2} in screen pixels from the post's picture
-- centre (the buffet's from the screen's corner: its counter stands at a
-- fixed place of each hotel). Positions {x, y} are screen points of the
-- pictures' centres, one table a post a hotel ("mop1" .. "mop5"): every
-- hotel places its posts and its switches from here, the same in each of
-- its levels (a level's rows only say which posts it has). A post whose
-- floor a bent corridor lifts has a second point for those boards ("news2"
-- and "news2_bent"). A tap sends the heroine under the picture's middle,
-- and the staff member under a switch's: moving a point moves the stop.
-- The pictures are made by tools/postart/postart.py. The manor mirrors
-- the closet's posts, which moves each picture right by its width: their
-- "_v5" areas lie that far right of the posts' points.

pillowpost_area = { x1 = -32, y1 = -61, x2 = 32, y2 = 61 }
pillowpost_area_v5 = { x1 = 32, y1 = -61, x2 = 96, y2 = 61 }
towelpost_area = { x1 = -30, y1 = -38, x2 = 30, y2 = 38 }
towelpost_area_v5 = { x1 = 30, y1 = -38, x2 = 90, y2 = 38 }
fruitbasket_area = { x1 = -26, y1 = -25, x2 = 26, y2 = 25 }
newspaper_area = { x1 = -25, y1 = -32, x2 = 25, y2 = 32 }
phone_area = { x1 = -24, y1 = -30, x2 = 24, y2 = 30 }
dogfood_area = { x1 = -22, y1 = -36, x2 = 22, y2 = 36 }
trash_area = { x1 = -24, y1 = -32, x2 = 24, y2 = 32 }
icemachine_area = { x1 = -35, y1 = -51, x2 = 35, y2 = 51 }
mop_area = { x1 = -30, y1 = -58, x2 = 30, y2 = 58 }
-- The radio is drawn (and lit) over its point, which stands at its foot.
-- The vase: its picture's registration point stands 64 px above the floor
-- line, where the vase's foot rests; a fallen vase (its jagged foot and
-- shards on the floor) takes taps over what is drawn of it.
jar_area = { x1 = -22, y1 = 12, x2 = 28, y2 = 68 }
jar_area_v3 = { x1 = -22, y1 = 12, x2 = 28, y2 = 68 }
radio_v2 = { x1 = -40, y1 = -76, x2 = 40, y2 = -6 }
radio_v3 = { x1 = -40, y1 = -76, x2 = 40, y2 = -6 }
radio_v4 = { x1 = -40, y1 = -76, x2 = 40, y2 = -6 }
radio_v5 = { x1 = -40, y1 = -76, x2 = 40, y2 = -6 }

-- The buffet counter of each hotel with the dishes on it: the counter
-- stands at a fixed place of each hotel.
dish_v1_area = { x1 = 596, y1 = 520, x2 = 752, y2 = 604 }
dish_v2_area = { x1 = 852, y1 = 595, x2 = 1012, y2 = 646 }
dish_v3_area = { x1 = 766, y1 = 60, x2 = 922, y2 = 120 }
dish_v4_area = { x1 = 762, y1 = 590, x2 = 958, y2 = 650 }
dish_v5_area = { x1 = 364, y1 = 470, x2 = 560, y2 = 548 }

-- Venue 1: the lobby's pillow shelf between the queue and the buffet, the
-- towel cabinet on its shelf over the queue's last place, the fruit
-- baskets on the reception counter's left end, the bin on the front floor
-- by the right lift; the mop on the top floor right of the lounge, the news
-- rack on the top floor left of the left lift, under the "VIP Suite" sign
-- (between the lift and the lounge's sofa there is no rack's width); the
-- ice machine and the dog-food bag by the left lift.
mop1 = { x = 473.6, y = 70 }
pillowpost1 = { x = 567, y = 529 }
towelpost1 = { x = 485.99997, y = 507 }
fruitbasket1 = { x = 772.9, y = 538 }
news1 = { x = 88, y = 96 }
dogfood1 = { x = 230.4, y = 237 }
trash1 = { x = 939.9, y = 638 }
trashdish11 = { x = 934.9, y = 608 }
trashdish21 = { x = 947.9, y = 608 }
icemachine1 = { x = 243.2, y = 385 }
powerswitch1 = { x = 895.9, y = 52 }
firealarm1 = { x = 870.4, y = 206 }

-- Venue 2: the closet's two shelves alone on floor 3 right of room 304,
-- the towels under the endless shift's lives, the tall pillow shelf right
-- of them, left whole by the lives (on a bent corridor's rising run it
-- drops until its top shows). The ice machine on floor 1 and the dog-food
-- bag on floor 2 by the left lift: those floors are walked from the lift's
-- column only, so both reach it and the heroine stops at their right edge.
-- The power switch on floor 1 between room 101 and the middle lift, the
-- fire alarm under that lift on the lobby's wall beside the fireplace, low
-- enough that its stop is the lobby's. The lobby's fruit baskets and news
-- rack by the right lift, the radio on the wall between the fireplace and
-- the rack; on a bent corridor the rack stands past the radio, at the
-- lobby's right end where no lift comes down. The phone on the back wall
-- above the bin.
mop2 = { x = 486.4, y = 532 }
pillowpost2 = { x = 888, y = 67 }
pillowpost2_bent = { x = 888, y = 70 }
towelpost2 = { x = 822, y = 90 }
fruitbasket2 = { x = 891.9, y = 665 }
fruitbasket2_bent = { x = 891.9, y = 649.64 }
news2 = { x = 905.9, y = 564 }
news2_bent = { x = 962, y = 540 }
phone2 = { x = 548.9, y = 500 }
dogfood2 = { x = 340, y = 237 }
trash2 = { x = 550.4, y = 562 }
trashdish12 = { x = 545.4, y = 532 }
trashdish22 = { x = 558.4, y = 532 }
icemachine2 = { x = 329, y = 372 }
radio2 = { x = 880, y = 536 }
powerswitch2 = { x = 570, y = 360 }
firealarm2 = { x = 620, y = 500 }

-- Venue 3: the posts of the upper floors' service corridor; the radio on
-- the lobby's wall between the reception's sign and the sofa, the phone
-- between the fountain and the street door, both above the hearts of the
-- waiting groups.
mop3 = { x = 150, y = 540 }
pillowpost3 = { x = 300, y = 220 }
towelpost3 = { x = 236, y = 242 }
fruitbasket3 = { x = 948, y = 80 }
news3 = { x = 537, y = 96 }
phone3 = { x = 884, y = 505 }
dogfood3 = { x = 251, y = 554 }
trash3 = { x = 1000, y = 82 }
trashdish13 = { x = 1002, y = 84 }
trashdish23 = { x = 996, y = 78 }
icemachine3 = { x = 160, y = 230 }
radio3 = { x = 490, y = 546 }
dish3 = { x = 870, y = 60 }
powerswitch3 = { x = 153.6, y = 360 }
firealarm3 = { x = 153.6, y = 52 }

-- Venue 4: the mop on floor 3 right of the lounge, the news rack left of
-- the lounge's chairs, the ice machine by the right elevator of floor 2,
-- the buffet's dishes on its table at the front of the lobby, the fruit
-- basket on the floor right of it; the luggage's rows between the
-- heroine's start and the dog-food bag and the bin. The pillow shelf stands
-- on floor 1 by the double room's door, past where the guests of room 101
-- wait; the towel shelf hangs on the lobby's wall between the first two
-- lanterns, over the grill (floor 1 left of the lift, by the fire bowl, is
-- a terrace the heroine cannot walk, and its walkable stretch has no room
-- for a second shelf beside the waiting groups). The radio hangs
-- on the lobby's wall between two lanterns, over the luggage's rows; the
-- phone between the entrance's torches, above the waiting groups' hearts.
mop4 = { x = 900, y = 78 }
pillowpost4 = { x = 619, y = 375 }
towelpost4 = { x = 560, y = 489 }
fruitbasket4 = { x = 990, y = 630 }
news4 = { x = 601, y = 96 }
phone4 = { x = 182, y = 505 }
dogfood4 = { x = 790, y = 554 }
trash4 = { x = 850, y = 546 }
trashdish14 = { x = 852, y = 548 }
trashdish24 = { x = 846, y = 542 }
icemachine4 = { x = 898, y = 230 }
radio4 = { x = 724, y = 535 }
dish4 = { x = 900, y = 590 }
powerswitch4 = { x = 550.4, y = 52 }
firealarm4 = { x = 307.2, y = 206 }

-- Venue 5: the lobby's posts left of the queue, which waits from the
-- buffet's serving hatch to the reception; the hatch's dishes stand above
-- the hearts of the groups before it. Above the hearts too, the radio
-- hangs between the hatch and the candle sconce, the phone between the
-- sconce and the reception's counter, the power switch between the
-- counter and the street door (floors 1 and 2 have no switch's width
-- between the left lift and their first rooms). The news rack stands on
-- floor 2 between the vase's place and the lift the shop sells.
mop5 = { x = 200, y = 532 }
pillowpost5 = { x = 820, y = 68 }
towelpost5 = { x = 745, y = 90 }
fruitbasket5 = { x = 143, y = 539 }
news5 = { x = 401, y = 250 }
phone5 = { x = 711, y = 505 }
dogfood5 = { x = 254, y = 554 }
trash5 = { x = 310, y = 546 }
trashdish15 = { x = 312, y = 548 }
trashdish25 = { x = 306, y = 542 }
icemachine5 = { x = 634, y = 64 }
radio5 = { x = 603, y = 550 }
dish5 = { x = 485, y = 503 }
powerswitch5 = { x = 903, y = 513.2 }
firealarm5 = { x = 742.4, y = 52 }
