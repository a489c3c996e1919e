-- The endless tutorial box of the first hotel: how a shift goes, in one
-- page, with the arrow image the stage fills (gArrowBitmap). Closing it
-- tells the stage (CloseTutorialEndless), which remembers it per player.
ReadFile('scripts/menustyle.lua')

MakeDialog{
    name = 'tutorial_box',
    Panel{
        w = 560, h = 320, image = 'backgrounds/panel_small',
        TitleText{ x = 0, y = 26, w = 560, label = 'introendless_title', size = 34 },
        BodyText{ name = 'text', x = 40, y = 84, w = 480, h = 120, label = 'tutorialendless_text', size = 21 },
        -- The arrow points down at the Shop button, at the HUD's left end.
        Bitmap{ name = 'gArrowBitmap', x = 40, y = 218, w = 64, h = 64 },
        MenuButton{ name = 'ok', x = 180, y = 226, size = 'small', label = 'chooseplayer_ok', default = true,
                    command = function() if CloseTutorialEndless then CloseTutorialEndless() end end },
    },
}
if ShowArrowEndless then ShowArrowEndless(3) end
