// The tarrowin program: engine pre-initialisation, the game's configuration
// values, then the engine's application loop with the game's callbacks.
#include "cv/bootstrap.h"
#include "vantrel5/entry.h"

int main(int argc, char** argv)
{
    ZI50::cvVTInit();
    cvPreInit();
    return ZI50::CorvaneExec(argc, argv, cvInit, cvEvent, cvDraw, cvUpdate, cvShutDown, false);
}
