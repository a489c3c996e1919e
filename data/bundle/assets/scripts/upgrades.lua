-- The upgrade shop between levels: the DialogUpgrade window makes the shop
-- (the hotel of the coming level with a buy button beside each object that
-- can be upgraded) and draws it under these widgets. A tap on a button
-- opens the pop-up "upPop" with the upgrade's name, price and description;
-- its confirm button buys with ClickUpgrade. A room star is bought by
-- tapping the buy-stars button, then a room, and saying yes. The HUD
-- bar at the bottom holds the cash and the buy-stars button's price. The
-- top window is named "dialogupgrade" so that the shop gets the taps.
-- Between story levels every purchase is asked for by one question (the
-- pop-up's Buy leads to it, as the room choice does), which says that the
-- purchase is kept once the coming level is won. Refunds not told yet are
-- named over the shop as it opens.
-- Every message the shop opens ends with setConfirmationOff(), which lets
-- the shop take taps again. Escape presses the Cancel, No, OK or Back of
-- the pop-up that is open, as a tap on it would; with none open it goes on
-- to the shop.
ReadFile('scripts/menustyle.lua')

local function Endless()
    return isOnEndless and isOnEndless() == 1
end

local function Off()
    if setConfirmationOff then setConfirmationOff() end
end

-- The name of the upgrade the shop has chosen (its pop-up's title), or nil.
local function OfferName()
    if GetUpgradeOffer then return (GetUpgradeOffer()) end
    return nil
end

-- Shows one message of the panel (nil hides the panel) under its title, in
-- the panel's band as the pop-up carries the upgrade's name: a question gets
-- "Yes" and "No", a notice gets "OK".
local function Message(which, title)
    SetLabel('messageTitle', title or '')
    for _, name in ipairs({ 'msgConfirm', 'msgCantAfford', 'msgFullStars', 'msgEndless' }) do
        SetWindowVisible(name, name == which)
    end
    local question = which == 'msgConfirm'
    SetWindowVisible('messageYes', question)
    SetWindowVisible('messageNo', question)
    SetWindowVisible('messageOk', which ~= nil and not question)
    SetWindowVisible('message', which ~= nil)
    -- Escape presses the lowest Cancel shown, so the room choice's Back
    -- steps aside while a message stands over it; every answer to the
    -- message ends the room choice anyway.
    if which ~= nil then SetWindowVisible('backUp', false) end
end

-- The shop's requests, run by its Lua calls or through gCommandQueue.
-- The question names the upgrade and its price ("Buy Small cart for $500?").
function ShowConfirmation(id, text, question)
    gPendingUpgrade = id
    local name, price
    if GetUpgradeOffer then name, price = GetUpgradeOffer() end
    if name then
        local text = GetString(question or 'purchupgrade_conf', name, tostring(price))
        -- Between story levels a purchase is kept once the coming level is
        -- won; a level lost or left gives the cash back.
        if not Endless() and gSelected then
            text = text .. ' ' .. GetString('purchupgrade_kept', tostring(Floor(gSelected)))
        end
        SetLabel('msgConfirm', text)
    else
        SetLabel('msgConfirm', GetString('purchupgrade_conf_plain'))
    end
    Message('msgConfirm', name or GetString('upgrades_title'))
end

-- The notices come from the buy-stars button and say so in their title.
function ShowCanNotAfford(id, title)
    gPendingUpgrade = nil
    Message('msgCantAfford', OfferName() or GetString('Buy_Star_Upgrade'))
end

function ShowFullOfStars(title)
    gPendingUpgrade = nil
    Message('msgFullStars', GetString('Buy_Star_Upgrade'))
end

function ShowStarsNotOnEndless()
    gPendingUpgrade = nil
    Message('msgEndless', GetString('Buy_Star_Upgrade'))
end

function ShowNextButton() SetWindowVisible('next', true) end
function HideNextButton() SetWindowVisible('next', false) end
function ShowButtonSkip() SetWindowVisible('skip', true) end
function HideButtonSkip() SetWindowVisible('skip', false) end
function ShowGoBackButton() SetWindowVisible('backUp', true) end
function HideGoBackButton() SetWindowVisible('backUp', false) end
function showNotify() SetWindowVisible('gBitmap0001', true) end
function hideNotify() SetWindowVisible('gBitmap0001', false) end

-- The pop-up's Buy: in endless mode it buys at once; between story levels
-- the question takes the pop-up's place.
local function Buy()
    if Endless() then
        ClickUpgrade('')
        Off()
        return
    end
    if hidePopUp then hidePopUp() end
    ShowConfirmation('', '', 'purchupgrade_conf')
end

local function Yes()
    local id = gPendingUpgrade
    gPendingUpgrade = nil
    Message(nil)
    if id and ClickUpgrade then ClickUpgrade(id) end
    Off()
end

-- Closing a pop-up or a message drops the shop's selection (and a room
-- choice), so the release of this tap does not ask again.
local function No()
    gPendingUpgrade = nil
    Message(nil)
    if cancelUpgradeStartRoom then cancelUpgradeStartRoom() end
    Off()
end

local function Leave(transition)
    return function()
        if TrackingUpgradesExit then TrackingUpgradesExit() end
        GoTo(transition)
    end
end

-- A small round button of the pop-up and the messages.
local function RoundButton(t)
    return Button{
        name = t.name, x = t.x, y = t.y, type = kPush, command = t.command, cancel = t.cancel,
        graphics = { t.image, t.image, t.image },
        Text{ name = 'label', x = 0, y = 0, w = 130, h = 48, label = t.label,
              font = { kFontTitle, 22, kWhite }, flags = kCentered + kNoWrap },
    }
end

-- Below the panel's title band, above its buttons.
local function MessageText(name, key)
    return Text{ name = name, x = 20, y = 64, w = 344, h = 144, label = key,
                 font = { kFontText, 22, kInk }, flags = kHAlignCenter + kVAlignCenter }
end

local mx, my = 440, 230   -- the message panel: right of the room-choice note, which stands in the lobby's left

MakeDialog{
    name = 'dialogupgrade',
    DialogUpgrade{
        name = 'upgrades', x = 0, y = 0, w = kScreenW, h = kScreenH,
        starClickID = 0, starRolloverID = 1, starStandardID = 0,
        -- The title in the bottom left corner, off the hotel's doors (at the
        -- top it stood over the top floor's); Back and Skip come over it.
        Bitmap{ name = 'titleBanner', x = 40, y = 688, image = 'hotel/upgrades_gui/titleplate',
            Text{ name = 'title', x = 0, y = 2, w = 200, h = 48, label = 'upgrades_title',
                  font = { kFontTitle, 24, kInk }, flags = kCentered + kNoWrap },
        },
        Text{ name = 'cashCaption', x = 516, y = 672, w = 160, h = 24, label = 'upgrades_cash',
              font = { kFontTitle, 18, kInk }, flags = kHAlignLeft + kVAlignCenter + kNoWrap },
        Text{ name = 'scoreUpgScreen', x = 516, y = 692, w = 160, h = 32, label = '#',
              font = { kFontTitle, 26, kInk }, flags = kHAlignLeft + kVAlignCenter + kNoWrap },
        Text{ name = 'pricestars', x = 516, y = 728, w = 166, h = 28, label = '#',
              font = { kFontTitle, 18, kWhite }, flags = kHAlignLeft + kVAlignCenter + kNoWrap },
        Bitmap{ name = 'upPop', x = 300, y = 200, image = 'hotel/upgrades_gui/popup',
            Text{ name = 'upgradeName', x = 20, y = 16, w = 344, h = 44, label = '#',
                  font = { kFontTitle, 28, kInk }, flags = kCentered + kNoWrap },
            Text{ name = 'upgradePrice', x = 20, y = 64, w = 344, h = 34, label = '#',
                  font = { kFontTitle, 24, Color(30, 110, 40) }, flags = kCentered + kNoWrap },
            Text{ name = 'upgradeDescription', x = 24, y = 100, w = 336, h = 100, label = '#',
                  font = { kFontText, 18, kInk }, flags = kHAlignCenter + kVAlignTop },
        },
        RoundButton{ name = 'cancelupgrade', x = 364, y = 405, image = 'hotel/upgrades_gui/btn_no',
                     label = 'upgrades_cancel', command = No, cancel = true },
        RoundButton{ name = 'confirmupgrade', x = 518, y = 405, image = 'hotel/upgrades_gui/btn_yes',
                     label = 'upgrades_buy', command = Buy },
        Bitmap{ name = 'gBitmap0001', x = 100, y = 100, image = 'hotel/upgrades_gui/notifier',
            Text{ name = 'gTextWnd0001', x = 12, y = 8, w = 276, h = 44, label = '#',
                  font = { kFontTitle, 22, kInk }, flags = kCentered },
        },
        RoundButton{ name = 'CloseNewRoomAndElevator', x = 0, y = 0, image = 'hotel/upgrades_gui/btn_no',
                     label = 'upgrades_ok', cancel = true,
                     command = function() if hideNotifier then hideNotifier() end end },
        MenuButton{ name = 'continue', x = 724, y = 688, size = 'small', label = 'upgrades_continue',
                    command = Leave('goNext') },
        MenuButton{ name = 'ContinueEndless', x = 724, y = 688, size = 'small', label = 'upgrades_continue',
                    command = function()
                        if TrackingUpgradesExit then TrackingUpgradesExit() end
                        if closeModal then closeModal() end
                    end },
        MenuButton{ name = 'backUp', x = 40, y = 688, size = 'small', label = 'upgrades_back', cancel = true,
                    command = function() if cancelUpgradeStartRoom then cancelUpgradeStartRoom() end end },
        MenuButton{ name = 'skip', x = 40, y = 688, size = 'small', label = 'upgrades_skip',
                    command = function() if SkipTutorial then SkipTutorial() end end },
        MenuButton{ name = 'next', x = 608, y = 294, size = 'small', label = 'upgrades_next',
                    command = function() if nextButtonTutorial then nextButtonTutorial() end end },
        Bitmap{ name = 'message', x = mx, y = my, image = 'hotel/upgrades_gui/popup',
            Text{ name = 'messageTitle', x = 20, y = 16, w = 344, h = 44, label = '#',
                  font = { kFontTitle, 28, kInk }, flags = kCentered + kNoWrap },
            MessageText('msgConfirm', 'purchupgrade_conf_plain'),
            MessageText('msgCantAfford', 'purchase_title'),
            MessageText('msgFullStars', 'fullstars_title'),
            MessageText('msgEndless', 'stars_not_on_endless'),
            RoundButton{ name = 'messageNo', x = 50, y = 220, image = 'hotel/upgrades_gui/btn_no',
                         label = 'upgrades_no', command = No, cancel = true },
            RoundButton{ name = 'messageYes', x = 204, y = 220, image = 'hotel/upgrades_gui/btn_yes',
                         label = 'upgrades_yes', command = Yes },
            RoundButton{ name = 'messageOk', x = 127, y = 220, image = 'hotel/upgrades_gui/btn_yes',
                         label = 'upgrades_ok', command = No, cancel = true },
        },
    },
    DialogUpgradeStarFx{ name = 'starfx', x = 0, y = 0, w = kScreenW, h = kScreenH },
}
SetWindowVisible('message', false)
SetWindowVisible('backUp', false)
SetWindowVisible('next', false)
SetWindowVisible('gBitmap0001', false)
SetWindowVisible('CloseNewRoomAndElevator', false)
-- Between story levels, what the shop took back since the player was last
-- told is named over the shop.
if not Endless() then
    TellRefunds()
end
