-- A check-out from a room with stars: a burst of gold sparkles at a double
-- room's door for gActiveTime (0.5 s); the effect ends when they are gone.
gActiveTime = 0
local started = false
SetTexture("hotel/fx/sparkle")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(90)
pPosition:Init(dLocus + f2dRadius(14))
pVelocity:Init(f2dRadius(95))
pUp:Init(Vec2(0, -1))
pScale:Init(fRange(0.6, 1.2))
pColor:Init(Color(1, 0.85, 0.25, 1))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 500, 1, 400, 0)))
Anim(fExpire(fGreater(pAge, 900)))
local rate = NewParticleGenerator()
function Update(dt)
    if gActiveTime > 0 then
        started = true
        gActiveTime = gActiveTime - dt
        CreateParticles(rate(170, dt * 1000))
    elseif started and GetParticleCount() == 0 then
        Done()
    end
end
