// The null HTTP backend, used when libcurl cannot start: every request fails
// at once, and the first one says why in the debug log.
// Depends on: cv/simplehttp.h, cv/dbg.h.
#include "cv/dbg.h"
#include "cv/simplehttp.h"

#include <atomic>

namespace ZI50 {

namespace {

class TNullHttpTransfer : public THttpTransfer
{
public:
    bool Start(const THttpRequest&, TConnectionDelegate*) override
    {
        static std::atomic<bool> told(false);
        if (!told.exchange(true))
            cvWriteDbg("Warning: no HTTP backend on this system; online requests fail");
        return false;
    }
    void Pump() override {}
};

} // namespace

std::unique_ptr<THttpTransfer> cvCreateNullHttpTransfer()
{
    return std::unique_ptr<THttpTransfer>(new TNullHttpTransfer);
}

} // namespace ZI50
