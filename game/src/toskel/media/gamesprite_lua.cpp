// KGameSprite::initTouchArea: the touch area from a Lua global table of the
// window manager's script.
#include "toskel/logic/gamescript.h"
#include "toskel/media/gamesprite.h"

void KGameSprite::initTouchArea(const ZI50::str& tableName)
{
    int area[4];
    if (kReadLuaTouchArea(tableName, area))
        setTouchArea(area[0], area[1], area[2], area[3]);
}
