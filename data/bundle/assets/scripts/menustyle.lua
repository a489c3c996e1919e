-- The common look of the menu screens and dialogs: fonts, colours, sizes and
-- small builders for buttons, check boxes, titles and panels. Every screen
-- script reads this file first with ReadFile('scripts/menustyle.lua').
-- The screen is 1024 x 768 pixels; positions below are screen pixels.

kScreenW = 1024
kScreenH = 768

kFontTitle = 'fonts/barmeno.mvec'   -- signs, titles and button labels
kFontText = 'fonts/default.mvec'    -- running text

-- The hotel palette (warm wood, cream paper, brass) and the ten guest colours.
kInk = Color(94, 35, 1)             -- dark walnut, the colour of text on paper
kCream = Color(248, 236, 224)
kBrass = Color(248, 235, 0)
kWhite = Color(255, 255, 255)
kGuestColors = {
    blue = Color(49, 78, 132), red = Color(209, 25, 23), water_green = Color(128, 217, 174),
    yellow = Color(255, 231, 131), sky_blue = Color(136, 243, 255), green = Color(142, 180, 95),
    black = Color(3, 5, 4), pink = Color(255, 153, 204), orange = Color(247, 158, 69),
    purple = Color(166, 126, 209),
}

kCentered = kHAlignCenter + kVAlignCenter

-- The screen scripts' Lua has no math library: whole numbers by hand.
function Floor(x)
    return x - x % 1
end

function Clamp(x, low, high)
    if x < low then return low end
    if x > high then return high end
    return x
end

-- Button pictures by size: normal, pressed and hover looks.
kButtonArt = {
    large = { w = 280, h = 64, size = 28,
              graphics = { 'buttons/btn_large', 'buttons/btn_large_down', 'buttons/btn_large_over' } },
    small = { w = 200, h = 52, size = 22,
              graphics = { 'buttons/btn_small', 'buttons/btn_small_down', 'buttons/btn_small_over' } },
}

-- A push button with a text label in the title font.
-- t: name, x, y, label (string-table key), [size] 'large' or 'small',
-- [command] function, [close] true to close the dialog.
function MenuButton(t)
    local art = kButtonArt[t.size or 'large']
    return Button{
        name = t.name, x = t.x, y = t.y, type = kPush,
        graphics = art.graphics, command = t.command, close = t.close,
        cancel = t.cancel, default = t.default,
        font = { kFontTitle, art.size, kInk },
        Text{ name = 'label', x = 0, y = 2, w = art.w, h = art.h - 4, label = t.label,
              font = { kFontTitle, art.size, kInk }, flags = kCentered + kNoWrap },
    }
end

-- A check box row (a toggle button): the box on the left, the label beside it;
-- the whole row takes the click.
function CheckBox(t)
    return Button{
        name = t.name, x = t.x, y = t.y, type = kToggle, command = t.command,
        graphics = { 'buttons/check_off', 'buttons/check_on', 'buttons/check_off_over', 'buttons/check_on_over' },
        Text{ name = 'label', x = 64, y = 0, w = 372, h = 52, label = t.label,
              font = { kFontTitle, 24, kInk }, flags = kHAlignLeft + kVAlignCenter + kNoWrap },
    }
end

-- A title in the title font, centred over a width.
function TitleText(t)
    return Text{ name = t.name or 'title', x = t.x or 0, y = t.y, w = t.w or kScreenW, h = t.h or 56,
                 label = t.label, font = { kFontTitle, t.size or 40, t.color or kInk },
                 flags = kCentered + kNoWrap }
end

-- Running text in the text font.
function BodyText(t)
    return Text{ name = t.name, x = t.x, y = t.y, w = t.w, h = t.h, label = t.label,
                 font = { kFontText, t.size or 20, t.color or kInk },
                 flags = t.flags or kHAlignCenter + kVAlignTop }
end

-- A dialog panel centred on the screen: the black veil behind it, the paper
-- panel and its children. t: name, w, h, image, then the children.
function Panel(t)
    local x = Floor((kScreenW - t.w) / 2)
    local y = Floor((kScreenH - t.h) / 2)
    local panel = { name = t.name or 'panel', x = x, y = y, w = t.w, h = t.h, image = t.image }
    for i, child in ipairs(t) do
        panel[i] = child
    end
    return Group{
        ScreenFade{ name = 'backgroundFade', x = 0, y = 0, w = kScreenW, h = kScreenH },
        Bitmap(panel),
    }
end

-- Runs a screen-flow transition; the screens also work without the flow
-- (tests that run one screen alone).
function GoTo(transition)
    if doTransition then
        doTransition(transition)
    end
end

-- Runs a transition that loads a level behind the loading screen: the
-- screen dims, the spinner turns, and the level's screen follows two passes
-- of the flow later; the dimmed screen goes with the screen it covers.
function GoToLoading(transition)
    if showLoadingScreen then
        showLoadingScreen()
    end
    GoTo(transition)
end

-- Once a screen stands: when the shop took purchases back since the player
-- was last told (a level lost, left or abandoned at the game's end), a
-- notice names them over the screen. Told once: the record is then empty.
function TellRefunds()
    local text = TakeRefundNotice and TakeRefundNotice()
    if not text or text == '' then
        return
    end
    gRefundText = text
    table.insert(gCommandQueue, function() DoModal('scripts/refunds.lua') end)
end
