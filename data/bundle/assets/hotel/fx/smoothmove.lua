-- The first hotel's haunted breeze: pale wisps drift from the lounge
-- curtain across the top floor and fade. The stage sets mActiveTime
-- (seconds of breeze) each time the curtain stirs.
mActiveTime = 0
SetTexture("hotel/fx/bubble")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(24)
pPosition:Init(dLocus + fRange(Vec2(-10, -20), Vec2(30, 40)))
pVelocity:Init(fRange(Vec2(30, -6), Vec2(55, 6)))
pUp:Init(Vec2(0, -1))
pScale:Init(fRange(0.6, 1.3))
pColor:Init(Color(0.85, 0.9, 1, 0))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 0, 400, 0.45, 1600, 0.45, 1000, 0)))
Anim(fExpire(fGreater(pAge, 3000)))
local rate = NewParticleGenerator()
function Update(dt)
    if mActiveTime > 0 then
        CreateParticles(rate(8, dt * 1000))
        mActiveTime = mActiveTime - dt
    end
end
