-- The options dialog: four check boxes. The OptionsWindow sets them from the
-- player's settings when it opens; each box flips its setting.
ReadFile('scripts/menustyle.lua')

-- A display switch the system refuses leaves its box as it was. The box
-- flips itself after this command, so the correction runs one pass later.
local function DisplaySwitch(name, toggle)
    return function()
        local before = GetButtonToggleState(name)
        if not (toggle and toggle()) then
            table.insert(gCommandQueue, function() SetButtonToggleState(name, before) end)
        end
    end
end

local function Done()
    if closeModal then
        closeModal()
    end
end

MakeDialog{
    name = 'options',
    Panel{
        w = 560, h = 470, image = 'backgrounds/panel_options',
        OptionsWindow{
            name = 'optionswindow', x = 0, y = 0, w = 560, h = 470,
            TitleText{ x = 0, y = 28, w = 560, label = 'options_title', size = 44 },
            CheckBox{ name = 'fullscreen', x = 62, y = 110, label = 'options_fullscreen',
                      command = DisplaySwitch('fullscreen', ToggleFullScreen) },
            CheckBox{ name = 'letterbox', x = 62, y = 172, label = 'options_letterbox',
                      command = DisplaySwitch('letterbox', ToggleLetterbox) },
            CheckBox{ name = 'effectsmute', x = 62, y = 234, label = 'options_effectsmute',
                      command = function() if ToggleEffectsMute then ToggleEffectsMute() end end },
            CheckBox{ name = 'musicmute', x = 62, y = 296, label = 'options_musicmute',
                      command = function() if ToggleMusicMute then ToggleMusicMute() end end },
            MenuButton{ name = 'done', x = 140, y = 380, label = 'options_done', close = true,
                        cancel = true, default = true, command = Done },
        },
    },
}
