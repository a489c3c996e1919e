-- A screen of the hotel that is not open yet: its name, a notice and one
-- button. The screen's own script sets gPlaceholder = { name = screen name,
-- back = transition of the button, modal = true for a dialog screen }.
ReadFile('scripts/menustyle.lua')

local p = gPlaceholder or { name = 'placeholder', back = 'goMainMenu' }
gPlaceholder = nil

local function Back()
    if p.modal then
        if closeModal then closeModal() end
        CloseWindow()
    else
        GoTo(p.back)
    end
end

local panel = Panel{
    w = 560, h = 300, image = 'backgrounds/panel_small',
    TitleText{ x = 0, y = 34, w = 560, label = 'comingsoon_title', size = 36 },
    BodyText{ name = 'notice', x = 40, y = 100, w = 480, h = 70, label = 'comingsoon_body', size = 22 },
    MenuButton{ name = 'back', x = 140, y = 196, label = p.modal and 'close' or 'back', cancel = true,
                command = Back },
}

if p.modal then
    MakeDialog{ name = p.name, panel }
else
    MakeDialog{ name = p.name,
                Bitmap{ name = 'background', x = 0, y = 0, image = 'backgrounds/menu_plain' },
                panel }
end
