-- The endless shift screen: the level window, which makes the endless stage
-- for the hotel vSelected at the difficulty the endless map chose, ticks it
-- and draws it over the whole screen. The HUD's buttons and the pause dialog
-- come with the HUD's own script.
ReadFile('scripts/menustyle.lua')

MakeDialog{
    name = 'gameendless',
    GameWindowEndless{ name = 'gamewindow', x = 0, y = 0, w = kScreenW, h = kScreenH },
}
