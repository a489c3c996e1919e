-- The main menu. The MainMenu window draws the lobby picture, the heroine and
-- the troublemaker and the six sign buttons of "hotel/mainmenu/mainmenubuttons";
-- this script adds the title, the welcome sign, the smaller buttons and the
-- functions the menu calls when a sign is pressed.
ReadFile('scripts/menustyle.lua')

-- The menu asks for its six signs when its buttons appear, after its wait of 12 ticks:
-- their atlas is packed in the background meanwhile, once a run.
if not gMenuSignsAsked then
    gMenuSignsAsked = true
    Load('scripts/assetgroups.lua', 'mainmenusigns')
end

-- Touch areas of the six signs (screen pixels), in the order of their frames:
-- story, endless shift, options, the hotel's star plaque (no action), help,
-- tell a friend.
mainmenu_button1 = { x1 = 724, y1 = 214, x2 = 996, y2 = 298 }
mainmenu_button2 = { x1 = 724, y1 = 306, x2 = 996, y2 = 390 }
mainmenu_button3 = { x1 = 744, y1 = 400, x2 = 976, y2 = 460 }
mainmenu_button4 = { x1 = 278, y1 = 470, x2 = 478, y2 = 526 }
mainmenu_button5 = { x1 = 744, y1 = 468, x2 = 976, y2 = 528 }
mainmenu_button6 = { x1 = 744, y1 = 536, x2 = 976, y2 = 596 }

local function NeedPlayer(transition)
    -- Progress is kept per player: without one, sign a player in first.
    if GetNumUsers and GetNumUsers() == 0 then
        gAfterChoosePlayer = transition
        GoTo('goChoosePlayer')
    else
        GoTo(transition)
    end
end

-- The quit question of the Quit button is the one the system's close request
-- asks. Its file runs as a Lua function here: read with ReadFile, the dialog
-- could not wait for its answer.
function AskToQuit()
    local chunk = loadfile('scripts/quitverify.lua')
    if chunk then
        chunk()
    end
end

function StoryModeButton() NeedPlayer('goMetamap') end
function EndlessShiftButton() NeedPlayer('goMetamapEndless') end
function OptionsButton() GoTo('goOptions') end
function HelpButton() GoTo('goHelp') end
-- Tell a Friend found no mail program: say so and how to mend it.
function ShowNoMailProgram()
    gMessageText = GetString('tellafriend_nomail')
    DoModal('scripts/message.lua')
end

-- Runs when the menu's signs exist (the first time after the common assets
-- have loaded) and again whenever the menu rebuilds them.
function AfterLoading()
    local players = GetNumUsers and GetNumUsers() or 0
    SetWindowVisible('changeplayer', players > 0)
    SetWindowVisible('newplayer', players == 0)
    SetWindowVisible('greeting', players == 0)
    if resetCursor then
        resetCursor()
    end
end

MakeDialog{
    name = 'mainmenu',
    MainMenu{
        name = 'menu', x = 0, y = 0, w = kScreenW, h = kScreenH,
        Bitmap{ name = 'title', x = 60, y = 12, image = 'hotel/mainmenu/title' },
        -- Where the two idle animations stand.
        Window{ name = 'olvi_head', x = 0, y = 470, w = 200, h = 298 },
        Window{ name = 'drimsa', x = 552, y = 314, w = 92, h = 78 },
        -- The welcome sign: a greeting for everybody until a player is on duty.
        Text{ name = 'greeting', x = 720, y = 104, w = 280, h = 44, label = 'mainmenu_welcome',
              font = { kFontTitle, 26, kBrass }, flags = kCentered + kNoWrap },
        Text{ name = 'welcome1', x = 720, y = 104, w = 280, h = 44, label = '#',
              font = { kFontTitle, 28, kCream }, flags = kCentered + kNoWrap },
        Text{ name = 'welcome2', x = 720, y = 104, w = 280, h = 44, label = '#',
              font = { kFontTitle, 28, kInk }, flags = kCentered + kNoWrap },
        Text{ name = 'welcome3', x = 720, y = 104, w = 280, h = 44, label = '#',
              font = { kFontTitle, 28, kCream }, flags = kCentered + kNoWrap },
        MenuButton{ name = 'changeplayer', x = 760, y = 150, size = 'small', label = 'mainmenu_change_player',
                    command = function() GoTo('goChoosePlayer') end },
        MenuButton{ name = 'newplayer', x = 760, y = 150, size = 'small', label = 'mainmenu_new_player',
                    command = function() GoTo('goChoosePlayer') end },
        -- The row along the pavement.
        MenuButton{ name = 'btn_hiscores', x = 208, y = 686, size = 'small', label = 'mainmenu_high_scores',
                    command = function() GoTo('goHiscore') end },
        MenuButton{ name = 'btn_credits', x = 412, y = 686, size = 'small', label = 'mainmenu_credits',
                    command = function() GoTo('goCredits') end },
        MenuButton{ name = 'btn_xsell', x = 616, y = 686, size = 'small', label = 'mainmenu_more_games',
                    command = function() DoModal('scripts/xsell.lua') end },
        MenuButton{ name = 'btn_quit', x = 820, y = 686, size = 'small', label = 'mainmenu_quit',
                    command = AskToQuit },
        Text{ name = 'copyright', x = 0, y = 744, w = kScreenW, h = 22, label = 'copyright',
              font = { kFontText, 14, kCream }, flags = kCentered + kNoWrap },
    },
}

-- The welcome lines share one place: the first carries the greeting, the
-- other two are kept for the menu's own use but not shown.
SetWindowVisible('greeting', false)
SetWindowVisible('welcome2', false)
SetWindowVisible('welcome3', false)
SetWindowVisible('changeplayer', false)
SetWindowVisible('newplayer', false)
