-- The endless level screen: the endless window, which makes the endless
-- stage of the venue vSelected, ticks it and draws it over the whole screen,
-- and the shop button that the stage shows while something can be bought
-- with the shift's score (showButtonUpgrades).
ReadFile('scripts/menustyle.lua')
ReadFile('scripts/guests.lua')

function showButtonUpgrades(on)
    SetWindowVisible('upgradesbtn', on and true or false)
end

MakeDialog{
    name = 'gameendless',
    GameWindowEndless{ name = 'gamewindow', x = 0, y = 0, w = kScreenW, h = kScreenH },
    MenuButton{ name = 'upgradesbtn', x = 812, y = 708, size = 'small', label = 'endless_shop',
                command = function() GoTo('goUpgrades') end },
}
showButtonUpgrades(false)
gPauseMap = 'goMapEndless'
