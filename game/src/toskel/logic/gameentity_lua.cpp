// KGameEntity::initTouchArea: the touch area from a Lua global table.
#include "toskel/logic/gameentity.h"
#include "toskel/logic/gamescript.h"

void KGameEntity::initTouchArea(const ZI50::str& tableName)
{
    int area[4];
    if (kReadLuaTouchArea(tableName, area)) {
        for (int i = 0; i < 4; ++i)
            mTouchArea[i] = area[i];
    }
}
