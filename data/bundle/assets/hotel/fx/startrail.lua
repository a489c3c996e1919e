-- The trail behind a flying check-out star: sparkles left where the star
-- was, fading as it goes on.
gActiveTime = 0
local started = false
local left = 2.6
SetTexture("hotel/fx/sparkle")
pAge = Allocate(1)
SetNumParticles(90)
pPosition:Init(dLocus + f2dRadius(3))
pUp:Init(Vec2(0, -1))
pScale:Init(fRange(0.4, 0.8))
pColor:Init(Color(1, 0.93, 0.6, 1))
pAge:Anim(pAge + fAge())
pScale:Anim(pScale - fTimeScale(Value(0.5)))
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 450, 0)))
Anim(fExpire(fGreater(pAge, 450)))
local rate = NewParticleGenerator()
function Update(dt)
    if gActiveTime > 0 then
        started = true
    end
    gActiveTime = gActiveTime - dt
    if started and left > 0 then
        left = left - dt
        CreateParticles(rate(60, dt * 1000))
    elseif started and GetParticleCount() == 0 then
        Done()
    end
end
