-- Sleep signs over the door of a sleeping group: Zs float up and fade,
-- a little more than one a second, while gActiveTime (seconds) lasts. The
-- room sets gActiveTime = 30.0 when its guests fall asleep and 0.0 when the
-- door opens. The effect stays with its room: it never ends on its own.
gActiveTime = 0
SetTexture("hotel/fx/zzz")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(8)
pPosition:Init(dLocus + fRange(Vec2(-4, -2), Vec2(4, 2)))
pVelocity:Init(fRange(Vec2(6, -26), Vec2(14, -18)))
pUp:Init(Vec2(0, -1))
pScale:Init(fRange(0.55, 0.75))
pColor:Init(Color(1, 1, 1, 0))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pScale:Anim(pScale + fTimeScale(Value(0.25)))
pColor:Anim(fAlpha(pColor, fFade(pAge, 0, 300, 1, 1300, 1, 600, 0)))
Anim(fExpire(fGreater(pAge, 2200)))
local rate = NewParticleGenerator()
function Update(dt)
    if gActiveTime > 0 then
        gActiveTime = gActiveTime - dt
        CreateParticles(rate(1.3, dt * 1000))
    end
end
