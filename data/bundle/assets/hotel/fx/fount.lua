-- The Regent's lobby fountain: water leaps from the top of the fountain and
-- falls back into its basins while the level lasts. Spread, speed and size
-- step through fixed cycles instead of random draws, so the same frames
-- show the same water on every run.
SetTexture("hotel/fx/drop")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(60)
pPosition:Init(dLocus + Vec2(fOpenCycle(-2, 2, 3), 0))
pVelocity:Init(Vec2(fOpenCycle(-34, 34, 7), fOpenCycle(-70, -52, 5)))
pUp:Init(Vec2(0, -1))
pScale:Init(fOpenCycle(0.5, 0.8, 4))
pColor:Init(Color(0.85, 0.93, 1, 0.9))
pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, 110)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 0.9, 1100, 0.9, 200, 0)))
Anim(fExpire(fGreater(pAge, 1300)))
local rate = NewParticleGenerator()
function Update(dt)
    CreateParticles(rate(40, dt * 1000))
end
