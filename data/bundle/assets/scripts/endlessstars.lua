-- Scores that earn the stars of an endless shift, per hotel and difficulty:
-- kVenue<v><Difficulty><k>Star is the score of star k (1 to 3). The endless
-- map's difficulty panel and the shift's closing dialog read them.
local kBase = { Easy = 4000, Medium = 7000, Hard = 10000 }
local kStepPerVenue = 1500
for v = 1, 5 do
    for name, base in pairs(kBase) do
        for k = 1, 3 do
            _G[string.format('kVenue%d%s%dStar', v, name, k)] = (base + (v - 1) * kStepPerVenue) * k
        end
    end
end
