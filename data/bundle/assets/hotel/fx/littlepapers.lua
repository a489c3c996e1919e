-- Confetti over the goal and expert captions: a burst of coloured scraps
-- that flutter down and fade.
SetTexture("hotel/fx/paper")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(90)
pPosition:Init(dLocus + fRange(Vec2(-260, -40), Vec2(260, 10)))
pVelocity:Init(fRange(Vec2(-40, 50), Vec2(40, 120)))
pUp:Init(fRange(Vec2(-1, -1), Vec2(1, -1)))
pScale:Init(fRange(0.8, 1.4))
pColor:Init(fRange(Color(0.9, 0.2, 0.3, 1), Color(1, 0.95, 0.3, 1)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 0, 100, 1, 1900, 1, 600, 0)))
Anim(fExpire(fGreater(pAge, 2600)))
local burst = false
function Update(dt)
    if not burst then
        burst = true
        CreateParticles(90)
    end
    if GetParticleCount() == 0 then
        Done()
    end
end
