-- The story level screen: the level window, which makes the level's stage
-- from the map's globals vSelected (the hotel) and gSelected (the level),
-- ticks it and draws it over the whole screen. The HUD's buttons and the
-- pause dialog come with the HUD's own script.
ReadFile('scripts/menustyle.lua')
ReadFile('scripts/guests.lua')
ReadFile('scripts/hudbuttons.lua')

MakeDialog{
    name = 'game',
    GameWindow{ name = 'gamewindow', x = 0, y = 0, w = kScreenW, h = kScreenH },
    -- The first level's lesson: Next waits off screen until the lesson puts
    -- it under its box; Skip shows while the lesson runs.
    Button{ name = 'btNextTutorial', x = -600, y = -600, type = kPush,
            graphics = { 'hotel/tutorial/btn_next', 'hotel/tutorial/btn_next_down', 'hotel/tutorial/btn_next_over' },
            command = function() if NextEventTutorial then NextEventTutorial() end end,
            Text{ name = 'label', x = 0, y = 2, w = 140, h = 40, label = 'TUT_NEXT',
                  font = { kFontTitle, 22, kInk }, flags = kCentered + kNoWrap } },
    MenuButton{ name = 'btSkipTutorial', x = 590, y = 128, size = 'small', label = 'TUT_SKIP',
                command = function() if SkipTutorial then SkipTutorial() end end },
    PauseButton(),
}
gPauseMap = 'goMap'

SetWindowVisible('btSkipTutorial', false)

function ShowButtonSkip()
    SetWindowVisible('btSkipTutorial', true)
end

function HideButtonSkip()
    SetWindowVisible('btSkipTutorial', false)
end

-- afterSkip is 1 for the first box shown after a Skip.
function ShowButtonNext(afterSkip)
    SetWindowVisible('btNextTutorial', true)
end
