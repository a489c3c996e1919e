-- The endless map: the same coast as the story map; a tap on an open hotel
-- opens the difficulty panel with the player's best scores and stars, and
-- the chosen difficulty starts the endless shift there. The MetamapEndless
-- window lays out the hotel buttons (the chosen one lit, closed ones with
-- their closed picture, the haunted hotel as its moving scene); vSelected
-- carries the hotel to the shift.
ReadFile('scripts/menustyle.lua')
ReadFile('scripts/mapspots.lua')
ReadFile('scripts/endlessstars.lua')

local kDifficulties = { play_easy = 0, play_medium = 1, play_hard = 2 }

local function PickVenue()
    vSelected = GetCurrentSelectedVenue()
    GetImageForVenue()
    local choice = DoModal('scripts/endlessdifficulty.lua')
    local difficulty = kDifficulties[choice or '']
    if difficulty then
        setEndlessDificult(difficulty)
        GoTo('goGameEndless')
    end
end

local map = {
    name = 'metamapendless', x = 0, y = 0, w = kScreenW, h = kScreenH,
    TitleText{ x = 312, y = 17, w = 400, h = 56, label = 'endless_title', size = 38, color = kCream },
}
HauntedPlaceholders(map)
-- Each hotel's name on a sign just under its picture, listed before the
-- buttons so that a tap on the picture always reaches its button.
local kVenueNames = { 'VENUENAME1', 'VENUENAME2', 'VENUENAME3', 'VENUENAME4', 'VENUENAME5' }
for n = 1, 5 do
    local x, y = kMapSpots[n][1], kMapSpots[n][2] + kSpotH + 2
    map[#map + 1] = Bitmap{ name = 'sign' .. n, x = x, y = y, image = 'hotel/venues/namesign' }
    map[#map + 1] = Text{ name = 'name' .. n, x = x + 10, y = y, w = kSpotW - 20, h = 32, label = kVenueNames[n],
                          font = { kFontTitle, 20, kCream }, flags = kCentered + kNoWrap }
end
for n = 1, 5 do
    local look = 'hotel/venues/venue' .. n
    map[#map + 1] = Button{ name = 'v' .. n, x = kMapSpots[n][1] - kGlowX, y = kMapSpots[n][2] - kGlowY,
                            type = kPush, graphics = { look, look, look }, command = PickVenue }
end
map[#map + 1] = BodyText{ name = 'hint', x = 80, y = 540, w = 864, h = 80, label = 'endless_hint', size = 26,
                          flags = kCentered }
map[#map + 1] = MenuButton{ name = 'back', x = 412, y = 680, size = 'small', label = 'back', cancel = true,
                            command = function() GoTo('goMainMenu') end }

-- The map draws its hotels and the haunted scene over the background and
-- under its own children.
MakeDialog{
    name = 'metamapendless',
    Bitmap{ name = 'background', x = 0, y = 0, image = 'backgrounds/metamap_endless' },
    MetamapEndless(map),
}

venueRec()
GetImageForVenue()
