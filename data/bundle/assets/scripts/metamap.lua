-- The story map: the five hotels of the coast along one road, the ten levels
-- of the chosen hotel on the trail board below, the chosen level's best
-- score and the Play button. The Metamap window lays out which hotels and
-- levels are open from the player's progress, keeps the choice in vSelected
-- (the hotel) and gSelected (the level) and animates the haunted hotel while
-- it is closed; this script places its children and starts the level.
ReadFile('scripts/menustyle.lua')
ReadFile('scripts/mapspots.lua')

-- Touch areas of the map: v<n> picks hotel n, vh<n> is where its lit
-- picture shows when it is chosen, vl<n> where its closed picture shows.
local function Areas(n)
    local x, y = kMapSpots[n][1], kMapSpots[n][2]
    return { x1 = x, y1 = y, x2 = x + kSpotW, y2 = y + kSpotH },
           { x1 = x - kGlowX, y1 = y - kGlowY, x2 = x + kSpotW + kGlowX, y2 = y + kSpotH + kGlowY },
           { x1 = x, y1 = y, x2 = x + kSpotW, y2 = y + kSpotH }
end
v1, vh1, vl1 = Areas(1)
v2, vh2, vl2 = Areas(2)
v3, vh3, vl3 = Areas(3)
v4, vh4, vl4 = Areas(4)
v5, vh5, vl5 = Areas(5)

-- The ten places of a hotel's levels on the trail: left to right, then back.
local function LevelPlace(n)
    local i = (n - 1) % 10
    if i < 5 then
        return 60 + i * 90, 540
    end
    return 60 + (9 - i) * 90, 640
end

-- A level button: the map gives it its picture and its number.
local function PickLevel()
    local level = GetCurrentSelectedLevel()
    if level > 0 then
        gSelected = level
    end
end

local function LevelButton(n)
    local x, y = LevelPlace(n)
    local look = 'hotel/venues/level'
    return Button{ name = tostring(n), x = x, y = y, type = kPush, graphics = { look, look, look },
                   command = PickLevel,
                   Text{ name = 'label', x = -12, y = -12, w = 90, h = 88, label = '#' .. n,
                         font = { kFontTitle, 28, kInk }, flags = kCentered + kNoWrap } }
end

-- A level whose purchases were paid back (lost, or its shop left before it
-- began) opens its shop again before the level's intro.
local function Play()
    if IsShopOpenBefore and IsShopOpenBefore(gSelected) then
        GoTo('goUpgrades')
    else
        GoTo('goGame')
    end
end

local map = {
    name = 'metamap', x = 0, y = 0, w = kScreenW, h = kScreenH,
    TitleText{ x = 312, y = 17, w = 400, h = 56, label = 'metamap_title', size = 38, color = kCream },
}
local function Add(window)
    map[#map + 1] = window
end
-- Hover areas of the hotels (the map shows the name of the one under the pointer).
for n = 1, 5 do
    Add(Window{ name = 'v' .. n, x = kMapSpots[n][1], y = kMapSpots[n][2], w = kSpotW, h = kSpotH })
end
HauntedPlaceholders(map)
Add(Window{ name = 'gRollover', x = 0, y = 0, w = kSpotW, h = kSpotH,
            Bitmap{ name = 'sign', x = 0, y = 118, image = 'hotel/venues/namesign' },
            Text{ name = 'gRollText', x = 10, y = 118, w = 164, h = 32, label = '#',
                  font = { kFontTitle, 20, kCream }, flags = kCentered + kNoWrap } })
Add(Bitmap{ name = 'gBitmap0003', x = -100, y = -100, image = 'hotel/venues/selection' })
for n = 1, 50 do
    Add(LevelButton(n))
end
Add(Text{ name = 'level', x = 556, y = 514, w = 420, h = 44, label = '#',
          font = { kFontTitle, 30, kCream }, flags = kCentered + kNoWrap })
Add(Text{ name = 'score', x = 556, y = 560, w = 420, h = 44, label = '#',
          font = { kFontTitle, 26, kCream }, flags = kCentered + kNoWrap })
Add(MenuButton{ name = 'play', x = 622, y = 626, label = 'metamap_play', default = true, command = Play })
Add(MenuButton{ name = 'back', x = 556, y = 694, size = 'small', label = 'back', cancel = true,
                command = function() GoTo('goMainMenu') end })
Add(MenuButton{ name = 'comic', x = 776, y = 694, size = 'small', label = 'metamap_comic',
                command = function() GoTo('goComic') end })

-- The map draws its hotels and the haunted scene over the background and
-- under its own children.
MakeDialog{
    name = 'metamap',
    Bitmap{ name = 'background', x = 0, y = 0, image = 'backgrounds/metamap' },
    Metamap(map),
}

-- The hotel of the highest open level, with that level chosen.
venueRec()

-- A player who has not seen how the story begins sees it first.
if isComicWatched and not isComicWatched(1) then
    table.insert(gCommandQueue, function() GoTo('goComic') end)
end
