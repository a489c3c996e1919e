-- The won level: the DialogWin window saves the result, moves the map's
-- choice on to the next level, shows the finished hotel behind its panel
-- and counts the score up; "next" opens the upgrade shop, which leads on
-- to the next level's intro. The top
-- window is named "win" so that the VIP room gets its taps.
ReadFile('scripts/menustyle.lua')

local px, py = 232, 118   -- the tall panel, under the winner's banner

local function Caption(name, key, x, y, w)
    return Text{ name = name, x = px + x, y = py + y, w = w or 300, h = 34, label = key,
                 font = { kFontTitle, 24, kInk }, flags = kHAlignLeft + kVAlignCenter + kNoWrap }
end

local function Value(name, x, y, size)
    return Text{ name = name, x = px + x, y = py + y, w = 150, h = 34, label = '#0',
                 font = { kFontTitle, size or 26, kInk }, flags = kHAlignRight + kVAlignCenter + kNoWrap }
end

local rows = {
    { 'win_hotel_service', 'hotelServiceText' }, { 'win_color_matching', 'colorMatchingText' },
    { 'win_fast_service', 'fastServiceText' }, { 'win_tips', 'tipsText' },
    { 'win_customers_lost', 'customersLostText' },
}

local dialog = {
    name = 'dialog', x = 0, y = 0, w = kScreenW, h = kScreenH,
    Bitmap{ name = 'panel', x = px, y = py, image = 'backgrounds/panel_tall' },
    Caption('levelCaption', 'win_level', 60, 40),
    Value('levelText', 350, 40),
    Caption('servedCaption', 'win_served', 60, 80),
    Value('customersServedText', 350, 80),
}
for i, row in ipairs(rows) do
    dialog[#dialog + 1] = Caption(row[1] .. 'Caption', row[1], 60, 126 + i * 40)
    dialog[#dialog + 1] = Value(row[2], 350, 126 + i * 40)
end
local more = {
    Caption('totalCaption', 'win_total', 60, 384),
    Value('totalText', 350, 384, 30),
    Caption('txt_goal', 'win_goal', 60, 432, 220),
    Caption('txt_expert_goal', 'win_expert_goal', 290, 432, 220),
    Text{ name = 'startBuksText', x = px + 60, y = py + 480, w = 440, h = 34, label = 'win_startbucks',
          font = { kFontTitle, 24, kInk }, flags = kCentered + kNoWrap },
    Text{ name = 'infoItem', x = px + 60, y = py + 300, w = 440, h = 34, label = '#',
          font = { kFontText, 20, kInk }, flags = kCentered },
    MenuButton{ name = 'next', x = px + 140, y = py + 500, label = 'win_next', default = true,
                command = function() GoTo('goUpgrades') end },
    MenuButton{ name = 'continue', x = px + 140, y = py + 500, label = 'continue',
                command = function() if doneShowRoom then doneShowRoom() end GoTo('goUpgrades') end },
    MenuButton{ name = 'skip', x = px + 180, y = py + 560, size = 'small', label = 'win_skip',
                command = function() GoTo('goNext') end },
}
for _, w in ipairs(more) do
    dialog[#dialog + 1] = w
end

MakeDialog{ name = 'win', DialogWin(dialog) }
