-- Signing in a new player: a name field and two buttons. "Create" shows only
-- while the field holds a name; a name already on the list is refused, and
-- a character the field cannot take is explained below it, in the same
-- place: the next key typed takes the "already in use" note away.
ReadFile('scripts/menustyle.lua')

local function Create()
    local name = GetLabel('nameedit')
    if name == '' then
        return
    end
    if IsNameInUse(name) then
        SetWindowVisible('refused', false)
        SetWindowVisible('nameinuse', true)
        return
    end
    CreateNewUser(name)
    if DismissKeyboard then DismissKeyboard() end
    CloseWindow('create')
end

MakeDialog{
    name = 'newplayer',
    Panel{
        w = 560, h = 320, image = 'backgrounds/panel_small',
        TitleText{ x = 0, y = 26, w = 560, label = 'chooseplayer_entername', size = 32 },
        Bitmap{ name = 'namefield', x = 80, y = 96, image = 'backgrounds/line_in',
                TextEdit{ name = 'nameedit', x = 16, y = 8, w = 368, h = 40, length = 16, utf8 = true,
                          label = GetString('chooseplayer_defaultname'), clearinitial = true, enablewindow = 'create',
                          refusedwindow = 'refused', stalewindow = 'nameinuse',
                          font = { kFontTitle, 26, kInk }, flags = kHAlignLeft + kVAlignCenter + kNoWrap } },
        BodyText{ name = 'nameinuse', x = 40, y = 160, w = 480, h = 28, label = 'chooseplayer_nameinuse',
                  size = 18, color = kGuestColors.red },
        BodyText{ name = 'refused', x = 40, y = 160, w = 480, h = 28, label = '#', size = 18,
                  color = kGuestColors.red },
        MenuButton{ name = 'create', x = 50, y = 220, size = 'small', label = 'chooseplayer_ok',
                    default = true, command = Create },
        MenuButton{ name = 'cancelnew', x = 310, y = 220, size = 'small', label = 'chooseplayer_cancel',
                    cancel = true, close = true },
    },
}

SetWindowVisible('nameinuse', false)
SetWindowVisible('refused', false)
SetWindowVisible('create', false)
SetFocus('nameedit')
