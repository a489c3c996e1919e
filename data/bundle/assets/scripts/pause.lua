-- The pause dialog over a level: the level stands still while it is open.
-- "Resume" goes back to the level; "Options" opens the options over it;
-- "Map" and "Main Menu" leave it once the player confirms, since the
-- level's progress is not kept ("No" comes back to this dialog). The level
-- screen names the map to go back to in gPauseMap; the game also opens this
-- dialog when its window loses focus, and on Escape.
ReadFile('scripts/menustyle.lua')

-- Leaves the level by the transition once the player said yes.
local function LeaveLevel(transition)
    gConfirmText = GetString('pause_leave_confirm')
    if DoModal('scripts/confirm.lua') == 'yes' then
        GoTo(transition)
    end
end

local function Resume()
    if closeModal then closeModal() end
    CloseWindow()
    if PauseAnimations then PauseAnimations(false) end
end

MakeDialog{
    name = 'pause',
    Panel{
        w = 560, h = 380, image = 'backgrounds/panel_pause',
        TitleText{ x = 0, y = 30, w = 560, label = 'pause_title', size = 36 },
        MenuButton{ name = 'resume', x = 140, y = 100, label = 'pause_resume', default = true, cancel = true,
                    command = Resume },
        -- Options opens over this dialog (sound, music, full screen) and
        -- comes back to it; the level stays paused meanwhile.
        MenuButton{ name = 'options', x = 180, y = 184, size = 'small', label = 'mainmenu_options',
                    command = function() GoTo('goOptions') end },
        MenuButton{ name = 'map', x = 60, y = 270, size = 'small', label = 'lose_map',
                    command = function() LeaveLevel(gPauseMap or 'goMap') end },
        MenuButton{ name = 'mainmenu', x = 300, y = 270, size = 'small', label = 'pause_mainmenu',
                    command = function() LeaveLevel('goMainMenu') end },
    },
}
