-- Bubbles rising from an open champagne bottle in the VIP suite, for as
-- long as the bottle is in the room.
SetTexture("hotel/fx/vip_bubble")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(16)
pPosition:Init(dLocus + fRange(Vec2(-3, 0), Vec2(3, 2)))
pVelocity:Init(fRange(Vec2(-6, -46), Vec2(6, -28)))
pUp:Init(Vec2(0, -1))
pScale:Init(fRange(0.5, 1.0))
pColor:Init(Color(1, 1, 1, 1))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 700, 1, 300, 0)))
Anim(fExpire(fGreater(pAge, 1000)))
local rate = NewParticleGenerator()
function Update(dt)
    CreateParticles(rate(8, dt * 1000))
end
