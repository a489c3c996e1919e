-- A check-out from a double room with stars: the single room's burst
-- (starmatch.lua), spread over the wider door.
gStarBurst = { spread = 14, speed = 95, count = 90, rate = 170 }
dofile("hotel/fx/starmatch/starmatch.lua")
