-- The high-score screen: the scoreboard of the current game mode on the left
-- (this computer's table, or an online table), the player's standing and the
-- buttons on the right. The HiscoreWindow fills the named texts and shows or
-- hides them; UpdateButtons below sets up the buttons for its state.
ReadFile('scripts/menustyle.lua')

-- The window's states (HSGetState).
local kLocal, kWaitTables, kWaitScores, kOnline, kFailed = 0, 1, 2, 4, 5

local kBoardW, kBoardH = 600, 548
local kRowTop, kRowH = 96, 40

local function LocalOnly()
    return IsEnabled and IsEnabled('hiscorelocal')
end

-- A round brass arrow that sends its name to the window (no command).
local function Arrow(name, direction, x, y)
    local art = 'buttons/arrow_' .. direction
    return Button{ name = name, x = x, y = y, type = kPush,
                   graphics = { art, art .. '_down', art .. '_over' } }
end

local function Label(t)
    return Text{ name = t.name, x = t.x, y = t.y, w = t.w, h = t.h or 32, label = t.label or '#',
                 font = { t.font or kFontText, t.size or 20, t.color or kInk },
                 flags = t.flags or kHAlignLeft + kVAlignCenter + kNoWrap }
end

-- Sends the best score (or the medals) through the submission dialog; a
-- sent score brings the online tables up with the verdict.
local function Submit(medals)
    gSubmitMedals = medals
    local result = DoModal('scripts/submit.lua')
    gSubmitMedals = nil
    if result == 'qualified' or result == 'success' then
        if not medals and SubmissionDone then
            SubmissionDone(result == 'qualified')
        end
    end
    UpdateButtons()
    if UpdateText then UpdateText() end
end

function UpdateButtons()
    local state = HSGetState and HSGetState() or kLocal
    local localOnly = LocalOnly()
    local shown = state == kLocal or state == kOnline
    SetWindowVisible('view', state == kLocal and not localOnly)
    SetWindowVisible('viewlocal', state ~= kLocal)
    SetWindowVisible('gamemodeleft', shown)
    SetWindowVisible('gamemoderight', shown)
    SetWindowVisible('categoryleft', state == kOnline)
    SetWindowVisible('categoryright', state == kOnline)
    SetWindowVisible('submit', shown and not localOnly and ScoreAvailable ~= nil and ScoreAvailable())
    SetWindowVisible('sendmedals', shown and not localOnly and NumMedalsToSubmit ~= nil and NumMedalsToSubmit() > 0)
    SetWindowVisible('privacy', not localOnly and GetConfig ~= nil and GetConfig('privacypolicyurl') ~= '')
    -- Only this computer's tables: the board alone, moved towards the middle.
    SetWindowVisible('rightpanel', not localOnly)
end

local board = {
    name = 'leftpanel', x = 40, y = 100, image = 'backgrounds/scoreboard',
    Text{ name = 'gamemode', x = 70, y = 16, w = 460, h = 46, label = '#',
          font = { kFontTitle, 30, kCream }, flags = kCentered + kNoWrap },
    Arrow('gamemodeleft', 'left', 22, 18),
    Arrow('gamemoderight', 'right', 534, 18),
    Label{ name = 'col_rank', x = 24, y = 66, w = 64, label = 'hiscore_col_rank', size = 16,
           flags = kHAlignRight + kVAlignCenter + kNoWrap },
    Label{ name = 'col_name', x = 136, y = 66, w = 200, label = 'hiscore_col_name', size = 16 },
    Label{ name = 'col_score', x = 420, y = 66, w = 140, label = 'hiscore_col_score', size = 16,
           flags = kHAlignRight + kVAlignCenter + kNoWrap },
    -- What the board shows, on its foot: between the table's last rule (y 497
    -- of the board's picture) and the paper's inner border (y 526).
    Label{ name = 'local', x = 30, y = 498, w = 400, h = 28, label = 'hiscore_local', size = 18 },
    Label{ name = 'global', x = 30, y = 498, w = 400, h = 28, label = 'hiscore_global', size = 18 },
    Label{ name = 'topplayers', x = 30, y = 498, w = 400, h = 28, label = 'hiscore_topplayers', size = 18 },
    Arrow('scrollup', 'up', 470, 498),
    Arrow('scrolldown', 'down', 526, 498),
}
for n = 1, 10 do
    local y = kRowTop + (n - 1) * kRowH
    board[#board + 1] = Label{ name = tostring(n), x = 24, y = y + 4, w = 64, font = kFontTitle, size = 22,
                               flags = kHAlignRight + kVAlignCenter + kNoWrap }
    board[#board + 1] = Bitmap{ name = 'p1_' .. n, x = 102, y = y + 6, image = 'hiscore/account' }
    board[#board + 1] = Label{ name = 'name' .. n, x = 136, y = y + 2, w = 270, h = 36, size = 22 }
    board[#board + 1] = Label{ name = 'score' .. n, x = 420, y = y + 4, w = 140, font = kFontTitle, size = 22,
                               flags = kHAlignRight + kVAlignCenter + kNoWrap }
end

local side = {
    name = 'rightpanel', x = 664, y = 100, image = 'backgrounds/panel_side',
    -- The brass plaque of the online view, with the table's name on it.
    Bitmap{ name = 'rightpanelsmall', x = 16, y = 26, image = 'backgrounds/plaque',
            Text{ name = 'plaquecaption', x = 0, y = 12, w = 288, h = 24, label = 'hiscore_online',
                  font = { kFontText, 16, kInk }, flags = kCentered + kNoWrap } },
    Text{ name = 'category', x = 64, y = 62, w = 192, h = 52, label = '#',
          font = { kFontTitle, 24, kInk }, flags = kCentered },
    Arrow('categoryleft', 'left', 28, 66),
    Arrow('categoryright', 'right', 248, 66),
    BodyText{ name = 'info', x = 34, y = 36, w = 252, h = 150, label = 'hiscore_info', size = 18,
              flags = kHAlignLeft + kVAlignTop },
    BodyText{ name = 'eligible', x = 34, y = 196, w = 232, h = 60, label = 'hiscore_eligible', size = 18,
              color = kGuestColors.blue, flags = kHAlignLeft + kVAlignTop },
    Text{ name = 'eligibleasterisk', x = 264, y = 190, w = 30, h = 40, label = '#*',
          font = { kFontTitle, 36, kGuestColors.orange }, flags = kCentered + kNoWrap },
    BodyText{ name = 'server', x = 34, y = 160, w = 252, h = 60, label = 'hiscore_server', size = 20 },
    BodyText{ name = 'error', x = 34, y = 150, w = 252, h = 120, label = '#', size = 18,
              color = kGuestColors.red },
    BodyText{ name = 'yourrankglobalinfo', x = 34, y = 150, w = 252, h = 90, label = 'hiscore_rankinfo', size = 18 },
    BodyText{ name = 'congratulations', x = 34, y = 150, w = 252, h = 90, label = 'hiscore_congrats', size = 18,
              color = kGuestColors.green },
    BodyText{ name = 'dnq', x = 34, y = 150, w = 252, h = 90, label = 'hiscore_dnq', size = 18 },
    BodyText{ name = 'yourrank', x = 34, y = 236, w = 252, h = 40, label = '#', size = 22 },
    Text{ name = 'rankvalue', x = 34, y = 270, w = 252, h = 30, label = '#' },
    MenuButton{ name = 'view', x = 60, y = 300, size = 'small', label = 'hiscore_view' },
    MenuButton{ name = 'viewlocal', x = 60, y = 300, size = 'small', label = 'hiscore_viewlocal' },
    MenuButton{ name = 'submit', x = 60, y = 362, size = 'small', label = 'hiscore_submit',
                command = function() Submit(false) end },
    MenuButton{ name = 'sendmedals', x = 60, y = 424, size = 'small', label = 'hiscore_sendmedals',
                command = function() Submit(true) end },
    Button{ name = 'privacy', x = 60, y = 486, w = 200, h = 30, type = kPush,
            command = function() if LaunchPrivacyPolicy then LaunchPrivacyPolicy() end end,
            Text{ name = 'label', x = 0, y = 0, w = 200, h = 30, label = 'hiscore_privacy',
                  font = { kFontText, 16, kGuestColors.blue }, flags = kCentered + kNoWrap } },
}

-- The medals the player holds, on the wainscot below the boards either side
-- of the back button: the five hotels' on the left, the story's, the
-- expert's and the VIP suite's on the right. A faint slot shows a medal
-- still to be won.
local kMedalW, kMedalH, kMedalY = 48, 60, 656
local kHotelMedals = {}
for n = 1, 5 do
    kHotelMedals[n] = { name = 'vantrel-skeleton_medal' .. n, art = 'hiscore/medal_hotel', number = tostring(n) }
end
local kOtherMedals = {
    { name = 'vantrel-skeleton_medalstory', art = 'hiscore/medal_story', label = 'hiscore_medal_story' },
    { name = 'vantrel-skeleton_medalexpert', art = 'hiscore/medal_expert', label = 'hiscore_medal_expert' },
    { name = 'vantrel-skeleton_medalvip', art = 'hiscore/medal_vip', label = 'hiscore_medal_vip' },
}

-- One medal's slot and, over it, the medal (shown when held), named after
-- the medal.
local function MedalSlot(medal, x)
    local shown = { name = 'medal_' .. medal.name, x = 0, y = 0, image = medal.art }
    if medal.number then
        shown[1] = Text{ name = 'number', x = 10, y = 24, w = 28, h = 28, label = '#' .. medal.number,
                         font = { kFontTitle, 22, kInk }, flags = kCentered + kNoWrap }
    end
    return Bitmap{ name = 'slot_' .. medal.name, x = x, y = kMedalY, image = 'hiscore/medal_slot', Bitmap(shown) }
end

local medals = {}
for n, medal in ipairs(kHotelMedals) do
    medals[#medals + 1] = MedalSlot(medal, 62 + (n - 1) * 58)
end
medals[#medals + 1] = Label{ name = 'hotelmedals', x = 40, y = 718, w = 320, h = 30, label = 'hiscore_medals_hotels',
                             size = 18, color = kCream, flags = kCentered + kNoWrap }
for n, medal in ipairs(kOtherMedals) do
    local x = 684 + (n - 1) * 100
    medals[#medals + 1] = MedalSlot(medal, x + 26)
    medals[#medals + 1] = Label{ name = 'label_' .. medal.name, x = x, y = 718, w = 100, h = 30,
                                 label = medal.label, size = 18, color = kCream, flags = kCentered + kNoWrap }
end

-- Shows the medals the current player holds.
function UpdateMedals()
    local held = {}
    if NumEarnedMedals and GetMedalName then
        for i = 0, NumEarnedMedals() - 1 do
            held[GetMedalName(i)] = true
        end
    end
    for _, list in ipairs({ kHotelMedals, kOtherMedals }) do
        for _, medal in ipairs(list) do
            SetWindowVisible('medal_' .. medal.name, held[medal.name] == true)
        end
    end
end

local screen = {
    name = 'hiscorewindow', x = 0, y = 0, w = kScreenW, h = kScreenH,
    TitleText{ x = 0, y = 24, w = kScreenW, label = 'hiscore_title', size = 48 },
    Bitmap(board),
    Bitmap(side),
    MenuButton{ name = 'back', x = 372, y = 676, label = 'back', cancel = true,
                command = function() GoTo('goMainMenu') end },
}
for _, element in ipairs(medals) do
    screen[#screen + 1] = element
end

MakeDialog{
    name = 'hiscore',
    Bitmap{ name = 'background', x = 0, y = 0, image = 'backgrounds/menu_plain' },
    HiscoreWindow(screen),
}
UpdateButtons()
UpdateMedals()
