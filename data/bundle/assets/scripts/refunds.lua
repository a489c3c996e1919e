-- Tells the player what the shop took back and why: the purchases made for
-- a level that was then lost, left or abandoned at the game's end. The
-- sentence is in gRefundText; one button closes the notice.
ReadFile('scripts/menustyle.lua')

MakeDialog{
    name = 'refunds',
    Panel{
        w = 560, h = 300, image = 'backgrounds/panel_small',
        TitleText{ x = 0, y = 30, w = 560, label = 'upgrades_refunded_title', size = 34 },
        BodyText{ name = 'text', x = 40, y = 82, w = 480, h = 104, label = '#' .. (gRefundText or ''),
                  size = 21, flags = kCentered },
        MenuButton{ name = 'ok', x = 180, y = 204, size = 'small', label = 'chooseplayer_ok', close = true,
                    cancel = true, default = true },
    },
}
