-- Flames licking up from a fireplace log or a torch while the level lasts.
-- Their spread, speed and size step through fixed cycles instead of random
-- draws, so the same frames show the same fire on every run. The board sets
-- gTall (2) on the flames of a fire bowl after loading this script: they
-- then rise that many times faster, and so higher, and a little larger.
gTall = 1
SetTexture("hotel/fx/flame")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(24)
pPosition:Init(dLocus + Vec2(fOpenCycle(-9, 9, 7), fOpenCycle(-2, 2, 3)))
pVelocity:Init(Vec2(fOpenCycle(-3, 3, 5), fOpenCycle(-30, -18, 4)))
pUp:Init(Vec2(0, -1))
pScale:Init(fOpenCycle(0.7, 1.1, 6))
pColor:Init(Color(1, 1, 1, 0))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 0, 100, 1, 300, 1, 250, 0)))
Anim(fExpire(fGreater(pAge, 650)))
local rate = NewParticleGenerator()
local tall = 1
function Update(dt)
    if gTall ~= tall and gTall > 1 then
        -- Set once, before the first flames of a tall fire are made.
        tall = gTall
        pVelocity:Init(Vec2(fOpenCycle(-3, 3, 5), fOpenCycle(-30 * tall, -18 * tall, 4)))
        pScale:Init(fOpenCycle(0.8, 1.3, 6))
    end
    CreateParticles(rate(18, dt * 1000))
end
