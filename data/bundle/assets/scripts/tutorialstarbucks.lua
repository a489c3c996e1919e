-- The star-bucks lesson box, opened over the first hotel's level the first
-- time a check-out pays a star buck (the level stands still under it). OK
-- closes it and lets the level run again.
ReadFile('scripts/menustyle.lua')

MakeDialog{
    name = 'tutorial_box',
    Bitmap{ name = 'panel', x = 292, y = 250, w = 440, h = 290, image = 'hotel/tutorial/tutorial_box',
            BodyText{ name = 'text', x = 40, y = 46, w = 360, h = 150, label = 'TUT_STARBUCKS', size = 22,
                      flags = kCentered },
            MenuButton{ name = 'ok', x = 120, y = 204, size = 'small', label = 'chooseplayer_ok', default = true,
                        cancel = true, command = function()
                            DoPopModal('tutorial_box')
                            if PauseAnimations then PauseAnimations(false) end
                        end },
    },
}
