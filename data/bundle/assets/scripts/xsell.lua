-- "More Games": the cross-promotion dialog, filled from xsell/xsell.xml by
-- its window. A tap on a game's button or link opens the game's page.
ReadFile('scripts/menustyle.lua')

local function GameButton(n, y)
    return Button{ name = 'xsellbutton' .. n, x = 110, y = y, type = kPush,
                   graphics = { 'xsell/game' .. n, 'xsell/game' .. n, 'xsell/game' .. n },
                   command = function() LaunchGameLink(n) end }
end

MakeDialog{
    name = 'xsell',
    Panel{
        w = 640, h = 560, image = 'backgrounds/panel',
        TitleText{ x = 0, y = 28, w = 640, label = 'xsell_title' },
        XSellWindow{
            -- The placements below are the centres of the buttons and logos.
            name = 'xsellwindow', x = 0, y = 0, w = 640, h = 560, autoexpand = true,
            BodyText{ name = 'centertext1', x = 40, y = 88, w = 560, h = 30, label = '#', size = 20 },
            GameButton(1, 190),
            BodyText{ name = 'descrip1', x = 200, y = 150, w = 400, h = 90, label = '#', size = 18,
                      flags = kHAlignLeft + kVAlignCenter },
            GameButton(2, 310),
            BodyText{ name = 'descrip2', x = 200, y = 270, w = 400, h = 90, label = '#', size = 18,
                      flags = kHAlignLeft + kVAlignCenter },
            BodyText{ name = 'centertext2', x = 40, y = 380, w = 560, h = 30, label = '#', size = 18 },
            Button{ name = 'gamesite', x = 320, y = 436, type = kPush,
                    graphics = { 'xsell/sitelogo', 'xsell/sitelogo', 'xsell/sitelogo' },
                    command = function() LaunchGameLink(0) end },
        },
        MenuButton{ name = 'close', x = 220, y = 484, size = 'small', label = 'close', close = true,
                    cancel = true },
    },
}

SetupXSell()
