-- A yes/no question; the text is in gConfirmText, the answer is 'yes' or 'no'.
ReadFile('scripts/menustyle.lua')

MakeDialog{
    name = 'confirm',
    Panel{
        w = 560, h = 300, image = 'backgrounds/panel_small',
        BodyText{ name = 'question', x = 40, y = 60, w = 480, h = 100, label = '#' .. (gConfirmText or ''),
                  size = 24, flags = kCentered },
        MenuButton{ name = 'yes', x = 50, y = 196, size = 'small', label = 'chooseplayer_yes', close = true },
        MenuButton{ name = 'no', x = 310, y = 196, size = 'small', label = 'chooseplayer_no', close = true,
                    cancel = true, default = true },
    },
}
