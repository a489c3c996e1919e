-- The dog-food tutorial box, opened the first time a dog lover's dog is
-- hungry: the text and an arrow towards the dog-food bag (gArrowBitmap),
-- filled by the group through ShowArrowToKibble. OK closes it through
-- CloseTutorialKibble, which also lets the animations run again.
ReadFile('scripts/menustyle.lua')

MakeDialog{
    name = 'tutorial_box',
    Bitmap{ name = 'panel', x = 292, y = 250, w = 440, h = 290, image = 'hotel/tutorial/tutorial_box',
            BodyText{ name = 'text', x = 40, y = 50, w = 360, h = 140, label = 'TUT_KIBBLE', size = 24,
                      flags = kCentered },
            Bitmap{ name = 'gArrowBitmap', x = 188, y = -70, w = 64, h = 64 },
            MenuButton{ name = 'ok', x = 120, y = 204, size = 'small', label = 'chooseplayer_ok', default = true,
                        cancel = true, command = function() if CloseTutorialKibble then CloseTutorialKibble() end end },
    },
}

if ShowArrowToKibble then ShowArrowToKibble() end
