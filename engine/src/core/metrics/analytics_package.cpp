// Our analytics package: the service the bridge talks to. The default one
// writes every session, event and error to the debug log; a game or a test
// may put another one in its place. Also the reporter of uncaught exceptions
// (a terminate handler that reports, then hands over to the previous one).
// Depends on: cv/analytics.h, cv/dbg.h.
#include "cv/analytics.h"
#include "cv/dbg.h"

#include <cstdlib>
#include <exception>
#include <string>

namespace ZI50 {

namespace {

class TDebugLogAnalytics : public TAnalyticsPackage
{
public:
    void StartSession(const str& gameId) override
    {
        cvWriteDbg(str("Analytics: session started for game id \"%s\""), gameId.c_str());
    }

    void LogEvent(const str& name, const TAnalyticsParameters& parameters) override
    {
        std::string line = "Analytics: event " + name.std_str();
        const char* separator = " {";
        for (const auto& p : parameters)
        {
            line += separator;
            line += p.first.std_str() + "=\"" + p.second.std_str() + "\"";
            separator = ", ";
        }
        if (!parameters.empty())
            line += "}";
        cvWriteDbg(str(line));
    }

    void LogError(const str& id, const str& message, const str& exception) override
    {
        cvWriteDbg(str("ERROR: Analytics: %s: %s (%s)"), id.c_str(), message.c_str(),
                   exception.c_str());
    }
};

TDebugLogAnalytics gDebugLogAnalytics;
TAnalyticsPackage* gPackage = nullptr;
std::terminate_handler gPreviousTerminate = nullptr;

void ReportUncaught()
{
    std::string what = "unknown exception";
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& e)
        {
            what = e.what();
        }
        catch (...)
        {
        }
    }
    cvGetAnalyticsPackage()->LogError(str("Uncaught"), str("Crash!"), str(what));
    if (gPreviousTerminate)
        gPreviousTerminate();
    std::abort();
}

} // namespace

TAnalyticsPackage* cvGetAnalyticsPackage()
{
    return gPackage ? gPackage : &gDebugLogAnalytics;
}

void cvSetAnalyticsPackage(TAnalyticsPackage* package)
{
    gPackage = package;
}

// Installed once per process, by the first bridge.
void cvInstallUncaughtExceptionReporter()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    gPreviousTerminate = std::set_terminate(ReportUncaught);
}

} // namespace ZI50
