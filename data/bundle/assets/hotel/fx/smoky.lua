-- The haunted VIP suite's smoke: pale mist curls up from the table's
-- censer and thins out as it rises. Drift, speed and size step through
-- fixed cycles instead of random draws, so the same frames show the same
-- mist on every run.
SetTexture("hotel/fx/mist")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(30)
pPosition:Init(dLocus + Vec2(fOpenCycle(-6, 6, 5), 0))
pVelocity:Init(Vec2(fOpenCycle(-10, 12, 7), fOpenCycle(-34, -22, 4)))
pUp:Init(Vec2(0, -1))
pScale:Init(fOpenCycle(0.4, 0.7, 3))
pColor:Init(Color(0.86, 0.84, 0.95, 0))
pScale:Anim(pScale + fTimeScale(Value(0.25)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 0, 400, 0.55, 1800, 0.3, 1200, 0)))
Anim(fExpire(fGreater(pAge, 3400)))
local rate = NewParticleGenerator()
function Update(dt)
    CreateParticles(rate(6, dt * 1000))
end
