-- Soap bubbles rising from the laundry's machine for gActiveTime (0.5 s)
-- when a load is dropped; the effect ends once the last bubble has burst.
gActiveTime = 0
local started = false
SetTexture("hotel/fx/bubble")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(40)
pPosition:Init(dLocus + fRange(Vec2(-14, -4), Vec2(14, 4)))
pVelocity:Init(fRange(Vec2(-14, -60), Vec2(14, -30)))
pUp:Init(Vec2(0, -1))
pScale:Init(fRange(0.5, 1.2))
pColor:Init(Color(1, 1, 1, 1))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 900, 1, 300, 0)))
Anim(fExpire(fGreater(pAge, 1200)))
local rate = NewParticleGenerator()
function Update(dt)
    if gActiveTime > 0 then
        started = true
        gActiveTime = gActiveTime - dt
        CreateParticles(rate(50, dt * 1000))
    elseif started and GetParticleCount() == 0 then
        Done()
    end
end
