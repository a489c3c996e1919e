-- The lost level, or the end of an endless shift: the DialogLose window
-- shows the hotel behind its panel and counts the score up, then "goMap"
-- and "retry" appear. isOnEndless() tells which game this closes.
ReadFile('scripts/menustyle.lua')
ReadFile('scripts/scorepanel.lua')

local px, py = 232, 118

local function Endless()
    return isOnEndless and isOnEndless() == 1
end

-- Retry plays the level again at once; after purchases for it were paid
-- back, its shop opens first (then its intro), so the second try can have
-- them again.
local function Retry()
    if Endless() then
        GoToLoading('retryEndless')
    elseif IsShopOpenBefore and IsShopOpenBefore(gSelected) then
        GoTo('goUpgrades')
    else
        GoToLoading('retry')
    end
end

local dialog = {
    name = 'dialog', x = 0, y = 0, w = kScreenW, h = kScreenH,
    Bitmap{ name = 'panel', x = px, y = py, image = 'backgrounds/panel_tall' },
    ScoreCaption('title', 'lose_title', 60, 36, 150),
    ScoreValue('levelText', 350, 36),
    ScoreCaption('servedCaption', 'win_served', 60, 74),
    ScoreValue('customersServedText', 350, 74),
    Text{ name = 'lost', x = px + 40, y = py + 112, w = 480, h = 58, label = '#',
          font = { kFontText, 19, kInk }, flags = kHAlignCenter + kVAlignCenter },
}
AddScoreRows(dialog, 146, 38, {
    ScoreCaption('totalCaption', 'win_total', 60, 392),
    ScoreValue('totalText', 350, 392, 30),
    -- The story level's goal, for the total to be read against (the
    -- endless shift shows its stars there instead).
    ScoreCaption('txt_goal', 'win_goal', 60, 436, 300),
    Bitmap{ name = 'star1', x = px + 196, y = py + 436, image = 'hotel/venues/metamap_star_grey' },
    Bitmap{ name = 'star2', x = px + 256, y = py + 436, image = 'hotel/venues/metamap_star_grey' },
    Bitmap{ name = 'star3', x = px + 316, y = py + 436, image = 'hotel/venues/metamap_star_grey' },
    MenuButton{ name = 'goMap', x = px + 40, y = py + 500, size = 'small', label = 'lose_map', cancel = true,
                command = function() GoTo(Endless() and 'goMapEndless' or 'goMap') end },
    MenuButton{ name = 'retry', x = px + 320, y = py + 500, size = 'small', label = 'lose_retry', default = true,
                command = Retry },
})

MakeDialog{ name = 'gameover', DialogLose(dialog) }

-- A lost story level takes back what the shop sold before it: a retry
-- starts with the money and the hotel the player had before the shop.
-- The notice names what was taken back.
if not Endless() and RollbackUpgrades then
    RollbackUpgrades()
    TellRefunds()
end
