-- Touch areas of the guests and of what a guest group shows, read by the
-- game when a group arrives: {x1, y1, x2, y2} in pixels from the sprite's
-- place (a guest's feet, the top-left corner of a bubble); for the luggage
-- at the counter, one piece's rectangle from its top-left corner, which the
-- group spreads over the pieces it shows.
local function guest() return { x1 = -26, y1 = -112, x2 = 26, y2 = 0 } end
younglady = guest()
businesswoman = guest()
hungryman = { x1 = -30, y1 = -112, x2 = 30, y2 = 0 }
newlyweds = guest()
fitfan = guest()
teenboy = guest()
clown = { x1 = -30, y1 = -116, x2 = 30, y2 = 0 }
cellphone = guest()
sleepwalker = guest()
tourist = guest()
celebrity = { x1 = -30, y1 = -116, x2 = 30, y2 = 0 }
fashionlover = { x1 = -28, y1 = -124, x2 = 28, y2 = 0 }
ghost = { x1 = -24, y1 = -104, x2 = 24, y2 = 0 }
doglover = guest()
request_bubble = { x1 = 0, y1 = 0, x2 = 56, y2 = 48 }
luggage = { x1 = 0, y1 = 0, x2 = 44, y2 = 38 }
