-- The pause dialog over a level: the level stands still while it is open.
-- "Resume" goes back to the level; "Map" and "Main Menu" leave it (its
-- progress is not kept). The level screen names the map to go back to in
-- gPauseMap; the game also opens this dialog when its window loses focus.
ReadFile('scripts/menustyle.lua')

local function Resume()
    if closeModal then closeModal() end
    CloseWindow()
    if PauseAnimations then PauseAnimations(false) end
end

MakeDialog{
    name = 'pause',
    Panel{
        w = 560, h = 300, image = 'backgrounds/panel_small',
        TitleText{ x = 0, y = 26, w = 560, label = 'pause_title', size = 36 },
        MenuButton{ name = 'resume', x = 140, y = 104, label = 'pause_resume', default = true, cancel = true,
                    command = Resume },
        MenuButton{ name = 'map', x = 60, y = 204, size = 'small', label = 'lose_map',
                    command = function() GoTo(gPauseMap or 'goMap') end },
        MenuButton{ name = 'mainmenu', x = 300, y = 204, size = 'small', label = 'pause_mainmenu',
                    command = function() GoTo('goMainMenu') end },
    },
}
