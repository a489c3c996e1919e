// The tarrowin program: engine pre-initialisation, the game's configuration
// values, then the engine's application loop with the game's callbacks.
// Without its resources folder the game has nothing to show: it ends at once
// with status 2 (the lookup has named the folders it tried), as it does when
// an option is unknown or its value wrong.
#include "cv/bootstrap.h"
#include "cv/host.h"
#include "vantrel5/entry.h"

#include <csignal>

int main(int argc, char** argv)
{
    // Past a file-size limit a write fails instead of ending the program:
    // each save reports its own failed write and keeps what it had.
    std::signal(SIGXFSZ, SIG_IGN);
    ZI50::cvVTInit();
    if (int status = ZI50::cvHostCheckOptions(argc, argv))
        return status;
    if (ZI50::cvHostResourcesDir().empty())
        return 2;
    cvPreInit();
    return ZI50::CorvaneExec(argc, argv, cvInit, cvEvent, cvDraw, cvUpdate, cvShutDown, false);
}
