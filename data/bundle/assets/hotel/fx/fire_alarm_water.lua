-- The sprinklers of a fire alarm over a room: drops fall across the door's
-- width from the ceiling while gActiveTime (seconds) lasts; the room sets
-- 20.0 when the alarm starts and 0.0 when it ends, and gives the effect back.
gActiveTime = 0
SetTexture("hotel/fx/drop")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(120)
pPosition:Init(dLocus + fRange(Vec2(0, -6), Vec2(80, 6)))
pVelocity:Init(fRange(Vec2(-8, 140), Vec2(8, 190)))
pUp:Init(Vec2(0, -1))
pScale:Init(fRange(0.7, 1.1))
pColor:Init(Color(1, 1, 1, 0.9))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 0.9, 550, 0.9, 150, 0)))
Anim(fExpire(fGreater(pAge, 700)))
local rate = NewParticleGenerator()
function Update(dt)
    if gActiveTime > 0 then
        gActiveTime = gActiveTime - dt
        CreateParticles(rate(90, dt * 1000))
    end
end
