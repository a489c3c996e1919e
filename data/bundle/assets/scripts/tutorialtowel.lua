-- The towel tutorial box, opened by a guest group the first time a towel is
-- asked for: the text, an arrow at the closet's towel shelf (gArrow1) and one
-- at the request (gArrow2), placed by the group through ShowArrowToTowel. OK closes
-- it through CloseTutorialTowel, which also lets the animations run again.
ReadFile('scripts/menustyle.lua')

MakeDialog{
    name = 'tutorial_box',
    -- The first arrow points at the first hotel's towel cabinet on the
    -- lobby's back wall from its left (the lesson comes in its second
    -- level); the group places the second. The box stands above and left
    -- of the cabinet, so that the cabinet and its arrow show under the text.
    Bitmap{ name = 'gArrow1', x = 390, y = 492, w = 64, h = 64 },
    Bitmap{ name = 'gArrow2', x = 0, y = 0, w = 64, h = 64 },
    Bitmap{ name = 'panel', x = 8, y = 200, w = 440, h = 290, image = 'hotel/tutorial/tutorial_box',
            BodyText{ name = 'text', x = 40, y = 50, w = 360, h = 140, label = 'TUT_TOWEL', size = 24,
                      flags = kCentered },
            MenuButton{ name = 'ok', x = 120, y = 204, size = 'small', label = 'chooseplayer_ok', default = true,
                        cancel = true, command = function() if CloseTutorialTowel then CloseTutorialTowel() end end },
    },
}

if ShowArrowToTowel then ShowArrowToTowel() end
