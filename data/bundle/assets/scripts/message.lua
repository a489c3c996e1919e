-- A short notice with one button; the text is in gMessageText. The notice
-- also tells of a damaged string table: its button then reads "OK" as it is.
ReadFile('scripts/menustyle.lua')

local okLabel = 'chooseplayer_ok'
if _GetString and _GetString(okLabel) == '#####' then
    okLabel = '#OK'
end

-- A long text (a notice naming several players) takes a smaller font and
-- the room down to the button, so that none of it is cut off.
local text = gMessageText or ''
local long = #text > 170

MakeDialog{
    name = 'message',
    Panel{
        w = 560, h = 300, image = 'backgrounds/panel_small',
        BodyText{ name = 'text', x = 40, y = 60, w = 480, h = long and 128 or 100, label = '#' .. text,
                  size = long and 20 or 24, flags = kCentered },
        MenuButton{ name = 'ok', x = 180, y = 196, size = 'small', label = okLabel, close = true,
                    cancel = true, default = true },
    },
}
