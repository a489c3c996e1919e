-- A soft glow over a candle flame (or any small light) for as long as its
-- room is shown: one halo that breathes in and out, without random draws,
-- so every run shows the same light.
SetTexture("hotel/fx/sparkle")
pAge = Allocate(1)
SetNumParticles(2)
pPosition:Init(dLocus)
pUp:Init(Vec2(0, -1))
pScale:Init(1.4)
pColor:Init(Color(1, 0.85, 0.5, 0))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 0, 600, 0.7, 600, 0.35, 600, 0.7, 600, 0)))
Anim(fExpire(fGreater(pAge, 2400)))
local rate = NewParticleGenerator()
function Update(dt)
    CreateParticles(rate(0.84, dt * 1000))
end
