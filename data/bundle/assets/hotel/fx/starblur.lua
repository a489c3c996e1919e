-- The glowing star of a check-out star's flight: one star that shines for
-- the flight's length (its entity carries it to the star counter).
gActiveTime = 0
local started = false
SetTexture("hotel/fx/star")
pAge = Allocate(1)
SetNumParticles(1)
pPosition:Init(dLocus)
pUp:Init(Vec2(0, -1))
pScale:Init(Value(1.2))
pColor:Init(Color(1, 1, 1, 1))
pPosition:Anim(dLocus)
pAge:Anim(pAge + fAge())
pScale:Anim(Value(1.1) + fFade(pAge, 0, 150, 0.25, 150, 0, 150, 0.25, 150, 0, 150, 0.25, 150, 0, 150, 0.25, 150, 0))
Anim(fExpire(fGreater(pAge, 2600)))
function Update(dt)
    if gActiveTime > 0 and not started then
        started = true
        CreateParticles(1)
    end
    gActiveTime = gActiveTime - dt
    if started and GetParticleCount() == 0 then
        Done()
    end
end
