-- Sparkles beside a score line of the win dialog as it counts up: gold and
-- white glints for gActiveTime seconds; the effect ends when they are gone.
gActiveTime = 0
local started = false
SetTexture("hotel/fx/sparkle")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(40)
pPosition:Init(dLocus + fRange(Vec2(-40, -8), Vec2(40, 8)))
pVelocity:Init(fRange(Vec2(-20, -40), Vec2(20, -10)))
pUp:Init(Vec2(0, -1))
pScale:Init(fRange(0.4, 0.9))
pColor:Init(fRange(Color(1, 0.8, 0.3, 1), Color(1, 1, 0.9, 1)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 0, 120, 1, 400, 1, 380, 0)))
Anim(fExpire(fGreater(pAge, 900)))
local rate = NewParticleGenerator()
function Update(dt)
    if gActiveTime > 0 then
        started = true
        gActiveTime = gActiveTime - dt
        CreateParticles(rate(30, dt * 1000))
    elseif started and GetParticleCount() == 0 then
        Done()
    end
end
