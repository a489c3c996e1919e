-- Where the hotels' ambient effects stand, in screen pixels: the third
-- hotel's lobby fountain spout.
fount = { x = 762, y = 474 }
