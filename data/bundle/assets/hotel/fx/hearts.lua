-- Little hearts rise over a cheered-up group and fade: the group starts the
-- effect by setting gActiveTime (seconds of hearts, half a second for a
-- drink); it stays idle otherwise.
gActiveTime = 0
SetTexture("hotel/hud/heart")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(10)
pPosition:Init(dLocus + fRange(Vec2(-14, -50), Vec2(14, -40)))
pVelocity:Init(fRange(Vec2(-10, -45), Vec2(10, -30)))
pUp:Init(Vec2(0, -1))
pScale:Init(fRange(0.45, 0.7))
pColor:Init(Color(1, 1, 1, 0))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 0, 150, 1, 600, 1, 350, 0)))
Anim(fExpire(fGreater(pAge, 1100)))
local rate = NewParticleGenerator()
function Update(dt)
    if gActiveTime > 0 then
        CreateParticles(rate(12, dt * 1000))
        gActiveTime = gActiveTime - dt
    end
end
