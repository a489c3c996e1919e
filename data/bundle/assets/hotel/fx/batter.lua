-- Ravenhill's batter: now and then a bat flits in from the night beyond the
-- lobby's lower right corner and flies up across the lobby and the great
-- hall, fading as it goes. Paths, speeds and sizes step through fixed
-- cycles instead of random draws, so the same frames show the same bats on
-- every run.
SetTexture("hotel/fx/batwing")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(6)
pPosition:Init(dLocus + Vec2(fOpenCycle(-60, 20, 3), fOpenCycle(-40, 0, 2)))
pVelocity:Init(Vec2(fOpenCycle(-190, -120, 4), fOpenCycle(-170, -120, 3)))
pUp:Init(Vec2(0, -1))
pScale:Init(fOpenCycle(0.8, 1.2, 3))
pColor:Init(Color(1, 1, 1, 1))
pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, 22)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 3600, 1, 800, 0)))
Anim(fExpire(fGreater(pAge, 4400)))
local rate = NewParticleGenerator()
function Update(dt)
    CreateParticles(rate(0.2, dt * 1000))
end
