-- Written by tools/postart/postart.py; do not edit: change the tool and run it again.
-- Music notes float up from the radio and fade while it plays; the radio
-- adds this effect while the music lasts and takes it away after. With
-- gSwitchMove = 1 they drift to the left instead of the right.
gSwitchMove = 0
SetTexture("hotel/fx/note")
RequireVelocity()
pAge = Allocate(1)
SetNumParticles(12)
pPosition:Init(dLocus + fRange(Vec2(-12, -6), Vec2(12, 6)))
pVelocity:Init(fRange(Vec2(6, -30), Vec2(16, -20)))
pUp:Init(Vec2(0, -1))
pScale:Init(fRange(0.7, 1.0))
pColor:Init(Color(1, 1, 1, 0))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fAge())
pColor:Anim(fAlpha(pColor, fFade(pAge, 0, 250, 1, 1400, 1, 500, 0)))
Anim(fExpire(fGreater(pAge, 2150)))
local rate = NewParticleGenerator()
function Update(dt)
    CreateParticles(rate(2.5, dt * 1000))
end
