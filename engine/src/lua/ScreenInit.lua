-- ScreenInit: the built-in library for screens and dialogs, run once by the
-- window script after its native window API is registered. It holds the
-- constants of alignment, button kinds, message kinds and state keys; the
-- dialog description language (window constructors are defined natively:
-- Button{...} returns an element that runs DoWindow on its table); the
-- modal loops that open a dialog and wait until it closes; the message loop
-- with its message and command queues; deferred calls for the movie
-- functions; timeline jumps for Lua keyframes of 2D animations; and stubs
-- for services this platform does not have.
--
-- Queued messages and commands are taken in the order they arrived.

-- Alignment, wrapping, button kinds, layers, layout values ---------------

kHAlignLeft, kHAlignCenter, kHAlignRight = 0, 1, 2
kVAlignTop, kVAlignCenter, kVAlignBottom = 0, 4, 8
kNoWrap = 16
kPush, kToggle, kRadio = 0, 1, 2
kAllLayers = -1
kCenter = 80000
kMax = 160000
kDefault = 128
kPushButtonAlignment = kHAlignCenter + kVAlignCenter
kRadioButtonAlignment = kHAlignLeft + kVAlignCenter
kToggleButtonAlignment = kHAlignCenter + kVAlignCenter
kTimePause, kTimeDefault = -1, -2

-- Message kinds (the engine's window message kinds) -----------------------

kGeneric = 0
kCloseWindow = 1
kDefaultAction = 2
kButtonPress = 3
kPressAnyKey = 4
kQuitNow = 5
kModalClosed = 6
kTextEditChanged = 7
kCommandOnly = 8
kSliderValChanged = 9
kSliderMouseUp = 10
kSliderPageUp = 11
kSliderPageDown = 12
kLowMemoryWarning = 13
kUserMessageBase = 1000

-- Keys of SetState and of the configuration --------------------------------

kCmdLine = "cmdline"
kLevel = "level"
kSubLevel = "sublevel"
kPause = "pause"
kMute = "mute"
kBreakNow = "breaknow"
kScore = "score"
kGameMode = "gamemode"
kGameOver = "gameover"
kSystemMode = "systemmode"
kMaxLevel = "maxlevel"

kCheatMode = "cheatmode"
kComputerId = "computerid"
kGameName = "gamename"
kGameVersion = "version"
kEncryptionKey = "encryptionkey"
kHiscoreLocalOnly = "hiscorelocal"
kHiscoreAnonymous = "hiscoreanon"

-- Global state -----------------------------------------------------------

gDeferredCommand = nil
gReturnValue = nil
idtable = {}
gParent = {}
gCurrentDefaultStyle = {}
gCurID = 100
gBeginGroup = 0
gClosedWindows = {}
gCommandQueue = {}
gMessageQueue = {}
gDialogTable = {}
gAnimData = {}

local delayedUnloads = {}

-- Colours, the parent list ----------------------------------------------------

function Color(r, g, b, a)
    return { r / 255, g / 255, b / 255, a and a / 255 or 1 }
end

function FColor(r, g, b, a)
    return { r, g, b, a or 1 }
end

function Push(window)
    table.insert(gParent, 1, window)
end

function Pop()
    table.remove(gParent, 1)
end

-- The dialog description language ------------------------------------------

function Creating(typename, t)
end

function CustomCreator(s)
end

function DoWindow(t)
    t.beginGroup = (gBeginGroup == 1) or t.beginGroup
    gBeginGroup = 0
    GenericCreate(t)
    MakeDialog(t)
    PopWindow()
end

function MakeDialog(t)
    local style = gCurrentDefaultStyle
    if t.name ~= nil and t.name ~= "" then
        SetWindowName(t.name)
    end
    for _, element in ipairs(t) do
        element()
    end
    typename = t.typename
    gCurrentDefaultStyle = style
    if typename then
        PostCreate(t, typename)
    end
end

function SetBeginGroup()
    gBeginGroup = 1
end

function BeginGroup()
    return function() SetBeginGroup() end
end

function GetTag(t, key, inherit)
    if t == nil then
        return nil
    end
    local v = t[key]
    if v ~= nil then
        return v
    end
    if not inherit then
        return GetTag(gCurrentDefaultStyle, key, true)
    end
    if t.parent ~= nil then
        return GetTag(t.parent, key, true)
    end
    return nil
end

function SetDefaultStyle(style)
    gCurrentDefaultStyle = style
end

function SetStyle(style)
    return function() SetDefaultStyle(style) end
end

function AppendStyle(style)
    return function()
        style.parent = gCurrentDefaultStyle
        gCurrentDefaultStyle = style
    end
end

function ModifyStyle(style)
    return function()
        for k, v in pairs(style) do
            gCurrentDefaultStyle[k] = v
        end
    end
end

function PopStyle()
    return function()
        if gCurrentDefaultStyle.parent ~= nil then
            gCurrentDefaultStyle = gCurrentDefaultStyle.parent
        end
    end
end

function SetDefault(default)
    return function() end
end

function SelectLayer(layer)
    return function() DoSelectLayer(layer) end
end

function Group(t)
    return function() MakeDialog(t) end
end

function FitToChildren()
    return function() DoFitToChildren() end
end

function SetFocus(name)
    RealSetFocus(name)
end

function DistributeX(n)
    local result = {}
    divisor = n + 1
    for i = 1, n do
        d = i / divisor
        result[i] = d * gDialogWidth
    end
    return result
end

function DistributeY(n)
    local result = {}
    for i = 1, n do
        result[i] = i / (n + 1) * gDialogHeight
    end
    return result
end

-- Messages and modal dialogs -------------------------------------------------

-- The next message: queued ones first (oldest first), otherwise the next one
-- to arrive; commands met on the way run here, in the coroutine. A nil delay
-- returns after one pass at most.
function WaitForMessage(delay, deferQueue)
    while true do
        if not deferQueue and #gMessageQueue > 0 then
            return table.remove(gMessageQueue, 1)
        end
        local message, command = HandleGetMessage(delay)
        if command then
            gYieldResult = command()
        elseif #gCommandQueue > 0 then
            local queued = table.remove(gCommandQueue, 1)
            gYieldResult = queued()
            if message then
                table.insert(gMessageQueue, message)
            end
        else
            return message
        end
    end
end

function FlushMessages()
    while true do
        local message = HandleGetMessage(1)
        if message == nil then
            break
        end
    end
    gCommandQueue = {}
    gMessageQueue = {}
end

function WaitForCloseMessage(id)
    while true do
        local message = WaitForMessage()
        if message then
            gLastMessage = message
            if message.type == kModalClosed then
                if message.name == id then
                    return
                end
                gClosedWindows[message.name] = true
            end
        end
        if gClosedWindows[id] then
            gClosedWindows[id] = nil
            return
        end
    end
end

local function TakeReturnValue()
    local value = gReturnValue
    gReturnValue = nil
    return value
end

-- A screen or dialog file that cannot be read, or that fails while it builds
-- its windows: the log names the file, and the game's OnScreenFailed (when it
-- has one) takes the player back to a working screen. cleared: the screen
-- below is gone too.
local function ScreenFailed(file, err, cleared, modal)
    _ALERT('screen script ' .. tostring(file) .. ' failed: ' .. tostring(err or 'cannot load'))
    if OnScreenFailed then
        OnScreenFailed(file, cleared, modal)
    end
