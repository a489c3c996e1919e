-- The main loop: opens the window that holds every screen, shows the first
-- screen through the screen flow and then runs the screens' messages and
-- commands for as long as the program runs. The game runs this file once at
-- start-up; the function it returns becomes the screen coroutine.

return function()
    -- The menu's pictures are packed into one atlas on the loader thread; the menu's
    -- windows take them from there once it is built (a window that asked earlier would
    -- keep the unpacked picture), so the first screen waits for it. Asked for first, so
    -- that the loader works while the lines below run.
    Load('scripts/assetgroups.lua', 'mainmenu')
    -- The rooms' and the laundry's touch areas, read when a level builds its board.
    ReadFile('scripts/roomareas.lua')
    -- The service posts' touch areas and the hotels' post positions.
    ReadFile('scripts/postlayout.lua')
    -- The hotels' ambient effect places.
    ReadFile('scripts/venuefx.lua')
    PushModal('mainloop')
    WaitForAssets()
    if doTransition then
        -- "start" leads from the main menu to itself: the flow shows the
        -- menu in this window and starts its music.
        doTransition('start')
    else
        SwapToModal('scripts/mainmenu.lua')
    end
    while true do
        WaitForMessage()
    end
end
