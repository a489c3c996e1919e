-- The buttons the HUD shows on every level screen, story or endless: the
-- pause button right of the day clock; the level stands still under the
-- pause dialog; and the star-bucks lesson box the stage opens.
function PauseButton()
    return Button{ name = 'pause', x = 948, y = 700, type = kPush,
                   graphics = { 'hotel/hud/btn_pause', 'hotel/hud/btn_pause_down', 'hotel/hud/btn_pause_over' },
                   command = function()
                       if PauseAnimations then PauseAnimations(true) end
                       GoTo('goPause')
                   end }
end

-- The first hotel's star-bucks lesson: the stage calls this (through the
-- command queue, the level already paused) the first time a check-out pays
-- a star buck; the box's OK lets the level run again.
function displayStarBucksInGameTutorialBox()
    DoModal('scripts/tutorialstarbucks.lua')
end
