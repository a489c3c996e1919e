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
    -- it under its box; Skip shows while the lesson runs, on the HUD's bar
    -- between the star-bucks and the score, where it hides nothing of the
    -- hotel (over the floors it hid the hearts of room 202's guests).
    Button{ name = 'btNextTutorial', x = -600, y = -600, type = kPush,
            graphics = { 'hotel/tutorial/btn_next', 'hotel/tutorial/btn_next_down', 'hotel/tutorial/btn_next_over' },
            command = function() if NextEventTutorial then NextEventTutorial() end end,
            Text{ name = 'label', x = 0, y = 2, w = 140, h = 40, label = 'TUT_NEXT',
                  font = { kFontTitle, 22, kInk }, flags = kCentered + kNoWrap } },
    Button{ name = 'btSkipTutorial', x = 174, y = 712, type = kPush,
            graphics = { 'hotel/tutorial/btn_next', 'hotel/tutorial/btn_next_down', 'hotel/tutorial/btn_next_over' },
            command = function() if SkipTutorial then SkipTutorial() end end,
            Text{ name = 'label', x = 0, y = 2, w = 140, h = 40, label = 'TUT_SKIP',
                  font = { kFontTitle, 18, kInk }, flags = kCentered + kNoWrap } },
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
