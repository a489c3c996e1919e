-- Where the five hotels stand on the two map screens (screen pixels) and the
-- haunted fifth hotel's placeholders. Every hotel picture is 184 x 150; a
-- chosen hotel's lit picture is 200 x 162, with its glow 8 left and 6 above.
kMapSpots = { { 36, 300 }, { 226, 128 }, { 420, 300 }, { 612, 128 }, { 804, 300 } }
kSpotW, kSpotH = 184, 150
kGlowX, kGlowY = 8, 6

-- The haunted hotel: its picture at the first cloud's corner, two clouds over
-- the roofs and four bats about the towers. The map hides these windows and
-- draws the moving scene in their place.
function HauntedPlaceholders(list)
    local x, y = kMapSpots[5][1], kMapSpots[5][2]
    local places = {
        { 'gClouds1', 0, 0, kSpotW, kSpotH }, { 'gClouds2', -4, -10, 120, 46 }, { 'gClouds3', 86, 26, 96, 38 },
        { 'gBat1', 22, 14, 36, 20 }, { 'gBat2', 126, 2, 36, 20 }, { 'gBat3', 60, 52, 36, 20 },
        { 'gBat4', 150, 70, 36, 20 },
    }
    for _, p in ipairs(places) do
        list[#list + 1] = Window{ name = p[1], x = x + p[2], y = y + p[3], w = p[4], h = p[5] }
    end
end