end

-- Loads a dialog's file for the modal window id. A file that cannot be
-- loaded (missing, or a syntax error) is reported and its window closed
-- again, so that the screen below goes on answering; nil then.
local function LoadDialog(file, id)
    local chunk, err = loadfile(file)
    if not chunk then
        PopModal(id)
        ScreenFailed(file, err, false, true)
    end
    return chunk
end

-- Runs a screen's file. Its top level builds windows and does not wait, so
-- an error in it is caught here rather than ending the screen coroutine
-- (which would leave nothing that answers); the half-built screen goes. A
-- file that runs but builds no window would leave an empty screen that
-- answers nothing: it fails the same way.
local function BuildScreen(file, chunk)
    local before = GetModalChildCount()
    local ok, err = pcall(chunk)
    if ok and GetModalChildCount() > before then
        return true
    end
    ClearModalChildren()
    ScreenFailed(file, ok and 'it builds no window' or err, true, false)
    return false
end

local function Pack(...)
    return { n = select('#', ...), ... }
end

-- Runs a dialog's file in a coroutine of its own that passes each of its
-- yields on (ForwardYield) and each resume's values back in: the file may
-- wait or open a dialog while it is read (a protected call cannot wait),
-- and an error in it is still caught. True, or false and the error.
local function RunCaught(chunk)
    local co = coroutine.create(chunk)
    local result = Pack(coroutine.resume(co))
    while result[1] and coroutine.status(co) == "suspended" do
        result = Pack(coroutine.resume(co, ForwardYield(unpack(result, 2, result.n))))
    end
    return result[1], result[2]
end

