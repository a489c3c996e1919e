-- Snow falling past the lodge's windows for as long as the level lasts.
-- Flakes start along a line over the windows and drift down; their place,
-- speed and size step through fixed cycles instead of random draws, so the
-- same frames show the same snowfall on every run.
SetTexture("hotel/fx/snowflake")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(70)
pPosition:Init(dLocus + Vec2(fOpenCycle(-300, 80, 13), fOpenCycle(-112, -96, 5)))
pVelocity:Init(Vec2(fOpenCycle(-6, 8, 7), fOpenCycle(18, 30, 4)))
pUp:Init(Vec2(0, -1))
pScale:Init(fOpenCycle(0.5, 1.0, 3))
pColor:Init(Color(1, 1, 1, 1))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 3600, 1, 400, 0)))
Anim(fExpire(fGreater(pAge, 4000)))
local rate = NewParticleGenerator()
function Update(dt)
    CreateParticles(rate(16, dt * 1000))
end
