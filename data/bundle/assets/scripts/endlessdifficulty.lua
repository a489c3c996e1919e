-- The difficulty panel of the endless map for hotel vSelected: per
-- difficulty a Play button, the best score and three stars. The endless map
-- fills the scores and stars and greys the Hard button while the hotel's
-- VIP room is not complete, and the note under it says what opens it; the
-- answer is the pressed button's name.
ReadFile('scripts/menustyle.lua')

local hardOpen = isUnlockedEndlessHard and isUnlockedEndlessHard(vSelected or 1)

local function PlayHard()
    if hardOpen then
        CloseWindow('play_hard')
    end
end

local kLabels = { easy = 'endless_easy', medium = 'endless_medium', hard = 'endless_hard' }
local kHotelNames = { 'VENUENAME1', 'VENUENAME2', 'VENUENAME3', 'VENUENAME4', 'VENUENAME5' }

local function Row(word, y, command)
    local row = {
        MenuButton{ name = 'play_' .. word, x = 40, y = y, size = 'small', label = kLabels[word],
                    close = command == nil, command = command },
        Text{ name = word .. '_highscore', x = 250, y = y + 4, w = 170, h = 44, label = '#',
              font = { kFontTitle, 26, kInk }, flags = kCentered + kNoWrap },
    }
    for k = 1, 3 do
        row[#row + 1] = Bitmap{ name = word .. 'star' .. k, x = 420 + (k - 1) * 46, y = y + 6,
                                image = 'hotel/venues/metamap_star_grey' }
    end
    return row
end

local children = {
    TitleText{ x = 0, y = 30, w = 620, label = kHotelNames[vSelected] or kHotelNames[1], size = 36 },
    BodyText{ name = 'choose', x = 40, y = 84, w = 540, h = 30, label = 'endless_choose', size = 22 },
    BodyText{ name = 'hardnote', x = 40, y = 340, w = 540, h = 60, label = 'endless_hard_locked', size = 18 },
    MenuButton{ name = 'cancel', x = 210, y = 400, size = 'small', label = 'close', close = true, cancel = true },
}
for i, row in ipairs({ Row('easy', 130), Row('medium', 200), Row('hard', 270, PlayHard) }) do
    for _, child in ipairs(row) do
        children[#children + 1] = child
    end
end
children.w, children.h, children.image = 620, 480, 'backgrounds/panel'

MakeDialog{ name = 'endlessdifficulty', Panel(children) }

SetWindowVisible('hardnote', not hardOpen)
UpdateHighscore()
if not hardOpen then
    EngrayHardButton()
end