-- Runs a dialog's file in the modal window id; a file that fails while it
-- is read is reported and its window closed, so that the screen below goes
-- on answering. False then.
local function BuildDialog(file, chunk, id)
    local ok, err = RunCaught(chunk)
    if not ok then
        PopModal(id)
        ScreenFailed(file, err, false, true)
    end
    return ok
end

function DoModal(file)
    local id = PushModal(file)
    local chunk = LoadDialog(file, id)
    if not chunk or not BuildDialog(file, chunk, id) then
        return nil
    end
    DoFitToChildren()
    WaitForCloseMessage(id)
    return TakeReturnValue()
end

-- A screen of the screen flow opened over the current one. Its file only
-- builds windows (it does not wait while it is read), so an error in it is
-- caught: its window closes again and the screen below goes on answering.
function DoScreenModal(file)
    local id = PushModal(file)
    local chunk = LoadDialog(file, id)
    if not chunk then
        return nil
    end
    local before = GetModalChildCount()
    local ok, err = pcall(chunk)
    if not ok or GetModalChildCount() <= before then
        PopModal(id)
        ScreenFailed(file, ok and 'it builds no window' or err, false, true)
        return nil
    end
    DoFitToChildren()
    WaitForCloseMessage(id)
    return TakeReturnValue()
end

function DoMainWindow(file)
    local id = PushModal(file)
    local depth = GetWindowDepth()
    local chunk = LoadDialog(file, id)
    if not chunk or not BuildDialog(file, chunk, id) then
        return
    end
    DoFitToChildren()
    repeat
        gLastMessage = WaitForMessage()
    until GetWindowDepth() < depth
end

function DisplayDialog(t)
    local file = t[1]
    if file == nil or file == "" then
        DebugOut("DisplayDialog called with empty script; aborting")
        return
    end
    local id = PushModal(file)
    gDialogTable = t
    local chunk = LoadDialog(file, id)
    if not chunk or not BuildDialog(file, chunk, id) then
        return nil
    end
    WaitForCloseMessage(id)
    return TakeReturnValue()
end

-- The screen in the current modal window is replaced by the file's; a file
-- that cannot be read leaves the current screen as it is.
-- (Before any screen has been shown there is nothing to keep: that counts
-- as cleared.)
function SwapToModal(file)
    local chunk, err = loadfile(file)
    if not chunk then
        ScreenFailed(file, err, not gScreenShown, false)
        return
    end
    ClearModalChildren()
    if BuildScreen(file, chunk) then
        gScreenShown = true
        DoFitToChildren()
    end
end

function ModalReturn(value)
    gReturnValue = value
end

function CloseWindow(value)
    PostMessage(CreateCloseMessage())
    if value ~= nil then
        ModalReturn(value)
    end
end

function PopModal(name)
    DoPopModal(name)
end

function Pause(ms, waitForKey)
    local finish = GetTimer() + ms
    while GetTimer() < finish do
        local message = WaitForMessage(finish - GetTimer(), true)
        if message then
            if message.type == kPressAnyKey and waitForKey then
                return
            end
            table.insert(gMessageQueue, message)
        end
    end
end

function Yield(...)
    return coroutine.yield(...)
end

-- Runs a description file as a Lua function (not through dofile, a C call a
-- coroutine cannot yield across), so a file may itself wait for messages or
-- open a dialog. Errors propagate as dofile's would.
function ReadFile(file)
    local chunk, err = loadfile(file)
    if not chunk then
        error(err, 2)
    end
    return chunk()
end

function DisplaySplash(movie, image, ms)
    local id = PushModal("DisplaySplash")
    local translate = GetTag({}, "translate") or false
    local allowInput = GetTag({}, "allowInput") or false
    local disableAbort = GetTag({}, "disableAbort") or false
    inMovie = StartMovie(movie, translate, allowInput)
    local finish = GetTimer() + ms
    if not inMovie then
        local overlay = GetTag({}, "splashoverlay") or Group({})
        if not image then
            return
        end
        MakeDialog({ Bitmap({ name = "splashimage", image = image, autoscale = true, overlay }) })
        UpdateWindow()
        Pause(50)
        UpdateWindow()
        Pause(50)
    end
    if inMovie or ImageLoaded("splashimage") then
        while true do
            local message = WaitForMessage(1)
            if not inMovie and GetTimer() > finish then
                DebugOut("timeout!")
                break
            end
            if message then
                if message.type == kCloseWindow then
                    DebugOut("message == kCloseWindow")
                    break
                elseif message.type == kModalClosed then
                    if message.name == id then
                        DebugOut("message == kModalClosed")
                        break
                    end
                    gClosedWindows[message.name] = true
                elseif message.type == kPressAnyKey and not disableAbort then
                    break
                end
            end
            if inMovie and not IsMoviePlaying() then
                break
            end
        end
    end
    if inMovie then
        StopMovie()
    end
    PopModal(id)
