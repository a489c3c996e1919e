-- The troublemaker's tutorial box, opened by the stage when a level row asks
-- for her lesson: the text of step gCountTutorial and an arrow over her
-- (gArrowBitmap, at gArrowXTutorial/gArrowYTutorial when the stage set them),
-- filled by the stage through SetArrowTexture. OK closes it through
-- CloseTutorialDrimsa, which also lets the animations run again.
ReadFile('scripts/menustyle.lua')

local drimsaStep = gCountTutorial or 2
local drimsaLabel = drimsaStep == 1 and 'TUT_DRIMSA1' or 'TUT_DRIMSA2'
-- The arrow (its first frame points up) stands at her feet; without her
-- position it points at the box.
local drimsaArrowX = (gArrowXTutorial or 480) - 32
local drimsaArrowY = (gArrowYTutorial or 540) + 4
if drimsaArrowY > 700 then drimsaArrowY = 700 end

MakeDialog{
    name = 'tutorial_box',
    Bitmap{ name = 'gArrowBitmap', x = drimsaArrowX, y = drimsaArrowY, w = 64, h = 64 },
    Bitmap{ name = 'panel', x = 292, y = 250, w = 440, h = 290, image = 'hotel/tutorial/tutorial_box',
            BodyText{ name = 'text', x = 40, y = 50, w = 360, h = 140, label = drimsaLabel, size = 24,
                      flags = kCentered },
            MenuButton{ name = 'ok', x = 120, y = 204, size = 'small', label = 'chooseplayer_ok', default = true,
                        cancel = true, command = function() if CloseTutorialDrimsa then CloseTutorialDrimsa() end end },
    },
}

if SetArrowTexture then SetArrowTexture() end
