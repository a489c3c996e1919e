// KBackground: the catch-all entity of the scene. It lies below every post,
// guest and character, so it is offered a tap last: a tap nothing else took
// reaches it. What such a tap does (the refusal sound, the HUD's buttons)
// comes with the pointer feedback's code; this form takes no input.
// Main thread only. Depends on toskel/logic/gameentity.h.
#pragma once
#include "toskel/logic/gameentity.h"

class KBackground : public KGameEntity
{
public:
    KBackground();
    ~KBackground() override;
};
