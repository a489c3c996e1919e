#include "menus_run.h"

#include "gamerun.h"

namespace menusrun {

std::string TempDir(const char* tag)
{
    return gamerun::TempDir(std::string("menus-") + tag);
}

TRun RunGame(const std::string& home, const std::vector<std::string>& options)
{
    gamerun::TRunSpec spec;
    spec.home = home;
    spec.options = options;
    gamerun::TRun got = gamerun::RunGame(spec);
    TRun run;
    run.status = got.status;
    run.log = got.log;
    return run;
}

bool MatchesGolden(const std::string& shot, const std::string& name, int tolerance, double maxFraction,
                   std::string* why)
{
    return gamerun::ShotMatchesGolden(shot, "tests/game/menus/golden", name, tolerance, maxFraction,
                                      std::string(VANTREL_BINARY_DIR) + "/menus-" + name + ".actual.png", why);
}

} // namespace menusrun
