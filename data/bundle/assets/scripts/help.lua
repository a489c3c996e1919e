-- Help: the pages "help/help1" to "help/help<kHelpPages>", turned with the
-- two arrows; the pages load behind the loading bar first.
ReadFile('scripts/menustyle.lua')

kHelpPages = 6
gHelpPage = 1

local function ShowPage(n)
    gHelpPage = Clamp(n, 1, kHelpPages)
    ShowHelpImages(gHelpPage)
    SetLabel('page', GetString('help_page', gHelpPage, kHelpPages))
    SetWindowVisible('previous', gHelpPage > 1)
    SetWindowVisible('next', gHelpPage < kHelpPages)
    UpdateWindow()
end

-- The pages load in the background; the loading screen covers the help
-- screen until they are in. It opens as a command of the screen loop: a
-- dialog cannot wait for messages while this file is being read.
Load('scripts/assetgroups.lua', 'helppages')
table.insert(gCommandQueue, function() DoModal('scripts/loading.lua') end)

MakeDialog{
    name = 'help',
    HelpWindow{
        name = 'helpwindow', x = 0, y = 0, w = kScreenW, h = kScreenH,
        MenuButton{ name = 'previous', x = 40, y = 696, size = 'small', label = 'help_previous',
                    command = function() ShowPage(gHelpPage - 1) end },
        Text{ name = 'page', x = 262, y = 704, w = 240, h = 40, label = '#',
              font = { kFontTitle, 22, kCream }, flags = kCentered + kNoWrap },
        MenuButton{ name = 'next', x = 522, y = 696, size = 'small', label = 'help_next',
                    command = function() ShowPage(gHelpPage + 1) end },
        MenuButton{ name = 'back', x = 784, y = 696, size = 'small', label = 'back', cancel = true,
                    command = function() GoTo('goMainMenu') end },
    },
}

ShowPage(1)
