-- The won level: the DialogWin window saves the result, moves the map's
-- choice on to the next level, shows the finished hotel behind its panel
-- and counts the score up; "next" then opens the hotel's VIP suite, where
-- star-bucks buy decorations, and "continue" goes on to the upgrade shop,
-- which leads to the next level's intro. The top window is named "win" so
-- that the VIP suite gets its taps.
ReadFile('scripts/menustyle.lua')
ReadFile('scripts/scorepanel.lua')

local px, py = 232, 118   -- the tall panel, under the winner's banner

local dialog = {
    name = 'dialog', x = 0, y = 0, w = kScreenW, h = kScreenH,
    Bitmap{ name = 'panel', x = px, y = py, image = 'backgrounds/panel_tall' },
    ScoreCaption('levelCaption', 'win_level', 60, 40),
    ScoreValue('levelText', 350, 40),
    ScoreCaption('servedCaption', 'win_served', 60, 80),
    ScoreValue('customersServedText', 350, 80),
    -- A word of praise between the guests served and the count-up.
    Text{ name = 'praise', x = px + 40, y = py + 114, w = 480, h = 48, label = 'win_praise',
          font = { kFontText, 19, kInk }, flags = kHAlignCenter + kVAlignCenter },
}
AddScoreRows(dialog, 126, 40, {
    ScoreCaption('totalCaption', 'win_total', 60, 384),
    ScoreValue('totalText', 350, 384, 30),
    ScoreCaption('txt_goal', 'win_goal', 60, 432, 220),
    ScoreCaption('txt_expert_goal', 'win_expert_goal', 290, 432, 220),
    MenuButton{ name = 'next', x = px + 140, y = py + 500, label = 'win_next', default = true,
                command = function() if showRoom then showRoom() end end },
    -- The VIP suite's widgets; the suite shows and hides them itself.
    Text{ name = 'startBuksText', x = 470, y = 14, w = 130, h = 46, label = '#0',
          font = { kFontTitle, 32, kInk }, flags = kCentered + kNoWrap },
    MenuButton{ name = 'continue', x = 734, y = 10, label = 'continue',
                command = function()
                    -- On a hotel's last level the VIP guest's word on the
                    -- suite waits for this first Continue, after the
                    -- star-bucks just won could be spent; the suite stays
                    -- for the next one, so no screen follows the word at once.
                    if showVipVerdict and showVipVerdict() then return end
                    if trackingVIPExit then trackingVIPExit() end
                    -- The story's last level won: no level follows, so no
                    -- shop either; a closing word over the suite, then the
                    -- main menu, with its Endless Shift now open. The suite
                    -- is left as it stands: its closing turn would end
                    -- behind the menu and repeat the VIP guest's remark
                    -- there.
                    if (gSelected or 0) > 50 then
                        DoModal('scripts/storyend.lua')
                        GoTo('goMainMenu')
                        return
                    end
                    if doneShowRoom then doneShowRoom() end
                    GoTo('goUpgrades')
                end },
    MenuButton{ name = 'skip', x = 804, y = 16, size = 'small', label = 'win_skip',
                command = function() if doneTutorial then doneTutorial() end end },
    Button{ name = 'nextTutorial', x = 442, y = 486, type = kPush,
            graphics = { 'hotel/tutorial/btn_next', 'hotel/tutorial/btn_next_down', 'hotel/tutorial/btn_next_over' },
            command = function() if nextPartTutorial then nextPartTutorial() end end,
            Text{ name = 'label', x = 0, y = 2, w = 140, h = 40, label = 'vip_next',
                  font = { kFontTitle, 22, kInk }, flags = kCentered + kNoWrap } },
    Bitmap{ name = 'infoItem', x = 232, y = 234, image = 'backgrounds/panel_small',
            Text{ name = 'itemName', x = 40, y = 26, w = 480, h = 44, label = '#',
                  font = { kFontTitle, 32, kInk }, flags = kCentered + kNoWrap },
            BodyText{ name = 'costText', x = 40, y = 72, w = 480, h = 36, label = '#', size = 24 },
            BodyText{ name = 'questionB', x = 40, y = 112, w = 480, h = 84, label = '#', size = 22,
                      flags = kCentered },
            MenuButton{ name = 'yesBuy', x = 60, y = 206, size = 'small', label = 'vip_yes',
                        command = function() if buyItems then buyItems() end end },
            MenuButton{ name = 'noBuy', x = 300, y = 206, size = 'small', label = 'vip_no',
                        command = function() if cancelBuyItems then cancelBuyItems() end end },
            MenuButton{ name = 'ok', x = 180, y = 206, size = 'small', label = 'vip_ok',
                        command = function() if cancelBuyItems then cancelBuyItems() end end } },
})

MakeDialog{ name = 'win', DialogWin(dialog) }

-- The touch area of the VIP suite's item buttons, from each button's place.
vip_buttons = { x1 = -14, y1 = -8, x2 = 62, y2 = 92 }

-- The tutorial's "next" button stays hidden until the suite's tutorial asks.
SetWindowVisible('nextTutorial', false)

function showButtonNextTutorial(show)
    SetWindowVisible('nextTutorial', show)
end

-- The suite pauses the animations when it queues one of these; the notice
-- resumes them once it is closed.
local function Notice(text)
    gMessageText = text
    DoModal('scripts/message.lua')
    PauseAnimations(false)
end

-- On a hotel's last level: how the VIP guest likes the suite (mood 1 to 3).
local kMoodTexts = { GetString('vip_guest_1'), GetString('vip_guest_2'), GetString('vip_guest_3') }
function showAllItemsPurchased(venue, mood)
    Notice(kMoodTexts[mood] or kMoodTexts[1])
end

-- The suite was completed on another level.
function showAllItemsPurchasedBefore(venue)
    Notice(GetString('vip_complete'))
end
