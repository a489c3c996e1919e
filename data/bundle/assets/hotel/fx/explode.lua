-- A firework over a decoration just bought in the VIP suite: two bursts of
-- warm sparks, half a second apart, that fall and fade; the effect ends
-- once the last spark has gone. The game's gActiveTime (2.5 s) is kept when
-- it was set before this script ran; the bursts do not wait for it.
gActiveTime = gActiveTime or 2.5
local bursts = 0
local sinceLast = 0
SetTexture("hotel/fx/vip_spark")
-- Members are allocated before the particle count is set.
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(90)
SetUpGravity(240)
pPosition:Init(dLocus)
pVelocity:Init(fRange(Vec2(-230, -280), Vec2(230, 120)))
pUp:Init(Vec2(0, -1))
pScale:Init(fRange(0.5, 1.1))
pColor:Init(fRange(Color(1, 0.45, 0.2, 1), Color(1, 0.95, 0.5, 1)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 1, 600, 1, 600, 0)))
Anim(fExpire(fGreater(pAge, 1200)))
function Update(dt)
    sinceLast = sinceLast + dt
    if bursts < 2 and (bursts == 0 or sinceLast >= 0.5) then
        bursts = bursts + 1
        sinceLast = 0
        CreateParticles(bursts == 1 and 50 or 36)
    end
    gActiveTime = gActiveTime - dt
    if bursts == 2 and GetParticleCount() == 0 then
        Done()
    end
end
