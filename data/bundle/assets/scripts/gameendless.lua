-- The endless level screen: the endless window, which makes the endless
-- stage of the venue vSelected, ticks it and draws it over the whole screen,
-- and the shop button that the stage shows while something can be bought
-- with the shift's score (showButtonUpgrades).
ReadFile('scripts/menustyle.lua')
ReadFile('scripts/guests.lua')
ReadFile('scripts/hudbuttons.lua')

function showButtonUpgrades(on)
    SetWindowVisible('upgradesbtn', on and true or false)
end

MakeDialog{
    name = 'gameendless',
    GameWindowEndless{ name = 'gamewindow', x = 0, y = 0, w = kScreenW, h = kScreenH },
    -- The shift has no star-bucks: the shop takes their corner of the HUD,
    -- clear of the day clock and the pause button on the right.
    MenuButton{ name = 'upgradesbtn', x = 16, y = 706, size = 'small', label = 'endless_shop',
                command = function() GoTo('goUpgrades') end },
    PauseButton(),
}
showButtonUpgrades(false)
gPauseMap = 'goMapEndless'
