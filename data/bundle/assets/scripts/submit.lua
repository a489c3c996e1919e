-- Sending the best score (or the medals) to the online tables. The player
-- types a display name, or an account name and password ("I have an
-- account"), which can be remembered. The SubmitWindow fills nothing itself:
-- GetLuaServerSubmitSetupVars sets gNameEdit, gAccountEdit, gRemember,
-- gMedalsMode and gEligibleScore; the window shows "submittoserver" while a
-- field holds text, polls the request and closes the dialog on success.
ReadFile('scripts/menustyle.lua')

local medals = gSubmitMedals and true or false
if GetLuaServerSubmitSetupVars then
    GetLuaServerSubmitSetupVars(medals)
end

local kFormWindows = { 'useaccount', 'namecaption', 'namefield', 'accountcaption', 'accountfield',
                       'passcaption', 'passfield', 'remember', 'remembered', 'cancel' }

local function UsingAccount()
    return GetButtonToggleState('useaccount')
end

-- Shows the fields of the chosen way of sending.
local function ShowFields()
    local account = UsingAccount()
    SetWindowVisible('namecaption', not account)
    SetWindowVisible('namefield', not account)
    SetWindowVisible('accountcaption', account)
    SetWindowVisible('accountfield', account)
    SetWindowVisible('passcaption', account)
    SetWindowVisible('passfield', account)
    SetWindowVisible('remember', account)
    SetWindowVisible('remembered', account and gRemember and GetLabel('passedit') == '')
    local typed = GetLabel(account and 'accountedit' or 'nameedit') ~= ''
    SetWindowVisible('submittoserver', typed)
    SetFocus(account and 'accountedit' or 'nameedit')
end

-- true: the request is under way (only the progress line shows);
-- false: the form again.
function SwitchModes(sending)
    for _, name in ipairs(kFormWindows) do
        SetWindowVisible(name, not sending)
    end
    SetWindowVisible('submittoserver', false)
    SetWindowVisible('submitconnect', sending)
    SetWindowVisible('submiterror', false)
    SetWindowVisible('submiterrorok', false)
    if not sending then
        ShowFields()
    end
end

local function Send()
    if UsingAccount() then
        -- The password travels as an argument only.
        SubmitToServer('', GetLabel('accountedit'), GetLabel('passedit'), GetButtonToggleState('remember'), medals)
    else
        SubmitToServer(GetLabel('nameedit'), '', '', false, medals)
    end
end

local function Field(name, x, y, t)
    return Bitmap{ name = name, x = x, y = y, image = 'backgrounds/line_in',
                   TextEdit{ name = t.name, x = 16, y = 8, w = 368, h = 40, length = 20, password = t.password,
                             label = '', font = { kFontTitle, 24, kInk },
                             flags = kHAlignLeft + kVAlignCenter + kNoWrap } }
end

local function Caption(name, y, label)
    return BodyText{ name = name, x = 80, y = y, w = 400, h = 26, label = label, size = 18,
                     flags = kHAlignLeft + kVAlignCenter }
end

local intro = medals and GetString('submit_medals') or GetString('submit_score', tostring(gEligibleScore or 0))

MakeDialog{
    name = 'submit',
    Panel{
        w = 560, h = 600, image = 'backgrounds/panel_tall',
        SubmitWindow{
            name = 'submitwindow', x = 0, y = 0, w = 560, h = 600,
            TitleText{ x = 0, y = 26, w = 560, label = medals and 'submit_title_medals' or 'submit_title', size = 34 },
            BodyText{ name = 'intro', x = 40, y = 80, w = 480, h = 30, label = '#' .. intro, size = 20 },
            CheckBox{ name = 'useaccount', x = 62, y = 122, label = 'submit_useaccount', command = ShowFields },
            Caption('namecaption', 188, 'submit_name'),
            Field('namefield', 80, 216, { name = 'nameedit' }),
            Caption('accountcaption', 188, 'submit_account'),
            Field('accountfield', 80, 216, { name = 'accountedit' }),
            Caption('passcaption', 282, 'submit_password'),
            Field('passfield', 80, 310, { name = 'passedit', password = true }),
            CheckBox{ name = 'remember', x = 62, y = 376, label = 'submit_remember' },
            BodyText{ name = 'remembered', x = 80, y = 430, w = 400, h = 26, label = 'submit_remembered', size = 16,
                      color = kGuestColors.blue, flags = kHAlignLeft + kVAlignCenter },
            BodyText{ name = 'submitconnect', x = 40, y = 250, w = 480, h = 60, label = 'submit_connecting', size = 22 },
            BodyText{ name = 'submiterror', x = 40, y = 200, w = 480, h = 160, label = '#', size = 20,
                      color = kGuestColors.red },
            MenuButton{ name = 'submittoserver', x = 50, y = 500, size = 'small', label = 'submit_send',
                        default = true, command = Send },
            MenuButton{ name = 'cancel', x = 310, y = 500, size = 'small', label = 'submit_cancel',
                        cancel = true, command = function() CloseWindow('cancel') end },
            MenuButton{ name = 'submiterrorok', x = 180, y = 500, size = 'small', label = 'submit_ok',
                        command = function() CloseWindow('failed') end },
        },
    },
}

SetLabel('nameedit', gNameEdit or '')
SetLabel('accountedit', gAccountEdit or '')
SetButtonToggleState('useaccount', (gAccountEdit or '') ~= '')
SetButtonToggleState('remember', gRemember and true or false)
SwitchModes(false)
