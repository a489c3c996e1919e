// KStats: the statistics of the level being played (served guests, lost
// guests, money), made when a level starts and released when its window
// goes. The stage subsystem fills it. Main thread only.
// Depends on nothing.
#pragma once
#include <memory>

class KStats
{
public:
    static std::shared_ptr<KStats> GetInstance();
    static bool ValidInstance();
    static void DeleteInstance();

    int mServed = 0;
    int mLost = 0;
    int mMoney = 0;
};
