-- Tells the player what the shop took back and why: the purchases made for
-- a level that was then lost, left or abandoned at the game's end. The
-- sentence is in gRefundText; one button closes the notice.
ReadFile('scripts/menustyle.lua')

-- The list of purchases can be long (a whole hotel's shop): a longer notice
-- takes a taller panel, and the longest a smaller font, so that none of it
-- is cut off. At size 21 a line of the 480-wide box holds about 46
-- characters and takes 26 pixels; at 18, about 54 and 22.
local text = gRefundText or ''
local sizes = {
    { upTo = 170, h = 300, image = 'backgrounds/panel_small', font = 21 },
    { upTo = 300, h = 380, image = 'backgrounds/panel_pause', font = 21 },
    { upTo = 440, h = 470, image = 'backgrounds/panel_options', font = 21 },
    { h = 470, image = 'backgrounds/panel_options', font = 18 },
}
local fit = sizes[#sizes]
for _, size in ipairs(sizes) do
    if size.upTo and #text <= size.upTo then
        fit = size
        break
    end
end

MakeDialog{
    name = 'refunds',
    Panel{
        w = 560, h = fit.h, image = fit.image,
        TitleText{ x = 0, y = 30, w = 560, label = 'upgrades_refunded_title', size = 34 },
        BodyText{ name = 'text', x = 40, y = 82, w = 480, h = fit.h - 196, label = '#' .. text,
                  size = fit.font, flags = kCentered },
        MenuButton{ name = 'ok', x = 180, y = fit.h - 96, size = 'small', label = 'chooseplayer_ok', close = true,
                    cancel = true, default = true },
    },
}
