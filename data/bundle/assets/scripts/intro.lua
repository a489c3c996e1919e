-- The level intro: the level's picture, intro text, number, goal and
-- expert goal over a live preview of its hotel. The DialogIntroLevel window
-- builds the preview from vSelected and gSelected and fills the texts once
-- the preview stands; "goNext" starts the level. Refunds not told yet are
-- named over it first.
ReadFile('scripts/menustyle.lua')

-- The panel's corner; the picture stands at (179, 90). Below it: the intro
-- text (four lines), the goal and expert plates, then Map and Start.
local px, py = 152, 40

local function Label(t)
    return Text{ name = t.name, x = px + t.x, y = py + t.y, w = t.w, h = t.h, label = '#',
                 font = { t.font or kFontTitle, t.size, t.color or kInk }, flags = t.flags or kCentered + kNoWrap }
end

MakeDialog{
    name = 'intro',
    DialogIntroLevel{
        name = 'dialog', x = 0, y = 0, w = kScreenW, h = kScreenH,
        Bitmap{ name = 'panel', x = px, y = py, image = 'hotel/dialogs/panel_intro' },
        -- Inside the panel's inner border, above the picture.
        Label{ name = 'Level_Number', x = 0, y = 23, w = 720, h = 27, size = 24 },
        Label{ name = 'IntroText', x = 50, y = 262, w = 620, h = 112, size = 22, font = kFontText,
               flags = kCentered },
        Label{ name = 'goallabel', x = 104, y = 388, w = 230, h = 36, size = 26, color = kCream,
               flags = kHAlignLeft + kVAlignCenter + kNoWrap },
        Label{ name = 'goal', x = 104, y = 424, w = 230, h = 40, size = 32, color = kWhite,
               flags = kHAlignLeft + kVAlignCenter + kNoWrap },
        Label{ name = 'expertlabel', x = 428, y = 388, w = 230, h = 36, size = 26, color = kCream,
               flags = kHAlignLeft + kVAlignCenter + kNoWrap },
        Label{ name = 'expert', x = 428, y = 424, w = 230, h = 40, size = 32, color = kWhite,
               flags = kHAlignLeft + kVAlignCenter + kNoWrap },
        MenuButton{ name = 'goNext', x = px + 392, y = py + 490, label = 'intro_start', default = true,
                    command = function() GoToLoading('goGame') end },
        MenuButton{ name = 'back', x = px + 48, y = py + 496, size = 'small', label = 'intro_back', cancel = true,
                    command = function() GoTo('goMap') end },
    },
}

-- What the shop took back since the player was last told (a level lost,
-- left, or abandoned when the game was closed) is named over the intro once
-- it stands whole (its picture, texts and buttons): the dialog calls this
-- when its preview has loaded.
function IntroShown()
    TellRefunds()
end
