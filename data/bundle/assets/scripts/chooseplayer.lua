-- Choose player: the staff list of up to ten players, with buttons to sign
-- in a new player, delete one and take the chosen one on duty. The
-- ChoosePlayerWindow hands the list to UpdatePlayerChoices.
ReadFile('scripts/menustyle.lua')

local kMaxPlayers = 10

-- A player's name shown as typed: markup characters are escaped.
local function AsTyped(text)
    return (string.gsub(text, '[<\\]', '\\%0'))
end

-- Fills the ten name buttons: the players' names, the current one chosen,
-- the rest hidden.
function UpdatePlayerChoices(current, count, names)
    gPlayerCount = count
    for i = 0, kMaxPlayers - 1 do
        local name = 'button' .. i
        local player = names[i + 1]
        if player then
            SetLabel(name, AsTyped(player))
            SetWindowVisible(name, true)
        else
            SetWindowVisible(name, false)
        end
    end
    if count > 0 then
        SetButtonToggleState('button' .. Clamp(current, 0, kMaxPlayers - 1), true)
    end
    SetWindowVisible('delete', count > 0)
    SetWindowVisible('ok', count > 0)
    SetWindowVisible('empty', count == 0)
end

local function Leave(value)
    if closeModal then
        closeModal()
    end
    CloseWindow(value)
end

local function NewPlayer()
    if (gPlayerCount or 0) >= kMaxPlayers then
        gMessageText = GetString('chooseplayer_full')
        DoModal('scripts/message.lua')
        return
    end
    if DoModal('scripts/newplayer.lua') == 'create' and SetPlayerChoices then
        SetPlayerChoices()
    end
end

local function DeletePlayer()
    local index = GetCurrentSelectedUser()
    gConfirmText = GetString('chooseplayer_confirmdelete', AsTyped(GetSelectedPlayerName()))
    if DoModal('scripts/confirm.lua') == 'yes' then
        DeleteUser(index)
        SetPlayerChoices()
    end
end

local function TakeOnDuty()
    SetCurrentUser(GetCurrentSelectedUser())
    local next = gAfterChoosePlayer
    gAfterChoosePlayer = nil
    if next then
        -- The player asked for a game mode: go there; the flow closes this dialog.
        GoTo(next)
        return
    end
    if SetWelcomeName then SetWelcomeName() end
    if loadButtons then loadButtons() end
    Leave('ok')
end

local function PlayerButton(i)
    -- Two columns of five.
    local x = 40 + Floor(i / 5) * 250
    local y = 112 + (i % 5) * 60
    return Button{ name = 'button' .. i, x = x, y = y, type = kRadio, beginGroup = (i == 0),
                   graphics = { 'buttons/player_off', 'buttons/player_on', 'buttons/player_off_over',
                                'buttons/player_on_over' },
                   -- The name stops short of the key on the right of the button.
                   Text{ name = 'label', x = 14, y = 0, w = 166, h = 52, label = '#',
                         font = { kFontTitle, 22, kInk }, flags = kHAlignLeft + kVAlignCenter + kNoWrap } }
end

local list = {
    name = 'chooseplayerwindow', x = 0, y = 0, w = 560, h = 600,
    TitleText{ x = 0, y = 24, w = 560, label = 'chooseplayer_title', size = 40 },
    BodyText{ name = 'hint', x = 40, y = 76, w = 480, h = 28, label = 'chooseplayer_hint', size = 18 },
    BodyText{ name = 'empty', x = 100, y = 200, w = 360, h = 60, label = 'chooseplayer_empty', size = 22 },
}
for i = 0, kMaxPlayers - 1 do
    list[#list + 1] = PlayerButton(i)
end
list[#list + 1] = MenuButton{ name = 'new', x = 40, y = 430, size = 'small', label = 'chooseplayer_new',
                              command = NewPlayer }
list[#list + 1] = MenuButton{ name = 'delete', x = 320, y = 430, size = 'small', label = 'chooseplayer_delete',
                              command = DeletePlayer }
list[#list + 1] = MenuButton{ name = 'ok', x = 40, y = 510, size = 'small', label = 'chooseplayer_ok',
                              default = true, command = TakeOnDuty }
list[#list + 1] = MenuButton{ name = 'cancel', x = 320, y = 510, size = 'small', label = 'chooseplayer_cancel',
                              cancel = true, command = function() gAfterChoosePlayer = nil; Leave('cancel') end }

MakeDialog{
    name = 'chooseplayer',
    Panel{ w = 560, h = 600, image = 'backgrounds/panel_tall', ChoosePlayerWindow(list) },
}

-- Nobody on the staff list yet: ask for a name straight away.
if (gPlayerCount or 0) == 0 then
    table.insert(gCommandQueue, NewPlayer)
end
