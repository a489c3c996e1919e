-- The score panel that the won and the lost level dialogs share (win.lua,
-- gameover.lua): the tall panel at (232, 118), its captions and counted
-- values placed from the panel's corner, and the five rows of points.
ScorePanelX, ScorePanelY = 232, 118

function ScoreCaption(name, key, x, y, w)
    return Text{ name = name, x = ScorePanelX + x, y = ScorePanelY + y, w = w or 300, h = 34, label = key,
                 font = { kFontTitle, 24, kInk }, flags = kHAlignLeft + kVAlignCenter + kNoWrap }
end

function ScoreValue(name, x, y, size)
    return Text{ name = name, x = ScorePanelX + x, y = ScorePanelY + y, w = 150, h = 34, label = '#0',
                 font = { kFontTitle, size or 26, kInk }, flags = kHAlignRight + kVAlignCenter + kNoWrap }
end

local kScoreRows = {
    { 'win_hotel_service', 'hotelServiceText' }, { 'win_color_matching', 'colorMatchingText' },
    { 'win_fast_service', 'fastServiceText' }, { 'win_tips', 'tipsText' },
    { 'win_customers_lost', 'customersLostText' },
}

-- Appends the five rows of points to dialog, row i at y0 + i * step, then
-- the widgets of more.
function AddScoreRows(dialog, y0, step, more)
    for i, row in ipairs(kScoreRows) do
        dialog[#dialog + 1] = ScoreCaption(row[1] .. 'Caption', row[1], 60, y0 + i * step)
        dialog[#dialog + 1] = ScoreValue(row[2], 350, y0 + i * step)
    end
    for _, w in ipairs(more) do
        dialog[#dialog + 1] = w
    end
end