end

-- Deferred calls: run outside the coroutine, the result handed back --------

local function Defer(f)
    gDeferredCommand = f
    return coroutine.yield()
end

function StartMovie(movie, translate, allowInput)
    return Defer(function()
        DebugOut("StartMovie: Movie:" .. tostring(movie) .. " Translate:" .. tostring(translate) ..
            "  AllowInput:" .. tostring(allowInput))
        local result = _StartMovie(movie, translate, allowInput)
        DebugOut("StartMovie xResult = " .. tostring(result))
        return result
    end)
end

function IsMoviePlaying()
    return Defer(function() return _IsMoviePlaying() end)
end

function SetMovieVariable(name, value)
    return Defer(function() return _SetMovieVariable(name, value) end)
end

function GetMovieVariable(name, default)
    return Defer(function() return _GetMovieVariable(name, default) end)
end

-- Wrappers of the native API ------------------------------------------------

function GetString(id, p1, p2, p3, p4, p5)
    local function text(p)
        if p == nil or p == false then
            return ""
        end
        return tostring(p)
    end
    return _GetString(id, text(p1), text(p2), text(p3), text(p4), text(p5))
end

function SetBitmap(name, image, scale)
    _SetBitmap(name, image, scale or 1)
end

function SetState(key, value)
    if value == true then
        value = 1
    elseif value == false then
        value = 0
    end
    _SetState(tostring(key), tostring(value))
end

function RegisterHotkey(hotkey, buttonName)
    if hotkey and buttonName then
        _RegisterHotkey(hotkey, buttonName)
    end
end

function Load(spec, t)
    _Load(spec, t or "")
end

function Unload(spec, t)
    _Unload(spec, t or "")
end

function DelayedUnload(spec, t)
    table.insert(delayedUnloads, { spec, t })
end

function Flush()
    local list = delayedUnloads
    delayedUnloads = {}
    for _, pair in ipairs(list) do
        Unload(pair[1], pair[2])
    end
end

-- Each closure keeps its own arguments (args only shows the latest ones).
function GetClosure(f, ...)
    local own = { ... }
    args = own
    return function() return f(toparams(own)) end
end

-- Timeline jumps for Lua keyframe actions ------------------------------------

function Gosub(timeline, keyframe)
    table.insert(thisAnim.stack, thisAnim.current)
    thisAnim.switchtotimeline = timeline
    if keyframe ~= nil then
        thisAnim.jumpto = keyframe
    end
end

function Returnsub()
    local n = #thisAnim.stack
    if n == 0 then
        _ALERT("Error! Animation stack empty, but Returnsub() was called!")
        return
    end
    local record = thisAnim.stack[n]
    table.remove(thisAnim.stack, n)
    thisAnim.switchtotimeline = record.a
    thisAnim.jumpto = record.kf + 1
end

function GotoFrame(keyframe)
    thisAnim.jumpto = keyframe
end

function GotoTimeline(timeline, keyframe)
    thisAnim.timeline = timeline
    if keyframe ~= nil then
        thisAnim.jumpto = keyframe
    end
end

-- Services of other platforms ---------------------------------------------------

local function Nothing() end
local function Zero() return 0 end

FB_SetState = Nothing
FBPauseAudio = Nothing
Facebook_PostNewsStream = Nothing
Facebook_PostPhoto = Nothing
Facebook_FriendList = Nothing
Facebook_TriggerMedalPopup = Nothing
Facebook_StartLogin = Nothing
Facebook_UpdateLogin = Nothing
Facebook_StopLogin = Nothing
Facebook_StartLogout = Nothing
Facebook_UpdateLogout = Nothing
Facebook_StopLogout = Nothing
Facebook_IsLoggedIn = Nothing
Facebook_SaveCurrentUser = Nothing
Facebook_LogoutCurrentUser = Nothing
Facebook_RemoveRequest = Nothing
SetGlobalIntPreference = Nothing
CommitQueuedSaves = Nothing
FB_GetScreenWidth = Zero
FB_GetScreenHeight = Zero
GetModalWindowTime = Zero
GetGlobalIntPreference = Zero
function FB_GetTopModalWindow() return "" end
function IsModalWindowOpen() return false end
function Facebook_IsVersionTwo() return false end
