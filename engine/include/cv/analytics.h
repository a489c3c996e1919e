// The analytics bridge: TAnalyticsGameStateHandler turns finished metric
// records into named events of the analytics package, using the event
// descriptors of "analyticsevents.xml". The package here is our own small
// layer (TAnalyticsPackage); the default one writes each call to the debug
// log.
// Depends on: cv/metricshandler.h.
#pragma once

#include "cv/metricshandler.h"

#include <map>
#include <utility>
#include <vector>

class TAnalyticsGameStateHandler;

namespace ZI50 {

typedef std::vector<std::pair<str, str>> TAnalyticsParameters;

// What the bridge needs of an analytics service. All calls on the main thread;
// no result is relied on.
class TAnalyticsPackage
{
public:
    virtual ~TAnalyticsPackage() {}
    virtual void StartSession(const str& gameId) = 0;
    // Parameter names are unique (a later value replaces an earlier one).
    virtual void LogEvent(const str& name, const TAnalyticsParameters& parameters) = 0;
    virtual void LogError(const str& id, const str& message, const str& exception) = 0;
};

// The package in use: the one given to cvSetAnalyticsPackage, else the debug
// log package ("Analytics: ..." lines).
TAnalyticsPackage* cvGetAnalyticsPackage();
// Null restores the debug log package. The caller keeps ownership and must
// keep the package alive while it is set.
void cvSetAnalyticsPackage(TAnalyticsPackage* package);

// Reads an analytics events file. When its root has a "gameid" element with
// text, creates a bridge for that id, registers it on the bus and adds one
// descriptor per "event" element with a name (its "parameter" names in order,
// empty ones skipped). Null (and nothing registered) otherwise.
::TAnalyticsGameStateHandler* cvCreateAnalyticsHandler(const str& eventsFile);

} // namespace ZI50

// The bridge: a metrics handler whose records become analytics events.
class TAnalyticsGameStateHandler : public ZI50::TMetricsGameStateHandler
{
public:
    // Starts the package's session with the game id and installs the reporter
    // of uncaught exceptions (error "Uncaught", message "Crash!").
    explicit TAnalyticsGameStateHandler(const ZI50::str& gameId);
    ~TAnalyticsGameStateHandler() override;

    // Sets the descriptor of an event, replacing an earlier one of that name.
    // A name ending in "*" is a prefix pattern.
    void AddAnalyticsEventDescriptor(const ZI50::str& name,
                                     const std::vector<ZI50::str>& parameters);
    // Sends the record as an event when a descriptor matches its name: the
    // exact name first, else the first pattern in name order whose text
    // before its "*" starts the record's name. Values go to the descriptor's
    // parameter names in order; surplus values or names are dropped.
    void WriteStatusBlock(ZI50::TStatusBlock& block, ZI50::TGameData& data) override;

    // True once a bridge has been built in this process.
    static bool mAnalyticsHandlerExists;

private:
    std::map<ZI50::str, std::vector<ZI50::str>> mEventDescriptors;
};
