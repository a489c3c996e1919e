-- The story level screen: the level window, which makes the level's stage
-- from the map's globals vSelected (the hotel) and gSelected (the level),
-- ticks it and draws it over the whole screen. The HUD's buttons and the
-- pause dialog come with the HUD's own script.
ReadFile('scripts/menustyle.lua')
ReadFile('scripts/guests.lua')

MakeDialog{
    name = 'game',
    GameWindow{ name = 'gamewindow', x = 0, y = 0, w = kScreenW, h = kScreenH },
}
