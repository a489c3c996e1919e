-- The glow of a bought decoration's button in the VIP suite: small golden
-- glints that twinkle over the button for as long as it is shown.
SetTexture("hotel/fx/vip_spark")
pAge = Allocate(1)
SetNumParticles(12)
pPosition:Init(dLocus + fRange(Vec2(-16, -6), Vec2(56, 70)))
pUp:Init(Vec2(0, -1))
pScale:Init(Value(0))
pColor:Init(Color(1, 0.86, 0.35, 1))
pAge:Anim(pAge + fAge())
pScale:Anim(fFade(pAge, 0, 450, 0.9, 450, 0))
Anim(fExpire(fGreater(pAge, 900)))
local rate = NewParticleGenerator()
function Update(dt)
    CreateParticles(rate(5, dt * 1000))
end
