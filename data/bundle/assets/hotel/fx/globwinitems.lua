-- Sparkles around the upgrade shop's buy-stars button while a star can be
-- bought: a few stars that twinkle in a small ring, for ever (the shop
-- hides the effect while the button is locked).
gActiveTime = 0
SetTexture("hotel/fx/star")
pAge = Allocate(1)
SetNumParticles(8)
pPosition:Init(dLocus + fRange(Vec2(-70, -22), Vec2(70, 22)))
pUp:Init(Vec2(0, -1))
pScale:Init(Value(0.5))
pColor:Init(Color(1, 0.95, 0.6, 1))
pAge:Anim(pAge + fAge())
pScale:Anim(Value(0.15) + fFade(pAge, 0, 400, 0.5, 400, 0))
Anim(fExpire(fGreater(pAge, 800)))
local elapsed = 0
function Update(dt)
    elapsed = elapsed + dt
    if elapsed > 120 and GetParticleCount() < 8 then
        elapsed = 0
        CreateParticles(1)
    end
end
