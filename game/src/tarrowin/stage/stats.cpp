// KStats: the singleton's lifetime.
#include "tarrowin/stage/stats.h"

namespace {
// Holds the level statistics in one function-local shared pointer: GetInstance fills it on demand,
// and DeleteInstance drops only this reference, so other holders keep theirs.
std::shared_ptr<KStats>& instance()
{
    static std::shared_ptr<KStats> sInstance;
    return sInstance;
}
} // namespace

std::shared_ptr<KStats> KStats::GetInstance()
{
    if (!instance())
        instance() = std::make_shared<KStats>();
    return instance();
}

bool KStats::ValidInstance()
{
    return (bool)instance();
}

void KStats::DeleteInstance()
{
    instance().reset();
}
