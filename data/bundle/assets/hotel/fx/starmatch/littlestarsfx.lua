-- Star-bucks earned: little gold stars spring from the HUD's star counter
-- for gActiveTime (half a second); the effect ends when they are gone.
gActiveTime = 0
local started = false
SetTexture("hotel/fx/star")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(24)
pPosition:Init(dLocus + f2dRadius(4))
pVelocity:Init(f2dRadius(60))
pUp:Init(Vec2(0, -1))
pScale:Init(fRange(0.3, 0.55))
pColor:Init(Color(1, 0.9, 0.35, 1))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 450, 1, 350, 0)))
Anim(fExpire(fGreater(pAge, 800)))
local rate = NewParticleGenerator()
function Update(dt)
    if gActiveTime > 0 then
        started = true
        gActiveTime = gActiveTime - dt
        CreateParticles(rate(40, dt * 1000))
    elseif started and GetParticleCount() == 0 then
        Done()
    end
end
