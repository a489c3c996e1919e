-- Asks whether to close the game. The game runs this file when the system
-- asks the program to quit; it normally arrives as a command of the screen
-- loop, and is queued as one when the loop is busy elsewhere.

local function AskToQuit()
    if gQuitDialogOpen then
        return
    end
    gQuitDialogOpen = true
    local answer = DoModal('scripts/quitdialog.lua')
    gQuitDialogOpen = nil
    -- The game sets it with each quit request; a later question from a menu
    -- must not read this one's.
    gQuitLosesLevel = nil
    if answer == 'quit_yes' then
        PostMessage(CreateNamedMessage(kQuitNow, 'quit'))
    elseif PauseAnimations then
        -- The quit request paused the level's animations; staying resumes them.
        PauseAnimations(false)
    end
end

if coroutine.running() then
    AskToQuit()
else
    table.insert(gCommandQueue, AskToQuit)
end
