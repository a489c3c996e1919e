-- A check-out from a room with stars: a burst of gold sparkles at a single
-- room's door for gActiveTime (0.5 s); the effect ends when they are gone.
-- The double room's burst (starmatchdouble.lua) runs this with a wider spread.
gActiveTime = 0
local started = false
local burst = gStarBurst or { spread = 6, speed = 70, count = 60, rate = 110 }
SetTexture("hotel/fx/sparkle")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(burst.count)
pPosition:Init(dLocus + f2dRadius(burst.spread))
pVelocity:Init(f2dRadius(burst.speed))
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
        CreateParticles(rate(burst.rate, dt * 1000))
    elseif started and GetParticleCount() == 0 then
        Done()
    end
end
