-- The endless intro: the endless hotel of vSelected behind a short notice.
-- The DialogIntroEndless window builds the preview and shows "goNext" once
-- it stands; "goNext" starts the shift.
ReadFile('scripts/menustyle.lua')

local px, py = 232, 234

MakeDialog{
    name = 'introendless',
    DialogIntroEndless{
        name = 'dialog', x = 0, y = 0, w = kScreenW, h = kScreenH,
        Bitmap{ name = 'panel', x = px, y = py, image = 'backgrounds/panel_small' },
        TitleText{ name = 'title', x = px, y = py + 22, w = 560, label = 'introendless_title', size = 34 },
        BodyText{ name = 'text', x = px + 40, y = py + 82, w = 480, h = 110, label = 'introendless_text', size = 21 },
        MenuButton{ name = 'goNext', x = px + 140, y = py + 206, label = 'intro_start', default = true,
                    command = function() GoToLoading('goGameEndless') end },
    },
}
